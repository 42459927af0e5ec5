// Icon style packs (the shapes of tree, tab and flyout icons) and icon colour
// themes (their colours), with the look-ups the views and the theme engine use.

import { classicPack } from "./iconPacks/classic";
import type { IconStylePack } from "./iconPacks/glyph";
import { materialPack } from "./iconPacks/material";
import { minimalPack } from "./iconPacks/minimal";
import { outlinedPack } from "./iconPacks/outlined";
import { vscodePack } from "./iconPacks/vscode";

export type { Glyph, GlyphProps, IconStylePack } from "./iconPacks/glyph";

export type IconStylePackId = "classic" | "material" | "vscode" | "minimal" | "outlined";

export const DEFAULT_ICON_STYLE_PACK: IconStylePackId = "classic";

export const ICON_STYLE_PACKS: readonly IconStylePack[] = [
  classicPack,
  materialPack,
  vscodePack,
  minimalPack,
  outlinedPack,
];

/** The pack with that id, or the classic pack for any other value. */
export function getIconStylePack(id: unknown): IconStylePack {
  return ICON_STYLE_PACKS.find((pack) => pack.id === id) ?? classicPack;
}

export const ICON_STYLE_PACK_OPTIONS: readonly { value: string; label: string }[] = ICON_STYLE_PACKS.map(
  (pack) => ({ value: pack.id, label: pack.name }),
);

/** The nine icon colour fields, in the order their properties are written. */
export const ICON_COLOR_KEYS = [
  "folder",
  "folderOpen",
  "chevron",
  "markdown",
  "code",
  "config",
  "data",
  "image",
  "text",
] as const;

export type IconColorKey = (typeof ICON_COLOR_KEYS)[number];
export type IconColors = Record<IconColorKey, string>;

export interface IconColorTheme {
  id: string;
  name: string;
  colors: IconColors;
}

// Columns: folder, folderOpen, chevron, markdown, code, config, data, image, text.
const THEME_ROWS: readonly [string, string, string[]][] = [
  ["github-dark", "GitHub Dark", ["#e3b341", "#f0c74b", "#8b949e", "#58a6ff", "#3fb950", "#d29922", "#bc8cff", "#f78166", "#8b949e"]],
  ["github-light", "GitHub Light", ["#9a6700", "#b07d09", "#656d76", "#0969da", "#1a7f37", "#9a6700", "#8250df", "#cf222e", "#656d76"]],
  ["dracula", "Dracula", ["#f1fa8c", "#f4fb9e", "#6272a4", "#bd93f9", "#50fa7b", "#ffb86c", "#ff79c6", "#8be9fd", "#6272a4"]],
  ["monokai", "Monokai", ["#e6db74", "#eee18a", "#75715e", "#66d9ef", "#a6e22e", "#fd971f", "#ae81ff", "#f92672", "#75715e"]],
  ["atom-dark", "Atom Dark", ["#e5c07b", "#eece8d", "#5c6370", "#61afef", "#98c379", "#d19a66", "#c678dd", "#e06c75", "#5c6370"]],
  ["atom-light", "Atom Light", ["#c18401", "#d49212", "#a0a1a7", "#4078f2", "#50a14f", "#986801", "#a626a4", "#e45649", "#a0a1a7"]],
  ["solarized", "Solarized", ["#b58900", "#cb9a11", "#586e75", "#268bd2", "#859900", "#cb4b16", "#6c71c4", "#dc322f", "#586e75"]],
  ["pastel", "Pastel", ["#f0b775", "#f5c98a", "#a0a4b8", "#7ab0df", "#8bc78b", "#dda15e", "#b89cd8", "#e8888a", "#a0a4b8"]],
  ["monochrome", "Monochrome", ["#b0b0b0", "#c8c8c8", "#808080", "#d0d0d0", "#c0c0c0", "#a8a8a8", "#b8b8b8", "#909090", "#808080"]],
  ["nord", "Nord", ["#ebcb8b", "#f0d599", "#7b88a1", "#88c0d0", "#a3be8c", "#d08770", "#b48ead", "#bf616a", "#7b88a1"]],
  ["catppuccin", "Catppuccin", ["#f9e2af", "#fae8be", "#6c7086", "#89b4fa", "#a6e3a1", "#fab387", "#cba6f7", "#f38ba8", "#6c7086"]],
  ["gruvbox", "Gruvbox", ["#fabd2f", "#fbc843", "#7c6f64", "#83a598", "#b8bb26", "#fe8019", "#d3869b", "#fb4934", "#7c6f64"]],
  ["tokyo-night", "Tokyo Night", ["#e0af68", "#e6bb7c", "#565f89", "#7aa2f7", "#9ece6a", "#ff9e64", "#bb9af7", "#f7768e", "#565f89"]],
  ["rose-pine", "Rosé Pine", ["#ea9d34", "#eea94d", "#9893a5", "#9ccfd8", "#56949f", "#d7827e", "#c4a7e7", "#b4637a", "#9893a5"]],
  ["vscode", "VS Code", ["#c09553", "#d0a563", "#a0a0a0", "#007acc", "#388a34", "#bf8803", "#af00db", "#cd3131", "#a0a0a0"]],
];

export const ICON_COLOR_THEMES: readonly IconColorTheme[] = THEME_ROWS.map(([id, name, values]) => ({
  id,
  name,
  colors: Object.freeze(
    Object.fromEntries(ICON_COLOR_KEYS.map((key, i) => [key, values[i]])) as unknown as IconColors,
  ),
}));

export function getIconColorTheme(id: unknown): IconColorTheme | undefined {
  return ICON_COLOR_THEMES.find((theme) => theme.id === id);
}

export const ICON_COLOR_THEME_OPTIONS: readonly { value: string; label: string }[] = ICON_COLOR_THEMES.map(
  (theme) => ({ value: theme.id, label: theme.name }),
);

/**
 * The colours of the theme with that id (the first theme for an unknown id),
 * with each colour present in the overrides laid over them. Always a new object.
 */
export function resolveIconColors(id: unknown, overrides?: Partial<IconColors> | null): IconColors {
  const base = (getIconColorTheme(id) ?? ICON_COLOR_THEMES[0]).colors;
  const colors: IconColors = { ...base };
  if (overrides && typeof overrides === "object") {
    for (const key of ICON_COLOR_KEYS) {
      const value = overrides[key];
      if (typeof value === "string") colors[key] = value;
    }
  }
  return colors;
}
