// Read-only look-ups over the built-in theme bundles. Look-ups compare
// exactly and never substitute a bundle: callers decide what a miss means.

import { THEME_BUNDLES, type ThemeBundle } from "./bundles";

export { DEFAULT_DARK_THEME_ID, DEFAULT_LIGHT_THEME_ID } from "./bundles";
export type { ThemeBundle, ThemeMode, UiTheme } from "./bundles";

export interface ThemeRegistry {
  readonly bundles: readonly ThemeBundle[];
  getByMode(mode: string): ThemeBundle[];
  getById(id: string): ThemeBundle | undefined;
}

export const themeRegistry: ThemeRegistry = {
  bundles: THEME_BUNDLES,
  getByMode: (mode) => THEME_BUNDLES.filter((bundle) => bundle.mode === mode),
  getById: (id) => THEME_BUNDLES.find((bundle) => bundle.id === id),
};
