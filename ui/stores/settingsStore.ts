// The user's interface preferences, kept under `zunta-settings` (version 21)
// and shared by every window through local storage.

import { create } from "zustand";
import i18n from "../i18n";
import { detectBrowserLanguage } from "../i18n/detect";
import type { WindowBounds } from "../lib/types";
import { DEFAULT_ICON_STYLE_PACK, type IconColors, type IconStylePackId } from "../themes/icons";
import { DEFAULT_DARK_THEME_ID, DEFAULT_LIGHT_THEME_ID, themeRegistry } from "../themes/registry";
import { parseRecord, persistSync } from "./persist";
import { checkedOr, isBoolean, isNonEmptyText, isNumber, isPlainObject, isText, isTextOrNull, oneOf, type Check } from "./storedValues";

export const SETTINGS_STORAGE_KEY = "zunta-settings";
export const SETTINGS_VERSION = 21;

export interface ThemeCustomization {
  bundleId: string;
  documentTheme?: string;
  codeTheme?: string;
  mermaidTheme?: string;
  iconColorTheme?: string;
  iconColorOverrides?: Partial<IconColors>;
  customCss?: string;
}

// ---------------------------------------------------------------------------
// One row per setting: its default, the check a stored value must pass (the
// store keeps whatever it was given: an import or a hand-edited record may hold
// anything, so readers fall back to the default instead of breaking a render)
// and, for a setting with a fixed set of values, those values. The field's type
// is read off its row.

/** A setting's default, its check and (for a fixed set of values) its options. */
export interface SettingRow<T> {
  readonly default: T;
  readonly check: Check;
  readonly options?: readonly T[];
}

const row = <T>(fallback: T, check: Check): SettingRow<T> => ({ default: fallback, check });
const flag = (fallback: boolean) => row(fallback, isBoolean);
const num = (fallback: number) => row(fallback, isNumber);
const text = (fallback: string) => row(fallback, isText);
const textOrNull = row<string | null>(null, isTextOrNull);
function choice<const O extends readonly string[]>(options: O, fallback: O[number]): SettingRow<O[number]> {
  return { default: fallback, check: oneOf(...options), options };
}

const isBounds = (v: unknown) =>
  v === null ||
  (isPlainObject(v) &&
    isNumber(v.width) &&
    isNumber(v.height) &&
    (v.x === undefined || isNumber(v.x)) &&
    (v.y === undefined || isNumber(v.y)) &&
    (v.maximized === undefined || isBoolean(v.maximized)));
const isCustomization = (v: unknown) => v === null || (isPlainObject(v) && typeof v.bundleId === "string");

const SANS = "Inter, system-ui, -apple-system, sans-serif";
const SPACINGS = ["compact", "normal", "wide"] as const;

/** The 52 settings, in stored order; the language is detected once, when the page starts. */
export const SETTING_ROWS = {
  themeMode: choice(["system", "light", "dark"], "dark"),
  selectedThemeLight: text(DEFAULT_LIGHT_THEME_ID),
  selectedThemeDark: text(DEFAULT_DARK_THEME_ID),
  customizations: row<ThemeCustomization | null>(null, isCustomization),
  iconStylePack: choice(["classic", "material", "vscode", "minimal", "outlined"] satisfies IconStylePackId[], DEFAULT_ICON_STYLE_PACK),
  fontFamilyUI: text(SANS),
  fontSizeUI: num(14),
  fontFamilyDocument: text(SANS),
  fontFamilyMono: text("ui-monospace, SFMono-Regular, 'SF Mono', Menlo, Consolas, monospace"),
  fontSize: num(16),
  lineHeight: num(1.6),
  tocVisible: flag(true),
  tocMaxLevel: num(3),
  tocWidth: num(256),
  tabsEnabled: flag(true),
  tabScrollMode: text("arrows"),
  rememberOpenTabs: flag(true),
  tabsShowFileTypeIcons: flag(true),
  showEmptyFolders: flag(false),
  showHiddenWhenFiltering: flag(true),
  language: row<string>(detectBrowserLanguage(), isNonEmptyText),
  documentMaxWidth: choice(["sm", "md", "lg", "xl", "full"], "lg"),
  paragraphSpacing: choice(SPACINGS, "normal"),
  documentPadding: choice(SPACINGS, "normal"),
  documentZoom: num(100),
  tocPosition: choice(["left", "right"], "right"),
  autoSave: choice(["off", "onFocusChange", "afterDelay"], "off"),
  autoSaveDelay: num(5000),
  confirmCloseUnsaved: flag(true),
  allowScriptsByDefault: flag(false),
  hideFileExtensions: flag(false),
  sidebarIconSize: choice(["small", "medium", "large"], "medium"),
  editorCursorStyle: choice(["line", "block", "underline"], "line"),
  editorLineNumbers: flag(true),
  editorZebraStriping: flag(false),
  editorMinimap: flag(false),
  editorIndentGuides: flag(true),
  editorWordWrap: flag(true),
  editorFontLigatures: flag(false),
  editorFormatOnType: flag(false),
  editorRenderLineHighlight: choice(["none", "gutter", "line", "all"], "line"),
  editorRenderWhitespace: choice(["none", "boundary", "selection", "trailing", "all"], "none"),
  editorBracketPairGuides: flag(false),
  editorFormatOnPaste: flag(false),
  defaultEditorViewMode: choice(["raw", "split", "preview"], "raw"),
  maskSecretsDefault: flag(true),
  notifyEmail: text(""),
  telemetryEnabled: flag(true),
  onboardingCompleted: flag(false),
  windowBounds: row<WindowBounds | null>(null, isBounds),
  lastUpdateCheck: textOrNull,
  dismissedVersion: textOrNull,
} as const;

type Rows = typeof SETTING_ROWS;

/** The settings fields, in stored order, each of the type its row holds. */
export type SettingsFields = { -readonly [K in keyof Rows]: Rows[K] extends SettingRow<infer T> ? T : never };
export type SettingsField = keyof SettingsFields;

export type ThemeModeSetting = SettingsFields["themeMode"];
export type DocumentMaxWidth = SettingsFields["documentMaxWidth"];
export type Spacing = SettingsFields["paragraphSpacing"];
export type TocPosition = SettingsFields["tocPosition"];
export type AutoSaveMode = SettingsFields["autoSave"];
export type SidebarIconSize = SettingsFields["sidebarIconSize"];
export type EditorCursorStyle = SettingsFields["editorCursorStyle"];
export type EditorLineHighlight = SettingsFields["editorRenderLineHighlight"];
export type EditorWhitespace = SettingsFields["editorRenderWhitespace"];
export type EditorViewMode = SettingsFields["defaultEditorViewMode"];

export const SETTINGS_FIELDS = Object.keys(SETTING_ROWS) as SettingsField[];
const FIELD_SET: ReadonlySet<string> = new Set(SETTINGS_FIELDS);

export function isSettingsField(name: string): name is SettingsField {
  return FIELD_SET.has(name);
}

/** Defaults in stored order. */
export const DEFAULT_SETTINGS: Readonly<SettingsFields> = Object.freeze(
  Object.fromEntries(SETTINGS_FIELDS.map((field) => [field, SETTING_ROWS[field].default])) as SettingsFields,
);

export const SETTINGS_DEFAULTS = DEFAULT_SETTINGS;

const SETTING_CHECKS: { [K in SettingsField]: Check } = Object.fromEntries(
  SETTINGS_FIELDS.map((field) => [field, SETTING_ROWS[field].check]),
) as { [K in SettingsField]: Check };

/** The values a setting with a fixed set may take, in the order the settings page offers them. */
export function settingOptions<K extends SettingsField>(field: K): readonly SettingsFields[K][] {
  return ((SETTING_ROWS[field] as SettingRow<SettingsFields[K]>).options ?? []) as readonly SettingsFields[K][];
}

/** The value when a reader can use it, else the field's default. */
export function settingOrDefault<K extends SettingsField>(field: K, value: unknown): SettingsFields[K] {
  return checkedOr(SETTING_CHECKS[field], value, DEFAULT_SETTINGS[field]);
}

/** One-off read of a field, with the fallback of `settingOrDefault`. */
export function getSetting<K extends SettingsField>(field: K): SettingsFields[K] {
  return settingOrDefault(field, useSettingsStore.getState()[field]);
}

/** Subscribes to one field, with the fallback of `settingOrDefault`. */
export function useSetting<K extends SettingsField>(field: K): SettingsFields[K] {
  return useSettingsStore((state) => settingOrDefault(field, state[field]));
}

// ---------------------------------------------------------------------------
// Conversion of records written by older versions.

export const LEGACY_THEME_MAP: Readonly<Record<string, { light: string; dark: string }>> = Object.freeze({
  github: { light: "github-light", dark: "github-dark" },
  "github-light": { light: "github-light", dark: "github-dark" },
  "github-dark": { light: "github-light", dark: "github-dark" },
  "atom-light": { light: "atom-light", dark: "atom-dark" },
  "atom-dark": { light: "atom-light", dark: "atom-dark" },
  "one-light": { light: "atom-light", dark: "atom-dark" },
  "one-dark": { light: "atom-light", dark: "atom-dark" },
  "solarized-light": { light: "solarized-light", dark: "solarized-dark" },
  "solarized-dark": { light: "solarized-light", dark: "solarized-dark" },
  monokai: { light: "github-light", dark: "monokai" },
  "atom-material": { light: "atom-light", dark: "atom-dark" },
  night: { light: "github-light", dark: "github-dark" },
  vue: { light: "github-light", dark: "github-dark" },
  gothic: { light: "github-light", dark: "github-dark" },
  medium: { light: "github-light", dark: "github-dark" },
  newsprint: { light: "github-light", dark: "github-dark" },
  none: { light: "github-light", dark: "github-dark" },
});

const has = (record: object, name: string) => Object.prototype.hasOwnProperty.call(record, name);

function legacyEntry(id: unknown) {
  return typeof id === "string" && has(LEGACY_THEME_MAP, id) ? LEGACY_THEME_MAP[id] : undefined;
}

const absentOrNull = (v: unknown) => v === undefined || v === null;

/** Records of versions 0 and 1. */
export function migrateLegacySettings(old: Record<string, unknown>): Record<string, unknown> {
  if (!has(old, "previewThemeDark")) return { ...old };

  const light = legacyEntry(old.previewThemeLight)?.light ?? DEFAULT_LIGHT_THEME_ID;
  const dark = legacyEntry(old.previewThemeDark)?.dark ?? DEFAULT_DARK_THEME_ID;
  const darkMode = old.themeMode === "dark";
  const bundleId = darkMode ? dark : light;
  const oldCode = darkMode ? old.codeThemeDark : old.codeThemeLight;
  const oldMermaid = old.mermaidTheme;
  const bundle = themeRegistry.getById(bundleId);

  let customizations: Record<string, unknown> | null = null;
  if (oldCode !== bundle?.codeTheme || oldMermaid !== bundle?.mermaidTheme) {
    customizations = { bundleId };
    if (oldCode !== undefined) customizations.codeTheme = oldCode;
    if (oldMermaid !== undefined) customizations.mermaidTheme = oldMermaid;
  }

  const result: Record<string, unknown> = { ...DEFAULT_SETTINGS };
  result.themeMode = absentOrNull(old.themeMode) ? "system" : old.themeMode;
  for (const field of ["fontSize", "lineHeight", "tocVisible", "tocMaxLevel", "tocWidth", "tabsEnabled"]) {
    if (!absentOrNull(old[field])) result[field] = old[field];
  }
  result.language = absentOrNull(old.language) ? "en" : old.language;
  result.selectedThemeLight = light;
  result.selectedThemeDark = dark;
  result.customizations = customizations;
  result.onboardingCompleted = true;
  return result;
}

const isEmptyish = (v: unknown) => v === undefined || v === null || v === false || v === 0 || v === "";

/** Records of versions 2 to 20, and of versions above 21. */
export function migrateSettings(old: Record<string, unknown>): Record<string, unknown> {
  const result: Record<string, unknown> = { ...old };
  if (isEmptyish(result.iconStylePack)) result.iconStylePack = DEFAULT_ICON_STYLE_PACK;
  const custom = result.customizations;
  if (isPlainObject(custom) && !isEmptyish(custom.iconTheme)) {
    const { iconTheme, ...rest } = custom;
    rest.iconColorOverrides = iconTheme;
    result.customizations = rest;
  }
  result.tabScrollMode = "arrows";
  for (const field of SETTINGS_FIELDS) {
    if (has(result, field)) continue;
    result[field] = field === "language" ? "en" : field === "onboardingCompleted" ? true : DEFAULT_SETTINGS[field];
  }
  return result;
}

export function convertSettingsState(state: Record<string, unknown>, version: number): Record<string, unknown> {
  if (!isPlainObject(state)) throw new Error("settings state is not an object");
  return version === 0 || version === 1 ? migrateLegacySettings(state) : migrateSettings(state);
}

// ---------------------------------------------------------------------------
// The store.

const WITHOUT_SETTER: ReadonlySet<SettingsField> = new Set<SettingsField>([
  "selectedThemeLight",
  "selectedThemeDark",
  "customizations",
]);

type SetterField = Exclude<SettingsField, "selectedThemeLight" | "selectedThemeDark" | "customizations">;

export type SettingsSetters = {
  [K in SetterField as `set${Capitalize<K>}`]: (value: SettingsFields[K]) => void;
};

export interface SettingsActions extends SettingsSetters {
  setSelectedTheme: (mode: string, id: string) => void;
  setCustomization: (customization: ThemeCustomization | null) => void;
  updateCustomization: (members: Partial<ThemeCustomization>) => void;
  clearCustomization: () => void;
  resetSettings: () => void;
}

export type SettingsState = SettingsFields & SettingsActions;

function switchCatalogueLanguage(code: unknown): void {
  if (typeof code !== "string" || code === "") return;
  try {
    void i18n.changeLanguage(code).catch(() => {});
  } catch {
    // The setting is stored either way; the root follows it.
  }
}

const setterName = (field: string) => `set${field[0].toUpperCase()}${field.slice(1)}`;

export const SETTINGS_ACTION_NAMES: ReadonlySet<string> = new Set([
  ...SETTINGS_FIELDS.filter((f) => !WITHOUT_SETTER.has(f)).map(setterName),
  "setSelectedTheme",
  "setCustomization",
  "updateCustomization",
  "clearCustomization",
  "resetSettings",
]);

/** The stored `state`: the 52 fields in order, then any other members kept from a loaded record. */
function selectStored(state: SettingsState): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  const source = state as unknown as Record<string, unknown>;
  for (const field of SETTINGS_FIELDS) out[field] = source[field];
  for (const [name, value] of Object.entries(source)) {
    if (FIELD_SET.has(name) || SETTINGS_ACTION_NAMES.has(name) || typeof value === "function") continue;
    out[name] = value;
  }
  return out;
}

function loadSettings(raw: string) {
  const record = parseRecord(raw);
  if (!record) return null;
  const { state, version } = record;
  if (typeof version === "number" && version !== SETTINGS_VERSION) {
    return { state: convertSettingsState(state, version) as Partial<SettingsState>, write: true };
  }
  return { state: state as Partial<SettingsState>, write: false };
}

// Laying over: every loaded member replaces the default of its name; members
// named like an action are not taken, so an odd record cannot replace one.
function laidOver(current: SettingsState, loaded: Partial<SettingsState>): SettingsState {
  const actions: Record<string, unknown> = {};
  for (const name of SETTINGS_ACTION_NAMES) actions[name] = (current as unknown as Record<string, unknown>)[name];
  const members: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(loaded)) {
    if (!SETTINGS_ACTION_NAMES.has(name)) members[name] = value;
  }
  return { ...DEFAULT_SETTINGS, ...members, ...actions } as SettingsState;
}

export const useSettingsStore = create<SettingsState>()(
  persistSync<SettingsState>(
    (set) => {
      const setters: Record<string, (value: unknown) => void> = {};
      for (const field of SETTINGS_FIELDS) {
        if (WITHOUT_SETTER.has(field)) continue;
        setters[setterName(field)] = (value: unknown) => set({ [field]: value } as Partial<SettingsState>);
      }
      setters.setLanguage = (code: unknown) => {
        set({ language: code as string });
        switchCatalogueLanguage(code);
      };
      return {
        ...DEFAULT_SETTINGS,
        ...(setters as unknown as SettingsSetters),
        setSelectedTheme: (mode, id) =>
          set(mode === "light" ? { selectedThemeLight: id, customizations: null } : { selectedThemeDark: id, customizations: null }),
        setCustomization: (customization) => set({ customizations: customization }),
        updateCustomization: (members) =>
          set((state) =>
            isPlainObject(state.customizations) ? { customizations: { ...state.customizations, ...members } } : {},
          ),
        clearCustomization: () => set({ customizations: null }),
        resetSettings: () => set({ ...DEFAULT_SETTINGS }),
      };
    },
    {
      key: SETTINGS_STORAGE_KEY,
      version: SETTINGS_VERSION,
      select: selectStored,
      load: loadSettings,
      merge: laidOver,
      followOtherWindows: true,
    },
  ),
);
