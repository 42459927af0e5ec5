// Turns theme data into page styles: the CSS text of the four theme style
// elements, the loaders of the document and code stylesheets, and the font
// choices of the settings panel. Everything here is plain functions; the hooks
// that drive them live in useTheme.ts.

import ralewayRegular from "@fontsource/raleway/files/raleway-latin-400-normal.woff2?url";
import ralewayItalic from "@fontsource/raleway/files/raleway-latin-400-italic.woff2?url";
import ralewayBold from "@fontsource/raleway/files/raleway-latin-700-normal.woff2?url";
import ralewayBoldItalic from "@fontsource/raleway/files/raleway-latin-700-italic.woff2?url";
import robotoMono from "@fontsource/roboto-mono/files/roboto-mono-latin-400-normal.woff2?url";
import sourceSansLight from "@fontsource/source-sans-pro/files/source-sans-pro-latin-300-normal.woff2?url";
import sourceSansRegular from "@fontsource/source-sans-pro/files/source-sans-pro-latin-400-normal.woff2?url";
import { ICON_COLOR_KEYS, type IconColorKey, type IconColors } from "./icons";
import sourceSansSemibold from "@fontsource/source-sans-pro/files/source-sans-pro-latin-600-normal.woff2?url";

/** The 21 palette fields in the order their properties are written. */
export const PALETTE_FIELDS = [
  "bgPrimary",
  "bgSecondary",
  "bgTertiary",
  "bgHover",
  "bgActive",
  "textPrimary",
  "textSecondary",
  "textMuted",
  "textInverse",
  "borderPrimary",
  "borderSecondary",
  "accentPrimary",
  "accentPrimaryHover",
  "accentSecondary",
  "success",
  "warning",
  "error",
  "info",
  "scrollbarTrack",
  "scrollbarThumb",
  "scrollbarThumbHover",
] as const;

export type PaletteField = (typeof PALETTE_FIELDS)[number];
export type Palette = Record<PaletteField, string>;

const kebab = (name: string) => name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

/** `bgPrimary` → `--theme-bg-primary`. */
export const paletteProperty = (field: PaletteField) => `--theme-${kebab(field)}`;
/** `folderOpen` → `--theme-icon-folder-open`. */
export const iconColorProperty = (field: IconColorKey) => `--theme-icon-${kebab(field)}`;

/** One `:root` rule with the palette and icon colours, one declaration per line. */
export function buildThemeCssVariables(palette: Palette, iconColors: IconColors): string {
  const lines = [
    ...PALETTE_FIELDS.map((f) => `  ${paletteProperty(f)}: ${palette[f]};`),
    ...ICON_COLOR_KEYS.map((f) => `  ${iconColorProperty(f)}: ${iconColors[f]};`),
  ];
  return `:root {\n${lines.join("\n")}\n}`;
}

/** Text of "ui-theme-variables": the variables, then the user's own CSS when there is any. */
export function buildUiThemeStyle(palette: Palette, iconColors: IconColors, customCss?: string): string {
  const vars = buildThemeCssVariables(palette, iconColors);
  return customCss ? `${vars}\n/* Custom User CSS */\n${customCss}` : vars;
}

export interface Typography {
  fontFamilyUI: string;
  fontSizeUI: number;
  fontFamilyDocument: string;
  fontFamilyMono: string;
}

/** Text of "typography-variables": the three font properties and the root font size. */
export function buildTypographyCss(t: Typography): string {
  return (
    `:root {\n  --font-ui: ${t.fontFamilyUI};\n  --font-document: ${t.fontFamilyDocument};\n` +
    `  --font-mono: ${t.fontFamilyMono};\n}\nhtml {\n  font-size: ${t.fontSizeUI}px;\n}`
  );
}

/**
 * Points a document theme written for a whole page at one container: "html body"
 * anywhere, and a bare "body {" or "html {" rule at the start of a line, become
 * the container selector. Everything else keeps its selector, so a rule such as
 * "body p" that does not start a line still applies to the whole page.
 */
export function applyDocumentThemeScope(css: string, scope: string): string {
  return css
    .replace(/html\s+body/g, scope)
    .replace(/(^|\n)body\s*\{/g, `$1${scope} {`)
    .replace(/(^|\n)html\s*\{/g, `$1${scope} {`);
}

/**
 * Removes what would fight the page's own document styling: background colours
 * (the shorthand stays) and the themes' task-list rules.
 */
export function stripDocumentThemeRules(css: string): string {
  return css
    .replace(/background-color\s*:[^;}]*;?/g, "")
    .replace(/[^{}]*\.task-list-item-checkbox[^{}]*\{[^{}]*\}/g, "")
    .replace(/[^{}]*li\.task-list-item\s*\{[^{}]*list-style:\s*none[^{}]*\}/g, "");
}

/**
 * Removes a theme's rules for the first and last child of the page ("html body>:last-child").
 * Under a container they would only reach its wrappers, which have no margins to take, yet the
 * engine would test them on every element inside it and mark every parent as styled by its last
 * child: each child added at the end of any of them (a long document's next slice) then restyles
 * and lays out all of the previous last child's contents again.
 */
export function dropPageEdgeRules(css: string): string {
  return css.replace(/(?<=^|[{}])\s*(?:html\s+)?body\s*>\s*:(?:first|last)-child\s*\{[^{}]*\}/g, "");
}

/** The two copies of a document theme, for the document containers and the Markdown root. */
export function buildPreviewThemeCss(css: string): string {
  const page = dropPageEdgeRules(css);
  const themed = stripDocumentThemeRules(applyDocumentThemeScope(page, ".themed-content"));
  const preview = stripDocumentThemeRules(applyDocumentThemeScope(page, ".markdown-preview"));
  return `${themed}\n\n${preview}`;
}

// Two document themes name web fonts; they are served with the interface's own
// files, never fetched from outside.
const THEME_FONT_URLS: Record<string, string> = {
  "raleway-400-normal": ralewayRegular,
  "raleway-400-italic": ralewayItalic,
  "raleway-700-normal": ralewayBold,
  "raleway-700-italic": ralewayBoldItalic,
  "roboto-mono-400-normal": robotoMono,
  "source-sans-pro-300-normal": sourceSansLight,
  "source-sans-pro-400-normal": sourceSansRegular,
  "source-sans-pro-600-normal": sourceSansSemibold,
};

/** Replaces the `zunta-font:NAME` references of a stylesheet by the fonts' asset addresses. */
export function resolveThemeFontUrls(css: string): string {
  return css.replace(/url\("zunta-font:([a-z0-9-]+)"\)/g, (whole, name: string) =>
    name in THEME_FONT_URLS ? `url("${THEME_FONT_URLS[name]}")` : whole,
  );
}

type StyleLoader = () => Promise<string>;

// Raw text, not CSS modules: the sheets go into a style element as they are, and
// the bundler must not try to resolve the images a few code themes name.
const documentSheets = import.meta.glob<string>("../styles/preview/*.css", {
  query: "?raw",
  import: "default",
});

// Each code theme is one of the stylesheets highlight.js publishes, loaded
// from the installed package; several of our names share one sheet.
const CODE_THEME_SHEETS: Record<string, StyleLoader> = {
  "atom-dark": () => import("highlight.js/styles/atom-one-dark.css?raw").then((sheet) => sheet.default),
  "atom-light": () => import("highlight.js/styles/atom-one-light.css?raw").then((sheet) => sheet.default),
  "atom-material": () => import("highlight.js/styles/atom-one-dark.css?raw").then((sheet) => sheet.default),
  "coy": () => import("highlight.js/styles/docco.css?raw").then((sheet) => sheet.default),
  "darcula": () => import("highlight.js/styles/androidstudio.css?raw").then((sheet) => sheet.default),
  "dark": () => import("highlight.js/styles/dark.css?raw").then((sheet) => sheet.default),
  "default": () => import("highlight.js/styles/default.css?raw").then((sheet) => sheet.default),
  "funky": () => import("highlight.js/styles/rainbow.css?raw").then((sheet) => sheet.default),
  "github-dark": () => import("highlight.js/styles/github-dark.css?raw").then((sheet) => sheet.default),
  "github": () => import("highlight.js/styles/github.css?raw").then((sheet) => sheet.default),
  "hopscotch": () => import("highlight.js/styles/base16/hopscotch.css?raw").then((sheet) => sheet.default),
  "monokai": () => import("highlight.js/styles/monokai.css?raw").then((sheet) => sheet.default),
  "okaidia": () => import("highlight.js/styles/monokai-sublime.css?raw").then((sheet) => sheet.default),
  "one-dark": () => import("highlight.js/styles/atom-one-dark.css?raw").then((sheet) => sheet.default),
  "one-light": () => import("highlight.js/styles/atom-one-light.css?raw").then((sheet) => sheet.default),
  "pen-paper-coffee": () => import("highlight.js/styles/brown-paper.css?raw").then((sheet) => sheet.default),
  "pojoaque": () => import("highlight.js/styles/pojoaque.css?raw").then((sheet) => sheet.default),
  "solarized-dark": () => import("highlight.js/styles/base16/solarized-dark.css?raw").then((sheet) => sheet.default),
  "solarized-light": () => import("highlight.js/styles/base16/solarized-light.css?raw").then((sheet) => sheet.default),
  "twilight": () => import("highlight.js/styles/sunburst.css?raw").then((sheet) => sheet.default),
  "vs": () => import("highlight.js/styles/vs.css?raw").then((sheet) => sheet.default),
  "vue": () => import("highlight.js/styles/atom-one-light.css?raw").then((sheet) => sheet.default),
  "xonokai": () => import("highlight.js/styles/monokai-sublime.css?raw").then((sheet) => sheet.default),
};

function themeModules(files: Record<string, StyleLoader>, prefix: string): Record<string, StyleLoader> {
  const modules: Record<string, StyleLoader> = {};
  for (const [path, load] of Object.entries(files)) {
    const name = path.slice(path.lastIndexOf("/") + 1, -".css".length);
    modules[`${prefix}${name}.css`] = load;
  }
  return modules;
}

export const DOCUMENT_THEME_PREFIX = "../../styles/preview/";
export const CODE_THEME_PREFIX = "highlight.js/styles/";
export const DOCUMENT_THEME_MODULES = themeModules(documentSheets, DOCUMENT_THEME_PREFIX);
export const CODE_THEME_MODULES: Record<string, StyleLoader> = Object.fromEntries(
  Object.entries(CODE_THEME_SHEETS).map(([name, load]) => [`${CODE_THEME_PREFIX}${name}.css`, load]),
);

/** Order of the theme style elements in the head; each one is created in its place. */
export const THEME_STYLE_IDS = [
  "ui-theme-variables",
  "typography-variables",
  "preview-theme-style",
  "code-theme-style",
] as const;
export type ThemeStyleId = (typeof THEME_STYLE_IDS)[number];

/**
 * Finds or creates one of the theme style elements. A new element goes before
 * the first of its successors that already exists, otherwise at the end of the
 * head, so the four always stand in their order after the page's stylesheets.
 */
export function getThemeStyleElement(id: ThemeStyleId): HTMLStyleElement {
  const existing = document.getElementById(id);
  if (existing instanceof HTMLStyleElement) return existing;
  const el = document.createElement("style");
  el.id = id;
  const later = THEME_STYLE_IDS.slice(THEME_STYLE_IDS.indexOf(id) + 1)
    .map((next) => document.getElementById(next))
    .find((node): node is HTMLElement => node !== null && node.parentNode === document.head);
  document.head.insertBefore(el, later ?? null);
  return el;
}

/** Sets a theme style element's text; style text only, never markup. */
export function writeThemeStyle(id: ThemeStyleId, text: string): void {
  const el = getThemeStyleElement(id);
  if (el.textContent !== text) el.textContent = text;
}

const sheetCache = new Map<string, Promise<string>>();

/** Loads a stylesheet's text once and keeps it; a failed load is tried again next time. */
function loadSheet(key: string, load: StyleLoader): Promise<string> {
  let pending = sheetCache.get(key);
  if (!pending) {
    pending = load();
    sheetCache.set(key, pending);
    pending.catch(() => sheetCache.delete(key));
  }
  return pending;
}

const loadTokens: Record<"preview" | "code", number> = { preview: 0, code: 0 };

async function applyThemeSheet(
  kind: "preview" | "code",
  key: string,
  modules: Record<string, StyleLoader>,
  id: ThemeStyleId,
  transform: (css: string) => string,
  failure: string,
): Promise<void> {
  getThemeStyleElement(id);
  // Any newer request, even for an unknown name, outdates a load still running.
  const token = ++loadTokens[kind];
  const load = modules[key];
  if (!load) return;
  try {
    const css = await loadSheet(key, load);
    // A later theme change has taken over; its own load writes the element.
    if (token !== loadTokens[kind]) return;
    writeThemeStyle(id, transform(css));
  } catch (error) {
    if (token === loadTokens[kind]) console.error(failure, error);
  }
}

/** Writes "preview-theme-style" for a document theme; unknown names leave it as it is. */
export function applyDocumentTheme(name: string): Promise<void> {
  return applyThemeSheet(
    "preview",
    `${DOCUMENT_THEME_PREFIX}${name}.css`,
    DOCUMENT_THEME_MODULES,
    "preview-theme-style",
    (css) => buildPreviewThemeCss(resolveThemeFontUrls(css)),
    "Failed to load preview theme:",
  );
}

/** Writes "code-theme-style" for a code theme, unchanged; unknown names leave it as it is. */
export function applyCodeTheme(name: string): Promise<void> {
  return applyThemeSheet(
    "code",
    `${CODE_THEME_PREFIX}${name}.css`,
    CODE_THEME_MODULES,
    "code-theme-style",
    (css) => css,
    "Failed to load code theme:",
  );
}

export interface FontOption {
  id: string;
  label: string;
  value: string;
}

export const FONT_OPTIONS: readonly FontOption[] = [
  { id: "inter", label: "Inter", value: "Inter, system-ui, -apple-system, sans-serif" },
  { id: "system", label: "System UI", value: "system-ui, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif" },
  { id: "segoe", label: "Segoe UI", value: "'Segoe UI', Tahoma, Geneva, Verdana, sans-serif" },
  { id: "roboto", label: "Roboto", value: "'Roboto', 'Helvetica Neue', Arial, sans-serif" },
  { id: "open-sans", label: "Open Sans", value: "'Open Sans', 'Helvetica Neue', Arial, sans-serif" },
  { id: "lato", label: "Lato", value: "'Lato', 'Helvetica Neue', Arial, sans-serif" },
  { id: "nunito", label: "Nunito", value: "'Nunito', system-ui, sans-serif" },
  { id: "poppins", label: "Poppins", value: "'Poppins', system-ui, sans-serif" },
  { id: "helvetica", label: "Helvetica", value: "'Helvetica Neue', Helvetica, Arial, sans-serif" },
  { id: "arial", label: "Arial", value: "Arial, Helvetica, sans-serif" },
  { id: "verdana", label: "Verdana", value: "Verdana, Geneva, sans-serif" },
  { id: "georgia", label: "Georgia", value: "Georgia, 'Times New Roman', serif" },
  { id: "times", label: "Times New Roman", value: "'Times New Roman', Times, serif" },
  { id: "merriweather", label: "Merriweather", value: "'Merriweather', Georgia, serif" },
  { id: "libre-baskerville", label: "Libre Baskerville", value: "'Libre Baskerville', Georgia, serif" },
  { id: "custom", label: "Custom...", value: "" },
];

export const MONO_FONT_OPTIONS: readonly FontOption[] = [
  { id: "system-mono", label: "System Mono", value: "ui-monospace, SFMono-Regular, 'SF Mono', Menlo, Consolas, monospace" },
  { id: "consolas", label: "Consolas", value: "'Consolas', 'Monaco', 'Courier New', monospace" },
  { id: "fira-code", label: "Fira Code", value: "'Fira Code', ui-monospace, SFMono-Regular, monospace" },
  { id: "jetbrains-mono", label: "JetBrains Mono", value: "'JetBrains Mono', ui-monospace, SFMono-Regular, monospace" },
  { id: "source-code-pro", label: "Source Code Pro", value: "'Source Code Pro', ui-monospace, SFMono-Regular, monospace" },
  { id: "cascadia-code", label: "Cascadia Code", value: "'Cascadia Code', 'Cascadia Mono', ui-monospace, monospace" },
  { id: "ibm-plex-mono", label: "IBM Plex Mono", value: "'IBM Plex Mono', ui-monospace, SFMono-Regular, monospace" },
  { id: "ubuntu-mono", label: "Ubuntu Mono", value: "'Ubuntu Mono', ui-monospace, Consolas, monospace" },
  { id: "roboto-mono", label: "Roboto Mono", value: "'Roboto Mono', ui-monospace, SFMono-Regular, monospace" },
  { id: "inconsolata", label: "Inconsolata", value: "'Inconsolata', ui-monospace, SFMono-Regular, monospace" },
  { id: "courier-new", label: "Courier New", value: "'Courier New', Courier, monospace" },
  { id: "custom", label: "Custom...", value: "" },
];
