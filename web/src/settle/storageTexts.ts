// The storage card's words: where the settings are kept and what a failed save means.
import { errorText } from '../core/format';

export function storageFailureText(place: string, e: unknown): string {
  return `${place}에 저장하지 못했어요. 창을 닫으면 바꾼 내용이 사라질 수 있어요. 원래 오류: ${errorText(e)}`;
}

export function storageCardText(persist: boolean, vaultOpen: boolean, place: string): { title: string; text: string } {
  if (!persist)
    return {
      title: '저장하지 않아요',
      text: '창을 닫거나 새로 고치면 이 화면이 비워져요. 로그인하면 크루 · BJ · 정산 기록이 내 계정에 남아 다음 시즌에도 이어서 해요',
    };
  return {
    title: '내 계정에 저장 중',
    text: vaultOpen
      ? `요율 · 계좌 · 엔터를 ${place}와 계정에 암호화해 저장해요. 다음 시즌에도 불러와요`
      : `요율 · 계좌 · 엔터를 내 계정으로 ${place}에 저장해요. 다음 시즌에도 불러와요`,
  };
}
