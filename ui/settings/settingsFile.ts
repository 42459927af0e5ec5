// Export, import and reset of the whole settings store.

import { SUPPORTED_LANGUAGES } from "../i18n/languages";
import { openDialog, readTextFile, saveDialog, writeTextFile } from "../lib/shell";
import {
  SETTINGS_ACTION_NAMES,
  SETTINGS_FIELDS,
  isSettingsField,
  settingOrDefault,
  useSettingsStore,
  type SettingsField,
} from "../stores/settingsStore";
import { isPlainObject } from "../stores/storedValues";
import { themeRegistry } from "../themes/registry";

const JSON_FILTER = [{ name: "JSON", extensions: ["json"] }];

/** The store's data members: the fields in order, then any further members it holds. */
export function settingsSnapshot(): Record<string, unknown> {
  const state = useSettingsStore.getState() as unknown as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const field of SETTINGS_FIELDS) out[field] = state[field];
  for (const [name, value] of Object.entries(state)) {
    if (isSettingsField(name) || SETTINGS_ACTION_NAMES.has(name) || typeof value === "function") continue;
    out[name] = value;
  }
  return out;
}

export function serializeSettings(): string {
  return JSON.stringify(settingsSnapshot(), null, 2);
}

// Beyond the store's type rules: ids that name nothing would leave the page
// without a theme or a catalogue.
const EXTRA_RULES: Partial<Record<SettingsField, (value: unknown) => boolean>> = {
  language: (v) => (SUPPORTED_LANGUAGES as readonly unknown[]).includes(v),
  selectedThemeLight: (v) => typeof v === "string" && themeRegistry.getById(v)?.mode === "light",
  selectedThemeDark: (v) => typeof v === "string" && themeRegistry.getById(v)?.mode === "dark",
};

export function isValidSetting(field: SettingsField, value: unknown): boolean {
  // The store's reader gives back the value itself exactly when it accepts it.
  if (settingOrDefault(field, value) !== value) return false;
  return EXTRA_RULES[field]?.(value) ?? true;
}

export type SettingsFileCheck =
  | { ok: true; values: Record<string, unknown> }
  | { ok: false; reason: "notSettings" | "noSettings" }
  | { ok: false; reason: "invalidFields"; fields: string[] };

/**
 * The members a settings file holds: the object itself, or the `state` of a
 * stored record (`{"state": {…}, "version": 21}`) copied out of local storage.
 */
function settingsMembers(parsed: Record<string, unknown>): Record<string, unknown> {
  const { state } = parsed;
  if (!isPlainObject(state) || Object.keys(parsed).some(isSettingsField)) return parsed;
  return state;
}

/**
 * Checks a settings file as a whole: a field with a value its setter would not
 * give rejects the file. Other members are ignored, so files written by other
 * versions still import; a member the store holds beyond its fields comes back.
 */
export function checkSettingsFile(text: string): SettingsFileCheck {
  let parsed: unknown;
  try {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    parsed = JSON.parse(text.replace(/^\uFEFF/, ""));
  } catch {
    return { ok: false, reason: "notSettings" };
  }
  if (!isPlainObject(parsed)) return { ok: false, reason: "notSettings" };
  const held = settingsSnapshot();
  const bad: string[] = [];
  const values: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(settingsMembers(parsed))) {
    if (isSettingsField(name)) {
      if (isValidSetting(name, value)) values[name] = value;
      else bad.push(name);
    } else if (!SETTINGS_ACTION_NAMES.has(name) && Object.prototype.hasOwnProperty.call(held, name)) {
      values[name] = value;
    }
  }
  if (bad.length > 0) return { ok: false, reason: "invalidFields", fields: bad };
  if (Object.keys(values).length === 0) return { ok: false, reason: "noSettings" };
  return { ok: true, values };
}

export type SettingsFileResult =
  | { status: "cancelled" }
  | { status: "done" }
  | { status: "failed"; messageKey: string; fields?: string };

export async function exportSettings(): Promise<SettingsFileResult> {
  const path = await saveDialog({ defaultPath: "zunta-settings.json", filters: JSON_FILTER });
  if (!path) return { status: "cancelled" };
  try {
    await writeTextFile(path, serializeSettings());
  } catch {
    return { status: "failed", messageKey: "settingsFile.exportFailed" };
  }
  return { status: "done" };
}

export async function importSettings(): Promise<SettingsFileResult> {
  const chosen = await openDialog({ multiple: false, filters: JSON_FILTER });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  if (!path) return { status: "cancelled" };
  let text: string;
  try {
    text = await readTextFile(path);
  } catch {
    return { status: "failed", messageKey: "settingsFile.importUnreadable" };
  }
  const check = checkSettingsFile(text);
  if (!check.ok) {
    if (check.reason === "invalidFields") {
      return { status: "failed", messageKey: "settingsFile.importInvalidFields", fields: check.fields.join(", ") };
    }
    return {
      status: "failed",
      messageKey: check.reason === "noSettings" ? "settingsFile.importNoSettings" : "settingsFile.importNotSettings",
    };
  }
  applySettings(check.values);
  return { status: "done" };
}

/** Lays checked values over the store in one write; a new language also switches the catalogue. */
export function applySettings(values: Record<string, unknown>): void {
  const { language, ...rest } = values;
  useSettingsStore.setState(rest);
  if (language !== undefined) useSettingsStore.getState().setLanguage(language as string);
}

export function resetAllSettings(): void {
  useSettingsStore.getState().resetSettings();
}
