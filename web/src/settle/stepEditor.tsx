// The editor of each step: the import panel for `file`, the step editors for the rest.
import type { ComponentType } from 'preact';
import { stepEditors } from './editors';
import { FilePanel } from './import/FilePanel';
import { StepPlaceholder } from './placeholderEditors';
import type { EditorProps, StepId } from './sessionTypes';

export function editorFor(id: StepId): ComponentType<EditorProps> {
  if (id === 'file') return FilePanel;
  return (stepEditors[id] as ComponentType<EditorProps> | undefined) ?? StepPlaceholder;
}
