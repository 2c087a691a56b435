// The free tools' catalogue: groups and tools with their names and
// descriptions, in the order of every listing.
export interface ToolGroup {
  id: string;
  label: string;
  desc: string;
}

export interface Tool {
  id: string;
  group: string;
  name: string;
  desc: string;
  keywords: string[];
}

export const TOOL_GROUPS: ToolGroup[] = [
  { id: 'bj', label: '스트리머 계산기', desc: '방송 수익 · 후원 실수령액 · 3.3% 세금을 바로 계산해요' },
  { id: 'files', label: '문서 · 파일', desc: 'PDF · 이미지 · 엑셀 파일을 이 기기에서 합치고 나누고 바꿔요' },
  { id: 'office', label: '사무 계산', desc: '한글 금액 · 글자 수 · 사업자등록번호 · 날짜를 바로 계산해요' },
];

const tool = (id: string, group: string, name: string, desc: string, keywords: string): Tool => ({
  id,
  group,
  name,
  desc,
  keywords: keywords.split(' '),
});

export const TOOLS: Tool[] = [
  tool('bj-season', 'bj', '방송 수익 계산기', '플랫폼별 후원 · 수수료 · 고정비를 넣으면 회차 · 하루 순수익과 손익분기를 보여 줘요', '매출 수입 별풍선 치즈 하트 슈퍼챗 환전'),
  tool('bj-net', 'bj', '후원 → 실수령액', '후원 금액에서 수수료 · 세금을 뺀 실수령액을 계산해요', '별풍선 정산 원천징수 치즈 하트 슈퍼챗 환전'),
  tool('bj-target', 'bj', '목표 실수령액 → 필요한 후원', '받고 싶은 금액을 넣으면 필요한 후원 금액을 거꾸로 계산해요', '역산 별풍선 치즈 하트 슈퍼챗 환전'),
  tool('bj-split', 'bj', '회사 · 스트리머 수익 나누기', '지급률대로 회사와 스트리머 몫을 나누고 세금까지 계산해요', '분배 정산 소속사 엔터'),
  tool('bj-slip', 'bj', '스트리머 지급 명세서', '후원 · 수수료 · 지급률 · 3.3%를 넣으면 지급 명세서를 A4로 인쇄하거나 PDF로 저장해요', '정산서 명세서 지급 엔터 소속 급여 pdf'),
  tool('tax-33', 'bj', '3.3% · 부가세 계산기', '원천징수 3.3%와 부가세 10%를 더하고 빼서 계산해요', '세금 프리랜서 원천세 vat 부가가치세'),
  tool('pdf-merge', 'files', 'PDF 합치기', '여러 PDF를 원하는 순서대로 한 파일로 합쳐요', '피디에프 병합 합치기'),
  tool('pdf-split', 'files', 'PDF 나누기 · 페이지 빼기', '필요한 페이지만 골라 새 PDF로 나누거나 빼요', '피디에프 분할 자르기'),
  tool('img-to-pdf', 'files', '이미지 → PDF', '사진 · 스캔 이미지를 PDF 한 파일로 묶어요', '피디에프 jpg png 변환'),
  tool('xlsx-csv', 'files', '엑셀 ↔ CSV', '엑셀 파일을 CSV로, CSV를 엑셀로 바꿔요', '엑셀 변환 csv'),
  tool('csv-fix', 'files', 'CSV 글자 깨짐 고치기', '엑셀에서 한글이 깨지는 CSV를 바로 열리게 고쳐요', '깨짐 인코딩 utf-8'),
  tool('xlsx-merge', 'files', '엑셀 합치기', '여러 엑셀 · CSV 파일을 한 시트로 잇거나 파일마다 시트로 모아요', '병합 합치기 시트 csv xlsx'),
  tool('img-resize', 'files', '이미지 크기 · 형식 바꾸기', '사진 크기를 줄이고 JPG · PNG · WebP로 바꿔요', '용량 압축 리사이즈'),
  tool('krw-hangul', 'office', '숫자 → 한글 금액', '1,250,000을 「일금 일백이십오만원정」처럼 바꿔요', '영수증 계약서'),
  tool('char-count', 'office', '글자 수 세기', '공백 포함 · 제외 글자 수와 바이트를 세요', '자기소개서 띄어쓰기'),
  tool('bizno', 'office', '사업자등록번호 확인', '사업자등록번호가 올바른 번호인지 검증 숫자로 확인해요', '사업자번호 조회'),
  tool('date-calc', 'office', '날짜 계산', '두 날짜 사이 일수와 며칠 뒤 날짜를 계산해요', '디데이 d-day 기간'),
  tool('tax-batch', 'office', '여러 명 3.3% 한 번에', '엑셀에서 이름 · 금액을 붙여 넣으면 소득세 · 지방세 · 실지급을 한 번에 계산해 엑셀로 받아요', '원천징수 일괄 여러명 프리랜서 사업소득 급여 지급'),
  tool('bulk-transfer', 'office', '대량이체 파일 만들기', '이름 · 계좌 · 금액을 붙여 넣으면 은행 대량이체에 올릴 엑셀을 만들고 계좌를 미리 확인해요', '대량이체 일괄이체 계좌 은행 이체 송금 엑셀 급여 지급'),
  tool('quote', 'office', '견적서 · 거래명세서', '품목만 넣으면 공급가액 · 세액 · 한글 금액까지 계산한 견적서를 PDF로 저장해요', '견적 거래명세 명세서 invoice pdf'),
];

export function toolById(id: string): Tool {
  const found = TOOLS.find((t) => t.id === id);
  if (!found) throw new Error(`unknown tool ${id}`);
  return found;
}

export function toolsOfGroup(groupId: string): Tool[] {
  return TOOLS.filter((t) => t.group === groupId);
}
