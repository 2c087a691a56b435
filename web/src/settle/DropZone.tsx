// Where donation files can be dropped: browser drops carry the files, desktop
// drops arrive from the host as a zone event with a reader.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { ZONE_DROP_EVENT, type ZoneDropDetail } from '../platform/drops';
import { readBrowserFiles } from '../platform/pickedFiles';
import type { PickedFile } from '../platform/types';

function carriesFiles(e: DragEvent): boolean {
  return Array.from(e.dataTransfer?.types ?? []).includes('Files');
}

interface Props {
  onFiles: (obtain: () => Promise<PickedFile[] | null>) => void;
  /** A click anywhere on the zone picks files. */
  onPick: () => void;
  busy: boolean;
  children: ComponentChildren;
  label: string;
}

export function DropZone(props: Props) {
  const zone = useRef<HTMLDivElement>(null);
  const [over, setOver] = useState(false);
  const onFiles = useRef(props.onFiles);
  onFiles.current = props.onFiles;
  const busy = useRef(props.busy);
  busy.current = props.busy;

  useEffect(() => {
    const el = zone.current;
    if (!el) return;
    const onHostDrop = (e: Event) => {
      const { read } = (e as CustomEvent<ZoneDropDetail>).detail;
      if (!busy.current) onFiles.current(read);
    };
    el.addEventListener(ZONE_DROP_EVENT, onHostDrop);
    return () => el.removeEventListener(ZONE_DROP_EVENT, onHostDrop);
  }, []);

  return (
    <div
      ref={zone}
      class={over ? 'dropzone over' : 'dropzone'}
      data-dropzone=""
      role="group"
      aria-label={props.label}
      aria-busy={props.busy}
      onClick={() => {
        if (!props.busy) props.onPick();
      }}
      onDragOver={(e) => {
        if (!carriesFiles(e)) return;
        e.preventDefault();
        if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={(e) => {
        if (!carriesFiles(e)) return;
        e.preventDefault();
        setOver(false);
        const files = Array.from(e.dataTransfer?.files ?? []);
        // The desktop web view gives drops no files; the host sends them separately.
        if (files.length && !props.busy) props.onFiles(() => readBrowserFiles(files));
      }}
    >
      {props.children}
    </div>
  );
}
