// Writes the second bench season, shaped like real exports rather than like
// the first one: donor cells whose nicknames hold commas and doubled quotes
// (so most donor cells are quoted), streamer names with crew tags ("[크루]",
// "(부장)") and "(대표)" marks, the same streamer sometimes with and sometimes
// without a tag, 6,000 donors of whom a few give most of the donations,
// uneven rounds and times, memo cells now and then. Deterministic.
// Usage: node generate_export_season.mjs [rows per round] [dir]   (default 25,000 into bench/data-export/)
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ROUNDS, ROWS_PER_ROUND, writeSeason } from './generate_season.mjs';

const isMain = import.meta.url === `file://${process.argv[1]}`;
const rowsPerRound = isMain && process.argv[2] ? Number(process.argv[2]) : ROWS_PER_ROUND;
export const exportDataDir = join(dirname(fileURLToPath(import.meta.url)), 'data-export');

const HEADERS = ['후원시간', '후원 아이디(닉네임)', '후원하트', '참여BJ', '하트점수', '기여도', '메모'];
const DONORS = 6000;
// Streamers as exports spell them, several spellings of one person.
const BJS = [
  ['[크루] 하늘', '하늘'], ['바다'], ['(부장) 구름', '구름'], ['[크루] 별 (대표)'], ['산들'],
  ['노을', '[크루] 노을'], ['(대표) 바람'], ['달님'], ['[크루] 은하수'], ['햇살'], ['이슬', '[크루]이슬'],
  ['파도'], ['미지정'], ['[크루] 새벽'], ['보라'], ['(실장) 가람'],
];
// Nicknames as viewers type them: commas, quotes, brackets, spaces, emoji.
const NICK_PARTS = ['별빛', '달, 님', '"왕"팬', '하늘,바다', '구름 "솜"', '(찐)팬', '노을🌅', 'ㅋㅋ, "ㅎㅎ"', '산들', 'bada, kim'];
const MEMOS = ['', '', '', '', '', '', '', '', '응원해요, "최고"', '생일 축하해요!', '수정', '환불 요청'];

let seed = 20261215;
const next = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 4294967296);

// A heavy tail: the first donors give most of the donations.
const donorOf = () => Math.floor(DONORS * next() ** 3);
const amountOf = (donor) => {
  const hearts = [1, 5, 10, 30, 50, 100, 300, 500, 1000, 5000, 10000, 50000];
  const top = donor < 60 ? 12 : donor < 600 ? 10 : 7;
  return hearts[Math.floor(next() * top)];
};

function donorCell(donor) {
  const nick = `${NICK_PARTS[donor % NICK_PARTS.length]}${donor}`;
  if (donor % 23 === 0) return `fan${donor}@wedisk`;
  return `fan${donor}(${nick})`;
}

function roundRows(round) {
  const rows = [];
  // Rounds differ in size, as broadcasts do; the season keeps its total.
  const count = Math.round(rowsPerRound * (0.75 + 0.5 * ((round * 37) % 8) / 7));
  let t = Date.UTC(2025, 8, round * 7, 10, 0, 0);
  for (let i = 0; i < count; i++) {
    t += Math.floor(next() * 2500);
    const time = new Date(t).toISOString().slice(0, 19).replace('T', ' ');
    const donor = donorOf();
    const hearts = amountOf(donor);
    const spellings = BJS[Math.floor(next() * next() * BJS.length)];
    const bj = spellings[Math.floor(next() * spellings.length)];
    const memo = MEMOS[Math.floor(next() * MEMOS.length)];
    rows.push([time, donorCell(donor), hearts.toLocaleString('en-US'), bj, String(hearts), String(Math.floor(hearts / 10)), memo]);
  }
  return rows;
}

if (isMain) {
  const outDir = process.argv[3] ?? exportDataDir;
  const { csvBytes, xlsxBytes } = writeSeason(outDir, HEADERS, roundRows);
  console.log(`export-like season: ${ROUNDS} files, about ${rowsPerRound} rows each; CSV ${(csvBytes / 1e6).toFixed(1)} MB, xlsx ${(xlsxBytes / 1e6).toFixed(1)} MB in ${outDir}`);
}
