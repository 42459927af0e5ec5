import { useEffect, useLayoutEffect, useMemo, useSyncExternalStore } from "react";
import { useSettingsStore } from "../stores/settingsStore";
import { themeRegistry } from "./registry";
import { resolveIconColors, type IconColors } from "./icons";
import {
  applyCodeTheme,
  applyDocumentTheme,
  buildTypographyCss,
  buildUiThemeStyle,
  FONT_OPTIONS,
  MONO_FONT_OPTIONS,
  writeThemeStyle,
  type Palette,
} from "./engine";

export { FONT_OPTIONS, MONO_FONT_OPTIONS };

export interface ResolvedTheme {
  bundleId: string;
  documentTheme: string;
  codeTheme: string;
  mermaidTheme: string;
  iconColorTheme: string;
  uiColors: Palette;
  iconColors: IconColors;
  customCss?: string;
}

const DARK_QUERY = "(prefers-color-scheme: dark)";

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}

function subscribeSystemTheme(onChange: () => void): () => void {
  if (typeof window.matchMedia !== "function") return () => {};
  const query = window.matchMedia(DARK_QUERY);
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}

/** Dark for "dark", and for "system" while the desktop prefers dark; anything else is light. */
export function isDarkMode(themeMode: unknown, systemDark: boolean): boolean {
  return themeMode === "dark" || (themeMode === "system" && systemDark);
}

/** Whether the page is dark; keeps the root element's `dark` class in step. */
export function useDarkMode(): boolean {
  const themeMode = useSettingsStore((s) => s.themeMode);
  const systemDark = useSyncExternalStore(subscribeSystemTheme, systemPrefersDark, () => false);
  const dark = isDarkMode(themeMode, systemDark);
  useLayoutEffect(() => {
    document.documentElement.classList.toggle("dark", dark);
  }, [dark]);
  return dark;
}

interface CustomizationLike {
  bundleId?: unknown;
  documentTheme?: unknown;
  codeTheme?: unknown;
  mermaidTheme?: unknown;
  iconColorTheme?: unknown;
  iconColorOverrides?: unknown;
  customCss?: unknown;
}

const nonEmpty = (value: unknown): value is string => typeof value === "string" && value !== "";

/**
 * The active bundle with the customisation laid over it, or null when the
 * selected id of the current mode names no bundle. Stored values of the wrong
 * type count as absent.
 */
export function resolveActiveTheme(input: {
  dark: boolean;
  selectedThemeLight: unknown;
  selectedThemeDark: unknown;
  customizations: unknown;
}): ResolvedTheme | null {
  const id = input.dark ? input.selectedThemeDark : input.selectedThemeLight;
  const bundle = typeof id === "string" ? themeRegistry.getById(id) : undefined;
  if (!bundle) return null;
  const raw = input.customizations;
  const custom =
    raw && typeof raw === "object" && (raw as CustomizationLike).bundleId === bundle.id
      ? (raw as CustomizationLike)
      : null;
  const pick = (own: unknown, fallback: string) => (custom && nonEmpty(own) ? own : fallback);
  const iconColorTheme = pick(custom?.iconColorTheme, bundle.iconColorTheme);
  const overrides =
    custom && custom.iconColorOverrides && typeof custom.iconColorOverrides === "object"
      ? (custom.iconColorOverrides as Partial<IconColors>)
      : undefined;
  const resolved: ResolvedTheme = {
    bundleId: bundle.id,
    documentTheme: pick(custom?.documentTheme, bundle.documentTheme),
    codeTheme: pick(custom?.codeTheme, bundle.codeTheme),
    mermaidTheme: pick(custom?.mermaidTheme, bundle.mermaidTheme),
    iconColorTheme,
    uiColors: bundle.uiTheme,
    iconColors: resolveIconColors(iconColorTheme, overrides),
  };
  if (custom && typeof custom.customCss === "string") resolved.customCss = custom.customCss;
  return resolved;
}

const DEFAULT_FONT_UI = FONT_OPTIONS[0].value;
const DEFAULT_FONT_MONO = MONO_FONT_OPTIONS[0].value;
const textOr = (value: unknown, fallback: string) => (typeof value === "string" ? value : fallback);

/** The resolved theme; keeps the colour and font variables of the page current. */
export function useActiveTheme(): ResolvedTheme | null {
  const dark = useDarkMode();
  const selectedThemeLight = useSettingsStore((s) => s.selectedThemeLight);
  const selectedThemeDark = useSettingsStore((s) => s.selectedThemeDark);
  const customizations = useSettingsStore((s) => s.customizations);
  const fontFamilyUI = useSettingsStore((s) => s.fontFamilyUI);
  const fontSizeUI = useSettingsStore((s) => s.fontSizeUI);
  const fontFamilyDocument = useSettingsStore((s) => s.fontFamilyDocument);
  const fontFamilyMono = useSettingsStore((s) => s.fontFamilyMono);

  const theme = useMemo(
    () => resolveActiveTheme({ dark, selectedThemeLight, selectedThemeDark, customizations }),
    [dark, selectedThemeLight, selectedThemeDark, customizations],
  );

  const variables = theme ? buildUiThemeStyle(theme.uiColors, theme.iconColors, theme.customCss) : null;
  useLayoutEffect(() => {
    if (variables !== null) writeThemeStyle("ui-theme-variables", variables);
  }, [variables]);

  const typography = buildTypographyCss({
    fontFamilyUI: textOr(fontFamilyUI, DEFAULT_FONT_UI),
    fontSizeUI: typeof fontSizeUI === "number" && Number.isFinite(fontSizeUI) ? fontSizeUI : 14,
    fontFamilyDocument: textOr(fontFamilyDocument, DEFAULT_FONT_UI),
    fontFamilyMono: textOr(fontFamilyMono, DEFAULT_FONT_MONO),
  });
  useLayoutEffect(() => {
    writeThemeStyle("typography-variables", typography);
  }, [typography]);

  return theme;
}

/**
 * Renders nothing; keeps the active document and code theme stylesheets in the page, and hands
 * the active background to `onBackground` as it changes (the frame gives it to the window).
 */
export function ThemeStyleLoader({ onBackground }: { onBackground?: (color: string) => void } = {}): null {
  const theme = useActiveTheme();
  const documentTheme = theme?.documentTheme;
  const codeTheme = theme?.codeTheme;
  useEffect(() => {
    if (documentTheme !== undefined) void applyDocumentTheme(documentTheme);
  }, [documentTheme]);
  useEffect(() => {
    if (codeTheme !== undefined) void applyCodeTheme(codeTheme);
  }, [codeTheme]);
  // The window paints this colour before the page, at the next start too.
  const background = theme?.uiColors.bgPrimary;
  useEffect(() => {
    if (background) onBackground?.(background);
  }, [background, onBackground]);
  return null;
}
