// The editor's single colour theme, drawn from the interface palette. Takes the
// editor namespace as an argument so the page can use it without loading the editor.
import type { UiTheme } from "../themes/bundles";

export const MONACO_THEME_ID = "zunta-app";

type PaletteColors = Pick<
  UiTheme,
  | "bgPrimary"
  | "textPrimary"
  | "accentPrimary"
  | "bgActive"
  | "bgTertiary"
  | "textMuted"
  | "textSecondary"
  | "borderSecondary"
  | "borderPrimary"
  | "scrollbarThumb"
  | "scrollbarThumbHover"
>;

/** Editor colour key → palette field. */
export const MONACO_THEME_COLORS: ReadonlyArray<readonly [string, keyof PaletteColors]> = [
  ["editor.background", "bgPrimary"],
  ["editor.foreground", "textPrimary"],
  ["editorCursor.foreground", "accentPrimary"],
  ["editor.selectionBackground", "bgActive"],
  ["editor.inactiveSelectionBackground", "bgTertiary"],
  ["editorLineNumber.foreground", "textMuted"],
  ["editorLineNumber.activeForeground", "textSecondary"],
  ["editorIndentGuide.background", "borderSecondary"],
  ["editorIndentGuide.activeBackground", "borderPrimary"],
  ["scrollbarSlider.background", "scrollbarThumb"],
  ["scrollbarSlider.hoverBackground", "scrollbarThumbHover"],
  ["scrollbarSlider.activeBackground", "scrollbarThumbHover"],
];

export interface ThemeData {
  base: "vs" | "vs-dark";
  inherit: boolean;
  rules: never[];
  colors: Record<string, string>;
}

/** The part of the editor namespace this module needs. */
export interface ThemeDefiner {
  defineTheme(id: string, data: ThemeData): void;
}

export function monacoThemeData(palette: PaletteColors, isDark: boolean): ThemeData {
  const colors: Record<string, string> = {};
  for (const [key, field] of MONACO_THEME_COLORS) colors[key] = palette[field];
  return { base: isDark ? "vs-dark" : "vs", inherit: true, rules: [], colors };
}

export function registerMonacoTheme(editor: ThemeDefiner, palette: PaletteColors, isDark: boolean): void {
  editor.defineTheme(MONACO_THEME_ID, monacoThemeData(palette, isDark));
}

export function getMonacoThemeId(): string {
  return MONACO_THEME_ID;
}
