import { describe, expect, it } from "vitest";
import { themeRegistry, DEFAULT_DARK_THEME_ID, DEFAULT_LIGHT_THEME_ID, type UiTheme } from "./registry";

const HEX = /^#[0-9a-f]{6}([0-9a-f]{2})?$/;

function luminance(hex: string): number {
  const [r, g, b] = [1, 3, 5].map((i) => {
    const c = parseInt(hex.slice(i, i + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: string, b: string): number {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

describe("theme registry", () => {
  it("lists nineteen bundles, ten dark then nine light", () => {
    expect(themeRegistry.bundles).toHaveLength(19);
    const dark = themeRegistry.getByMode("dark");
    const light = themeRegistry.getByMode("light");
    expect(dark.map((b) => b.id)).toEqual([
      "vscode-dark", "github-dark", "atom-dark", "solarized-dark", "monokai",
      "dracula", "nord-dark", "catppuccin-mocha", "gruvbox-dark", "tokyo-night-dark",
    ]);
    expect(light.map((b) => b.id)).toEqual([
      "vscode-light", "github-light", "atom-light", "solarized-light", "nord-light",
      "catppuccin-latte", "gruvbox-light", "tokyo-night-light", "rose-pine-dawn",
    ]);
    expect(themeRegistry.bundles).toEqual([...dark, ...light]);
    expect(themeRegistry.getByMode("Dark")).toEqual([]);
    expect(themeRegistry.getByMode("system")).toEqual([]);
  });

  it("finds bundles by exact id only", () => {
    expect(themeRegistry.getById(DEFAULT_DARK_THEME_ID)?.name).toBe("VS Code Dark");
    expect(themeRegistry.getById(DEFAULT_LIGHT_THEME_ID)?.mode).toBe("light");
    expect(themeRegistry.getById("nord")).toBeUndefined();
    expect(themeRegistry.getById("Monokai")).toBeUndefined();
    expect(themeRegistry.getById("rose-pine-dawn")?.name).toBe("Rosé Pine Dawn");
    // The registry does not check a bundle against the slot it is used in.
    expect(themeRegistry.getById("github-light")?.mode).toBe("light");
  });

  it("keeps the separate name spaces apart", () => {
    expect(themeRegistry.getById("atom-dark")?.documentTheme).toBe("one-dark");
    expect(themeRegistry.getById("dracula")?.documentTheme).toBe("atom-dark");
    expect(themeRegistry.getById("nord-dark")?.iconColorTheme).toBe("nord");
  });

  it("uses the dark diagram theme for dark bundles, default for the two first light ones and neutral for the others", () => {
    for (const b of themeRegistry.bundles) {
      const expected = b.mode === "dark" ? "dark" : ["vscode-light", "github-light"].includes(b.id) ? "default" : "neutral";
      expect(b.mermaidTheme, b.id).toBe(expected);
    }
  });

  it("the GitHub palettes are those of the page's fallback colours", () => {
    expect(themeRegistry.getById("github-light")?.uiTheme).toMatchObject({ bgPrimary: "#ffffff", textPrimary: "#1f2328", bgActive: "#ddf4ff" });
    expect(themeRegistry.getById("github-dark")?.uiTheme).toMatchObject({ bgPrimary: "#0d1117", accentSecondary: "#238636" });
  });

  describe.each(themeRegistry.bundles.map((b) => [b.id, b] as const))("bundle %s", (_id, bundle) => {
    const p: UiTheme = bundle.uiTheme;

    it("has 21 colours written as hex", () => {
      expect(Object.keys(p)).toHaveLength(21);
      for (const [field, value] of Object.entries(p)) expect(value, field).toMatch(HEX);
    });

    it("has readable body text (at least 4.5:1 on its background)", () => {
      expect(contrast(p.textPrimary, p.bgPrimary)).toBeGreaterThanOrEqual(4.5);
    });

    it("follows the rules of the palettes", () => {
      const alpha = bundle.mode === "dark" ? "33" : "1a";
      const exceptions: Record<string, string> = { "github-dark": "#388bfd26", "github-light": "#ddf4ff", "solarized-light": "#b5890033" };
      expect(p.bgActive).toBe(exceptions[bundle.id] ?? p.accentPrimary + alpha);
      if (bundle.id !== "github-dark") expect(p.accentSecondary).toBe(p.success);
      expect(p.scrollbarTrack).toBe(bundle.id === "vscode-dark" ? p.bgPrimary : p.bgSecondary);
      const inverse: Record<string, string> = {
        "vscode-dark": "#ffffff", "github-dark": "#ffffff", "atom-dark": "#ffffff", "vscode-light": "#ffffff",
        "github-light": "#ffffff", "atom-light": "#ffffff", "solarized-dark": "#fdf6e3", "solarized-light": "#002b36",
        "tokyo-night-dark": "#1f2335",
      };
      expect(p.textInverse).toBe(inverse[bundle.id] ?? p.bgPrimary);
    });
  });
});
