// The user's interface preferences, kept under `zunta-settings` (version 21)
// and shared by every window through local storage.

import { create } from "zustand";
import i18n from "../i18n";
import { detectBrowserLanguage } from "../i18n/detect";
import type { WindowBounds } from "../lib/types";
import { DEFAULT_ICON_STYLE_PACK, type IconColors, type IconStylePackId } from "../themes/icons";
import { DEFAULT_DARK_THEME_ID, DEFAULT_LIGHT_THEME_ID, themeRegistry } from "../themes/registry";
import { parseRecord, persistSync } from "./persist";
import { checkedOr, isBoolean, isNumber, isPlainObject, isText, isTextOrNull, oneOf, type Check } from "./storedValues";

export const SETTINGS_STORAGE_KEY = "zunta-settings";
export const SETTINGS_VERSION = 21;

export type ThemeModeSetting = "light" | "dark" | "system";
export type DocumentMaxWidth = "sm" | "md" | "lg" | "xl" | "full";
export type Spacing = "compact" | "normal" | "wide";
export type TocPosition = "left" | "right";
export type AutoSaveMode = "off" | "afterDelay" | "onFocusChange";
export type SidebarIconSize = "small" | "medium" | "large";
export type EditorCursorStyle = "line" | "block" | "underline";
export type EditorLineHighlight = "none" | "gutter" | "line" | "all";
export type EditorWhitespace = "none" | "boundary" | "selection" | "trailing" | "all";
export type EditorViewMode = "raw" | "split" | "preview";

export interface ThemeCustomization {
  bundleId: string;
  documentTheme?: string;
  codeTheme?: string;
  mermaidTheme?: string;
  iconColorTheme?: string;
  iconColorOverrides?: Partial<IconColors>;
  customCss?: string;
}

/** The 52 settings fields, in stored order. */
export interface SettingsFields {
  themeMode: ThemeModeSetting;
  selectedThemeLight: string;
  selectedThemeDark: string;
  customizations: ThemeCustomization | null;
  iconStylePack: IconStylePackId;
  fontFamilyUI: string;
  fontSizeUI: number;
  fontFamilyDocument: string;
  fontFamilyMono: string;
  fontSize: number;
  lineHeight: number;
  tocVisible: boolean;
  tocMaxLevel: number;
  tocWidth: number;
  tabsEnabled: boolean;
  tabScrollMode: string;
  rememberOpenTabs: boolean;
  tabsShowFileTypeIcons: boolean;
  showEmptyFolders: boolean;
  showHiddenWhenFiltering: boolean;
  language: string;
  documentMaxWidth: DocumentMaxWidth;
  paragraphSpacing: Spacing;
  documentPadding: Spacing;
  documentZoom: number;
  tocPosition: TocPosition;
  autoSave: AutoSaveMode;
  autoSaveDelay: number;
  confirmCloseUnsaved: boolean;
  allowScriptsByDefault: boolean;
  hideFileExtensions: boolean;
  sidebarIconSize: SidebarIconSize;
  editorCursorStyle: EditorCursorStyle;
  editorLineNumbers: boolean;
  editorZebraStriping: boolean;
  editorMinimap: boolean;
  editorIndentGuides: boolean;
  editorWordWrap: boolean;
  editorFontLigatures: boolean;
  editorFormatOnType: boolean;
  editorRenderLineHighlight: EditorLineHighlight;
  editorRenderWhitespace: EditorWhitespace;
  editorBracketPairGuides: boolean;
  editorFormatOnPaste: boolean;
  defaultEditorViewMode: EditorViewMode;
  maskSecretsDefault: boolean;
  notifyEmail: string;
  telemetryEnabled: boolean;
  onboardingCompleted: boolean;
  windowBounds: WindowBounds | null;
  lastUpdateCheck: string | null;
  dismissedVersion: string | null;
}

export type SettingsField = keyof SettingsFields;

const SANS = "Inter, system-ui, -apple-system, sans-serif";

/** Defaults in stored order; the language is detected once, when the page starts. */
export const DEFAULT_SETTINGS: Readonly<SettingsFields> = Object.freeze({
  themeMode: "dark",
  selectedThemeLight: DEFAULT_LIGHT_THEME_ID,
  selectedThemeDark: DEFAULT_DARK_THEME_ID,
  customizations: null,
  iconStylePack: DEFAULT_ICON_STYLE_PACK,
  fontFamilyUI: SANS,
  fontSizeUI: 14,
  fontFamilyDocument: SANS,
  fontFamilyMono: "ui-monospace, SFMono-Regular, 'SF Mono', Menlo, Consolas, monospace",
  fontSize: 16,
  lineHeight: 1.6,
  tocVisible: true,
  tocMaxLevel: 3,
  tocWidth: 256,
  tabsEnabled: true,
  tabScrollMode: "arrows",
  rememberOpenTabs: true,
  tabsShowFileTypeIcons: true,
  showEmptyFolders: false,
  showHiddenWhenFiltering: true,
  language: detectBrowserLanguage(),
  documentMaxWidth: "lg",
  paragraphSpacing: "normal",
  documentPadding: "normal",
  documentZoom: 100,
  tocPosition: "right",
  autoSave: "off",
  autoSaveDelay: 5000,
  confirmCloseUnsaved: true,
  allowScriptsByDefault: false,
  hideFileExtensions: false,
  sidebarIconSize: "medium",
  editorCursorStyle: "line",
  editorLineNumbers: true,
  editorZebraStriping: false,
  editorMinimap: false,
  editorIndentGuides: true,
  editorWordWrap: true,
  editorFontLigatures: false,
  editorFormatOnType: false,
  editorRenderLineHighlight: "line",
  editorRenderWhitespace: "none",
  editorBracketPairGuides: false,
  editorFormatOnPaste: false,
  defaultEditorViewMode: "raw",
  maskSecretsDefault: true,
  notifyEmail: "",
  telemetryEnabled: true,
  onboardingCompleted: false,
  windowBounds: null,
  lastUpdateCheck: null,
  dismissedVersion: null,
} satisfies SettingsFields);

export const SETTINGS_DEFAULTS = DEFAULT_SETTINGS;

export const SETTINGS_FIELDS = Object.keys(DEFAULT_SETTINGS) as SettingsField[];
const FIELD_SET: ReadonlySet<string> = new Set(SETTINGS_FIELDS);

export function isSettingsField(name: string): name is SettingsField {
  return FIELD_SET.has(name);
}

// ---------------------------------------------------------------------------
// Reading values safely. The store keeps whatever it was given (an import or a
// hand-edited record may hold anything); readers use these so that a value of
// the wrong type falls back to the default instead of breaking a render.

const isBounds = (v: unknown) =>
  v === null ||
  (isPlainObject(v) &&
    isNumber(v.width) &&
    isNumber(v.height) &&
    (v.x === undefined || isNumber(v.x)) &&
    (v.y === undefined || isNumber(v.y)) &&
    (v.maximized === undefined || isBoolean(v.maximized)));
const isCustomization = (v: unknown) => v === null || (isPlainObject(v) && typeof v.bundleId === "string");

const SETTING_CHECKS: { [K in SettingsField]: Check } = {
  themeMode: oneOf("light", "dark", "system"),
  selectedThemeLight: isText,
  selectedThemeDark: isText,
  customizations: isCustomization,
  iconStylePack: oneOf("classic", "material", "vscode", "minimal", "outlined"),
  fontFamilyUI: isText,
  fontSizeUI: isNumber,
  fontFamilyDocument: isText,
  fontFamilyMono: isText,
  fontSize: isNumber,
  lineHeight: isNumber,
  tocVisible: isBoolean,
  tocMaxLevel: isNumber,
  tocWidth: isNumber,
  tabsEnabled: isBoolean,
  tabScrollMode: isText,
  rememberOpenTabs: isBoolean,
  tabsShowFileTypeIcons: isBoolean,
  showEmptyFolders: isBoolean,
  showHiddenWhenFiltering: isBoolean,
  language: (v) => typeof v === "string" && v !== "",
  documentMaxWidth: oneOf("sm", "md", "lg", "xl", "full"),
  paragraphSpacing: oneOf("compact", "normal", "wide"),
  documentPadding: oneOf("compact", "normal", "wide"),
  documentZoom: isNumber,
  tocPosition: oneOf("left", "right"),
  autoSave: oneOf("off", "afterDelay", "onFocusChange"),
  autoSaveDelay: isNumber,
  confirmCloseUnsaved: isBoolean,
  allowScriptsByDefault: isBoolean,
  hideFileExtensions: isBoolean,
  sidebarIconSize: oneOf("small", "medium", "large"),
  editorCursorStyle: oneOf("line", "block", "underline"),
  editorLineNumbers: isBoolean,
  editorZebraStriping: isBoolean,
  editorMinimap: isBoolean,
  editorIndentGuides: isBoolean,
  editorWordWrap: isBoolean,
  editorFontLigatures: isBoolean,
  editorFormatOnType: isBoolean,
  editorRenderLineHighlight: oneOf("none", "gutter", "line", "all"),
  editorRenderWhitespace: oneOf("none", "boundary", "selection", "trailing", "all"),
  editorBracketPairGuides: isBoolean,
  editorFormatOnPaste: isBoolean,
  defaultEditorViewMode: oneOf("raw", "split", "preview"),
  maskSecretsDefault: isBoolean,
  notifyEmail: isText,
  telemetryEnabled: isBoolean,
  onboardingCompleted: isBoolean,
  windowBounds: isBounds,
  lastUpdateCheck: isTextOrNull,
  dismissedVersion: isTextOrNull,
};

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
