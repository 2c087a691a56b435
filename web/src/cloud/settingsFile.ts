// Exporting and importing the settings file in the page: the core writes and
// reads the file's JSON and picks the password forms; WebCrypto seals and
// opens the bundle under the password key.
import { call, callValue } from '../core/core';
import { openText, passwordKey, randomBytes, sealText, toBase64, type KdfDescriptor } from './webCrypto';

export const SETTINGS_ITERATIONS = 600000;

interface PasswordForms {
  forms: string[];
  longEnough: boolean;
  warning?: string;
}

interface ReadFile {
  madeAt: string;
  workspaces: number;
  kdf: KdfDescriptor;
  ciphertext: string;
  wrongPassword: string;
}

export type SealedSettings = { name: string; text: string } | { error: string };
export type OpenedSettings = { bundle: string } | { error: string };

/** The file for a bundle text; today is YYYY-MM-DD for its name, now its madeAt. */
export async function sealSettings(bundle: string, password: string, today: string, now: Date): Promise<SealedSettings> {
  const { forms, longEnough, warning } = callValue<PasswordForms>('cloud.passwordForms', { password });
  if (!longEnough) return { error: warning ?? '' };
  const kdf: KdfDescriptor = { alg: 'PBKDF2-SHA256', iter: SETTINGS_ITERATIONS, salt: toBase64(randomBytes(16)) };
  const ciphertext = await sealText(await passwordKey(forms[0], kdf), bundle);
  const file = call<{ name: string; text: string }>('cloud.settingsFile', { bundle, kdf, ciphertext, madeAt: now.toISOString(), today });
  return file.ok ? file.value : { error: file.error };
}

/** The bundle text of a settings file, or the text that says why it does not open. */
export async function openSettings(text: string, password: string): Promise<OpenedSettings> {
  const file = call<ReadFile>('cloud.readSettingsFile', { text });
  if (!file.ok) return { error: file.error };
  const { forms } = callValue<PasswordForms>('cloud.passwordForms', { password });
  for (const form of forms) {
    const plain = await openText(await passwordKey(form, file.value.kdf), file.value.ciphertext);
    if (plain === null) continue;
    const bundle = call<string>('cloud.openedSettings', { plain });
    return bundle.ok ? { bundle: bundle.value } : { error: bundle.error };
  }
  return { error: file.value.wrongPassword };
}
