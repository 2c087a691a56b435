// Saved column setups: kept for a signed-in member, else only in this window.
import { callValue } from '../../core/core';
import { visitMembers } from '../../cloud/memberStore';
import type { Mapping } from '../sessionTypes';

export interface Preset {
  id: string;
  name: string;
  mapping: Mapping;
}

const KEY = 'tallybird:presets';
let inMemory: unknown[] = [];

function saved(): unknown[] {
  const members = visitMembers();
  if (!members.currentMember()) return inMemory;
  try {
    const parsed = JSON.parse(members.readScoped(KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

/** The built-ins not overridden by a saved preset, then the saved ones (the core reads them defensively). */
export function offeredPresets(): Preset[] {
  return callValue<Preset[]>('import.presets', { saved: saved() });
}

/** Saves a named preset; throws when storing fails. Returns whether it was kept for the member. */
export function savePreset(name: string, mapping: Mapping): boolean {
  const members = visitMembers();
  const list = callValue<Preset[]>('import.presets', { op: 'save', saved: saved(), name, mapping });
  if (!members.currentMember()) {
    inMemory = list;
    return false;
  }
  members.writeScoped(KEY, JSON.stringify(list));
  return true;
}
