import { render } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it } from "vitest";
import {
  DEFAULT_ICON_STYLE_PACK,
  getIconColorTheme,
  getIconStylePack,
  ICON_COLOR_THEME_OPTIONS,
  ICON_COLOR_THEMES,
  ICON_STYLE_PACK_OPTIONS,
  ICON_STYLE_PACKS,
  resolveIconColors,
} from "./icons";
import { themeRegistry } from "./registry";

const GLYPHS = ["folder", "folderOpen", "file", "chevron", "archive", "archiveOpen"] as const;

describe("icon style packs", () => {
  it("offers the five packs in order", () => {
    expect(ICON_STYLE_PACK_OPTIONS).toEqual([
      { value: "classic", label: "Classic" },
      { value: "material", label: "Material" },
      { value: "vscode", label: "VSCode" },
      { value: "minimal", label: "Minimal" },
      { value: "outlined", label: "Outlined" },
    ]);
    expect(DEFAULT_ICON_STYLE_PACK).toBe("classic");
  });

  it.each([["Classic"], [""], [undefined], [42], ["unknown"]])("answers the classic pack for %j", (id) => {
    expect(getIconStylePack(id).id).toBe("classic");
  });

  it("answers the pack of a known id", () => {
    expect(getIconStylePack("vscode").name).toBe("VSCode");
  });

  it("draws each glyph in the current colour, with the caller's class and style", () => {
    const drawings = new Set<string>();
    for (const pack of ICON_STYLE_PACKS) {
      for (const name of GLYPHS) {
        const { container, unmount } = render(createElement(pack[name], { className: "w-4 h-4", style: { color: "red" } }));
        const svg = container.querySelector("svg")!;
        expect(svg.getAttribute("class")).toBe("w-4 h-4");
        expect(svg.style.color).toBe("red");
        expect(svg.getAttribute("viewBox")).toBe(pack.id === "vscode" ? "0 0 16 16" : "0 0 24 24");
        expect(svg.innerHTML).toContain("currentColor");
        drawings.add(svg.innerHTML);
        unmount();
      }
    }
    // Every pack draws its own shapes; only the outlined chevron is the classic one.
    expect(drawings.size).toBe(ICON_STYLE_PACKS.length * GLYPHS.length - 1);
  });

  it("marks archives over the folder", () => {
    const { container } = render(createElement(getIconStylePack("classic").archive));
    expect(container.querySelector("rect")?.getAttribute("y")).toBe("11");
    const { container: minimal } = render(createElement(getIconStylePack("minimal").archiveOpen));
    expect(minimal.querySelector("line")?.getAttribute("stroke-dasharray")).toBe("3 2");
  });
});

describe("icon colour themes", () => {
  it("has fifteen themes, the first being the fallback", () => {
    expect(ICON_COLOR_THEMES).toHaveLength(15);
    expect(ICON_COLOR_THEME_OPTIONS[0]).toEqual({ value: "github-dark", label: "GitHub Dark" });
    expect(getIconColorTheme("rose-pine")?.name).toBe("Rosé Pine");
    expect(getIconColorTheme("nord-dark")).toBeUndefined();
  });

  it("gives chevrons and plain text one colour in every theme", () => {
    for (const theme of ICON_COLOR_THEMES) expect(theme.colors.chevron, theme.id).toBe(theme.colors.text);
  });

  it("every bundle names an existing icon colour theme", () => {
    for (const bundle of themeRegistry.bundles) expect(getIconColorTheme(bundle.iconColorTheme), bundle.id).toBeDefined();
  });

  it("resolves an unknown id, such as a bundle id, to the first theme's colours", () => {
    expect(resolveIconColors("nord-dark")).toEqual(ICON_COLOR_THEMES[0].colors);
  });

  it("lays overrides over a copy and leaves the table unchanged", () => {
    const before = { ...getIconColorTheme("dracula")!.colors };
    const colors = resolveIconColors("dracula", { folder: "#ff0000" });
    expect(colors).toEqual({ ...before, folder: "#ff0000" });
    expect(getIconColorTheme("dracula")!.colors).toEqual(before);
    expect(resolveIconColors("dracula", {})).toEqual(before);
    expect(resolveIconColors("dracula", {})).not.toBe(getIconColorTheme("dracula")!.colors);
  });
});
