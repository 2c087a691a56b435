// A drawn signature or a seal picture made ready for statements: near-white
// made transparent, trimmed to its ink with a small margin, at most 400 px on
// its longer side, as a PNG data URL.
const WORK_MAX_SIDE = 1600;
const WHITE_ABOVE = 235;
const INK_ALPHA_ABOVE = 16;
const MARGIN_PX = 4;
export const SIGNATURE_MAX_SIDE = 400;

function scaleFor(width: number, height: number, maxSide: number): number {
  return Math.min(1, maxSide / Math.max(width, height));
}

/** The box of pixels with ink, or null when there is none. */
export function inkBox(data: Uint8ClampedArray, width: number, height: number): { x: number; y: number; w: number; h: number } | null {
  let minX = width, minY = height, maxX = -1, maxY = -1;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      if (data[(y * width + x) * 4 + 3] <= INK_ALPHA_ABOVE) continue;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  if (maxX < 0) return null;
  const x = Math.max(0, minX - MARGIN_PX);
  const y = Math.max(0, minY - MARGIN_PX);
  return { x, y, w: Math.min(width - 1, maxX + MARGIN_PX) - x + 1, h: Math.min(height - 1, maxY + MARGIN_PX) - y + 1 };
}

/** Pixels whose red, green and blue are all above 235 become fully transparent. */
export function clearNearWhite(data: Uint8ClampedArray): void {
  for (let i = 0; i < data.length; i += 4)
    if (data[i] > WHITE_ABOVE && data[i + 1] > WHITE_ABOVE && data[i + 2] > WHITE_ABOVE) data[i + 3] = 0;
}

export function processSignature(source: CanvasImageSource, width: number, height: number, maxSide = SIGNATURE_MAX_SIDE): string | null {
  if (!width || !height) return null;
  const s = scaleFor(width, height, WORK_MAX_SIDE);
  const work = document.createElement('canvas');
  work.width = Math.max(1, Math.round(width * s));
  work.height = Math.max(1, Math.round(height * s));
  const g = work.getContext('2d', { willReadFrequently: true });
  if (!g) return null;
  g.drawImage(source, 0, 0, work.width, work.height);
  const image = g.getImageData(0, 0, work.width, work.height);
  clearNearWhite(image.data);
  const box = inkBox(image.data, work.width, work.height);
  if (!box) return null;
  g.putImageData(image, 0, 0);
  const t = scaleFor(box.w, box.h, maxSide);
  const out = document.createElement('canvas');
  out.width = Math.max(1, Math.round(box.w * t));
  out.height = Math.max(1, Math.round(box.h * t));
  out.getContext('2d')?.drawImage(work, box.x, box.y, box.w, box.h, 0, 0, out.width, out.height);
  return out.toDataURL('image/png');
}
