import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DRAFT_MAX_AGE_MS, onDraftPublished, publishDraft, takeDraft } from '../../src/app/assistantDraft';
import { onSubjectChange, setSubject, withSubjectLine } from '../../src/app/assistantSubject';

describe('assistant draft hand-over', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    takeDraft();
    vi.useRealTimers();
  });

  it('hands a draft over once, and tells listeners when one is published', () => {
    const heard = vi.fn();
    const stop = onDraftPublished(heard);
    publishDraft('이번 달 지급 정리해 줘');
    expect(heard).toHaveBeenCalledWith('이번 달 지급 정리해 줘');
    expect(takeDraft()).toBe('이번 달 지급 정리해 줘');
    expect(takeDraft()).toBeNull();
    stop();
  });

  it('keeps a draft for 60 seconds exactly, not a moment longer', () => {
    publishDraft('a');
    vi.advanceTimersByTime(DRAFT_MAX_AGE_MS);
    expect(takeDraft()).toBe('a');

    publishDraft('b');
    vi.advanceTimersByTime(DRAFT_MAX_AGE_MS + 1);
    expect(takeDraft()).toBeNull();
  });

  it('a newer draft replaces the older one and restarts its time', () => {
    publishDraft('old');
    vi.advanceTimersByTime(50_000);
    publishDraft('new');
    vi.advanceTimersByTime(50_000);
    expect(takeDraft()).toBe('new');
  });
});

describe('assistant subject', () => {
  afterEach(() => setSubject(null));

  it('tells listeners only when the name or kind changes', () => {
    const heard = vi.fn();
    const stop = onSubjectChange(heard);
    setSubject({ name: '하늘', kind: 'bj' });
    setSubject({ name: '하늘', kind: 'bj' });
    setSubject({ name: '하늘', kind: 'agency' });
    setSubject({ name: '바다', kind: 'agency' });
    expect(heard).toHaveBeenCalledTimes(3);
    stop();
  });

  it.each([
    [{ name: '하늘', kind: 'bj' as const }, '지급률 얼마야?', '지급률 얼마야?\n(대상을 말하지 않았으면 BJ 「하늘」)'],
    [{ name: '별빛엔터', kind: 'agency' as const }, '수수료는?', '수수료는?\n(대상을 말하지 않았으면 엔터 「별빛엔터」)'],
    [{ name: '하늘', kind: 'bj' as const }, '하늘 지급률 얼마야?', '하늘 지급률 얼마야?'],
    [null, '지급률 얼마야?', '지급률 얼마야?'],
  ])('with subject %j, %j becomes %j', (subject, question, expected) => {
    setSubject(subject);
    expect(withSubjectLine(question)).toBe(expected);
  });
});
