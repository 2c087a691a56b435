// A plain stand-in for a step whose editor is missing: says the step is
// being prepared and lets the operator move on.
import type { EditorProps } from './sessionTypes';

export function StepPlaceholder(_props: EditorProps) {
  return <p class="step-editor placeholder-editor">이 설정을 고치는 화면은 준비 중이에요.</p>;
}
