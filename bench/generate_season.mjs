// Writes the bench season: 8 round files × 25,000 donations, 7 columns, as
// CSV and as .xlsx (written by SheetJS), into bench/data/. Deterministic.
// Usage: node generate_season.mjs [rows per round] [dir]   (a smaller season for profiling)
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import XLSX from 'xlsx';

export const ROUNDS = 8;
export const ROWS_PER_ROUND = 25000;
const isMain = import.meta.url === `file://${process.argv[1]}`;
const rowsPerRound = isMain && process.argv[2] ? Number(process.argv[2]) : ROWS_PER_ROUND;
const here = dirname(fileURLToPath(import.meta.url));
export const dataDir = join(here, 'data');

const HEADERS = ['후원시간', '후원 아이디(닉네임)', '후원하트', '참여BJ', '하트점수', '기여도', '기타'];
const BJS = ['홍길동', '(부장) 김철수', '이영희', '박민수', '최지우', '정우성', '[크루] 한가인 (대표)', '오승환', '윤아', '서태지', '미지정', '강호동'];
const NICKS = ['별빛', '달님', '하늘', '바다', '구름', '산들', '바람', '노을'];

// A small linear congruential generator: the same season on every machine.
let seed = 20250301;
const next = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 4294967296);

function roundRows(round) {
  const rows = [];
  const start = Date.UTC(2025, 2, round * 7, 11, 0, 0);
  for (let i = 0; i < rowsPerRound; i++) {
    const t = new Date(start + i * 700).toISOString().slice(0, 19).replace('T', ' ');
    const donor = Math.floor(next() * 4000);
    const id = donor % 17 === 0 ? `fan${donor}@wedisk` : `fan${donor}(${NICKS[donor % NICKS.length]}${donor})`;
    const hearts = [1, 10, 50, 100, 500, 1000, 10000][Math.floor(next() * 7)];
    const bj = BJS[Math.floor(next() * BJS.length)];
    rows.push([t, id, hearts.toLocaleString('en-US'), bj, String(hearts), String(Math.floor(hearts / 10)), i % 997 === 0 ? '수정' : '']);
  }
  return rows;
}

const field = (v) => (/[",\n\r]/.test(v) ? `"${v.replace(/"/g, '""')}"` : v);

export function fileNames() {
  const out = [];
  for (let r = 1; r <= ROUNDS; r++) out.push(`${r}회차 후원내역`);
  return out;
}

// Writes the round files of one season, as CSV (with a byte order mark) and
// as .xlsx, from rowsOf(round) (rows of texts under headers).
export function writeSeason(outDir, headers, rowsOf) {
  mkdirSync(outDir, { recursive: true });
  let csvBytes = 0;
  let xlsxBytes = 0;
  fileNames().forEach((name, i) => {
    const rows = rowsOf(i + 1);
    const csv = '\uFEFF' + [headers, ...rows].map((r) => r.map(field).join(',')).join('\r\n') + '\r\n';
    writeFileSync(join(outDir, `${name}.csv`), csv);
    csvBytes += Buffer.byteLength(csv);
    const wb = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet([headers, ...rows]), '후원내역');
    const bytes = XLSX.write(wb, { type: 'buffer', bookType: 'xlsx', compression: true });
    writeFileSync(join(outDir, `${name}.xlsx`), bytes);
    xlsxBytes += bytes.length;
  });
  return { csvBytes, xlsxBytes };
}

if (isMain) {
  const outDir = process.argv[3] ?? dataDir;
  const { csvBytes, xlsxBytes } = writeSeason(outDir, HEADERS, roundRows);
  console.log(`bench season: ${ROUNDS} files × ${rowsPerRound} rows; CSV ${(csvBytes / 1e6).toFixed(1)} MB, xlsx ${(xlsxBytes / 1e6).toFixed(1)} MB in ${outDir}`);
}
