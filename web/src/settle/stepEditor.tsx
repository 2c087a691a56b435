// The editor of each step: the import panel for `file`, the step editors for the rest.
import type { ComponentType } from 'preact';
import { FilePanel } from './import/FilePanel';
import { PlatformPlaceholder, StepPlaceholder } from './placeholderEditors';
import type { EditorProps, StepId } from './sessionTypes';

const editors: Partial<Record<StepId, ComponentType<EditorProps>>> = { platform: PlatformPlaceholder };

export function editorFor(id: StepId): ComponentType<EditorProps> {
  if (id === 'file') return FilePanel;
  return editors[id] ?? StepPlaceholder;
}
