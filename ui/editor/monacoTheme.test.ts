import { describe, expect, it } from "vitest";
import { getMonacoThemeId, registerMonacoTheme, type ThemeData } from "./monacoTheme";
import { DEFAULT_DARK_THEME_ID, DEFAULT_LIGHT_THEME_ID, themeRegistry } from "../themes/registry";

function define(themeId: string, dark: boolean) {
  const palette = themeRegistry.getById(themeId)!.uiTheme;
  const calls: Array<[string, ThemeData]> = [];
  registerMonacoTheme({ defineTheme: (id, data) => calls.push([id, data]) }, palette, dark);
  return { palette, calls };
}

describe("editor theme", () => {
  it("is one theme id, defined once per call", () => {
    const { calls } = define(DEFAULT_DARK_THEME_ID, true);
    expect(getMonacoThemeId()).toBe("zunta-app");
    expect(calls.map(([id]) => id)).toEqual(["zunta-app"]);
  });

  it.each([
    ["dark", DEFAULT_DARK_THEME_ID, true, "vs-dark"],
    ["light", DEFAULT_LIGHT_THEME_ID, false, "vs"],
  ])("takes its colours from the %s palette and inherits the base tokens", (_mode, id, dark, base) => {
    const { palette, calls } = define(id, dark);
    const [, data] = calls[0];
    expect(data.base).toBe(base);
    expect(data.inherit).toBe(true);
    expect(data.rules).toEqual([]);
    expect(data.colors).toEqual({
      "editor.background": palette.bgPrimary,
      "editor.foreground": palette.textPrimary,
      "editorCursor.foreground": palette.accentPrimary,
      "editor.selectionBackground": palette.bgActive,
      "editor.inactiveSelectionBackground": palette.bgTertiary,
      "editorLineNumber.foreground": palette.textMuted,
      "editorLineNumber.activeForeground": palette.textSecondary,
      "editorIndentGuide.background": palette.borderSecondary,
      "editorIndentGuide.activeBackground": palette.borderPrimary,
      "scrollbarSlider.background": palette.scrollbarThumb,
      "scrollbarSlider.hoverBackground": palette.scrollbarThumbHover,
      "scrollbarSlider.activeBackground": palette.scrollbarThumbHover,
    });
  });

  it("gives the editor only colours it can parse (it paints anything but hex, with optional alpha, red)", () => {
    for (const id of themeRegistry.bundles.map((b) => b.id)) {
      const { calls } = define(id, false);
      for (const value of Object.values(calls[0][1].colors)) expect(value, id).toMatch(/^#([0-9a-f]{6}|[0-9a-f]{8})$/i);
    }
  });
});
