// Loads the real core module for tests that format or decode through it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { loadCore } from '../../src/core/core';

export function loadTestCore(): Promise<void> {
  return loadCore(readFileSync(resolve(import.meta.dirname, '../../src/core/generated/tallybird.wasm')));
}
