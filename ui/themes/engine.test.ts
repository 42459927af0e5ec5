import { afterEach, describe, expect, it, vi } from "vitest";
import {
  CODE_THEME_MODULES,
  DOCUMENT_THEME_MODULES,
  FONT_OPTIONS,
  MONO_FONT_OPTIONS,
  PALETTE_FIELDS,
  THEME_STYLE_IDS,
  applyCodeTheme,
  applyDocumentTheme,
  applyDocumentThemeScope,
  buildPreviewThemeCss,
  dropPageEdgeRules,
  buildThemeCssVariables,
  buildTypographyCss,
  buildUiThemeStyle,
  getThemeStyleElement,
  resolveThemeFontUrls,
  stripDocumentThemeRules,
  type Palette,
} from "./engine";
import { ICON_COLOR_KEYS, type IconColors } from "./icons";

const palette = Object.fromEntries(PALETTE_FIELDS.map((f, i) => [f, `#0000${String(i).padStart(2, "0")}`])) as Palette;
const icons = Object.fromEntries(ICON_COLOR_KEYS.map((f, i) => [f, `#1111${String(i).padStart(2, "0")}`])) as IconColors;

describe("variable tables", () => {
  it("declares the 21 palette and 9 icon properties on :root, one per line, in order", () => {
    const css = buildThemeCssVariables(palette, icons);
    const lines = css.split("\n");
    expect(lines[0]).toBe(":root {");
    expect(lines.at(-1)).toBe("}");
    const decls = lines.slice(1, -1).map((l) => l.trim());
    expect(decls).toEqual([
      "--theme-bg-primary: #000000;",
      "--theme-bg-secondary: #000001;",
      "--theme-bg-tertiary: #000002;",
      "--theme-bg-hover: #000003;",
      "--theme-bg-active: #000004;",
      "--theme-text-primary: #000005;",
      "--theme-text-secondary: #000006;",
      "--theme-text-muted: #000007;",
      "--theme-text-inverse: #000008;",
      "--theme-border-primary: #000009;",
      "--theme-border-secondary: #000010;",
      "--theme-accent-primary: #000011;",
      "--theme-accent-primary-hover: #000012;",
      "--theme-accent-secondary: #000013;",
      "--theme-success: #000014;",
      "--theme-warning: #000015;",
      "--theme-error: #000016;",
      "--theme-info: #000017;",
      "--theme-scrollbar-track: #000018;",
      "--theme-scrollbar-thumb: #000019;",
      "--theme-scrollbar-thumb-hover: #000020;",
      "--theme-icon-folder: #111100;",
      "--theme-icon-folder-open: #111101;",
      "--theme-icon-chevron: #111102;",
      "--theme-icon-markdown: #111103;",
      "--theme-icon-code: #111104;",
      "--theme-icon-config: #111105;",
      "--theme-icon-data: #111106;",
      "--theme-icon-image: #111107;",
      "--theme-icon-text: #111108;",
    ]);
  });

  it("appends custom CSS after a marker comment, verbatim, only when there is some", () => {
    const vars = buildThemeCssVariables(palette, icons);
    expect(buildUiThemeStyle(palette, icons, undefined)).toBe(vars);
    expect(buildUiThemeStyle(palette, icons, "")).toBe(vars);
    expect(buildUiThemeStyle(palette, icons, "a{color:red}</style>")).toBe(
      `${vars}\n/* Custom User CSS */\na{color:red}</style>`,
    );
  });

  it("writes the font properties and the root font size", () => {
    const css = buildTypographyCss({
      fontFamilyUI: "Inter, sans-serif",
      fontSizeUI: 20,
      fontFamilyDocument: "Georgia, serif",
      fontFamilyMono: "monospace",
    });
    expect(css).toMatch(/:root\s*\{[^}]*--font-ui: Inter, sans-serif;[^}]*--font-document: Georgia, serif;[^}]*--font-mono: monospace;[^}]*\}/);
    expect(css).toMatch(/html\s*\{\s*font-size: 20px;\s*\}$/);
  });
});

describe("document theme rescoping and stripping", () => {
  it.each([
    ["html body h2{color:red}", ".c h2{color:red}"],
    ["html  \n body{x:1}", ".c{x:1}"],
    ["body{x:1}", ".c {x:1}"],
    ["body {x:1}", ".c {x:1}"],
    ["html{x:1}", ".c {x:1}"],
    ["a{}\nbody{x:1}", "a{}\n.c {x:1}"],
    ["a{}body p{x:1}", "a{}body p{x:1}"],
    ["body p{x:1}", "body p{x:1}"],
    ["a{}body{x:1}", "a{}body{x:1}"],
    [".tbody{x:1}", ".tbody{x:1}"],
  ])("rescopes %j", (input, expected) => {
    expect(applyDocumentThemeScope(input, ".c")).toBe(expected);
  });

  it.each([
    ["a{color:red;background-color:#fff;margin:0}", "a{color:red;margin:0}"],
    ["a{color:red;background-color : #fff}b{x:1}", "a{color:red;}b{x:1}"],
    ["a{background:#fff url(x.png)}", "a{background:#fff url(x.png)}"],
    [".x .task-list-item-checkbox{margin:0}p{x:1}", "p{x:1}"],
    ["ul li.task-list-item{list-style: none}p{x:1}", "p{x:1}"],
    ["ul li.task-list-item {list-style:none;color:red}p{x:1}", "p{x:1}"],
    ["ul li.task-list-item{color:red}", "ul li.task-list-item{color:red}"],
    ["li.task-list-item p{list-style:none}", "li.task-list-item p{list-style:none}"],
    ["@media print{.a .task-list-item-checkbox{x:1}p{y:2}}", "@media print{p{y:2}}"],
  ])("strips %j", (input, expected) => {
    expect(stripDocumentThemeRules(input)).toBe(expected);
  });

  it.each([
    ["html body>:first-child{margin-top:0!important}html body>:last-child{margin-bottom:0!important}p{x:1}", "p{x:1}"],
    ["a{x:1}html body>:last-child{margin-bottom:0!important}p{x:1}", "a{x:1}p{x:1}"],
    ["body > :last-child {margin:0}", ""],
    ["html body blockquote>:first-child{margin-top:0}", "html body blockquote>:first-child{margin-top:0}"],
    ["html body>h1:first-child{margin-top:0}", "html body>h1:first-child{margin-top:0}"],
    ["html body>:first-child,h2{margin:0}", "html body>:first-child,h2{margin:0}"],
    ["@media print{html body>:last-child{x:1}p{y:2}}", "@media print{p{y:2}}"],
  ])("drops the page's first- and last-child rules from %j", (input, expected) => {
    expect(dropPageEdgeRules(input)).toBe(expected);
  });

  it("keeps a real theme's child rules inside blocks and none for the containers' own children", async () => {
    const out = buildPreviewThemeCss(await DOCUMENT_THEME_MODULES["../../styles/preview/github-light.css"]());
    expect(out).not.toMatch(/(\.themed-content|\.markdown-preview)\s*>\s*:(first|last)-child/);
    expect(out).toContain(".markdown-preview blockquote>:last-child{margin-bottom:0}");
    expect(out).toContain(".themed-content blockquote>:first-child{margin-top:0}");
  });

  it("joins the two scoped copies with two line breaks", () => {
    expect(buildPreviewThemeCss("")).toBe("\n\n");
    expect(buildPreviewThemeCss("html body h2{color:red;background-color:#000}")).toBe(
      ".themed-content h2{color:red;}\n\n.markdown-preview h2{color:red;}",
    );
  });
});

describe("theme stylesheet tables", () => {
  const docNames = [
    "atom-dark", "atom-light", "atom-material", "github-dark", "github-light", "monokai", "one-dark",
    "one-light", "solarized-dark", "solarized-light", "medium", "newsprint", "night", "gothic", "vue",
    "github", "none",
  ];
  const codeNames = [
    "atom-dark", "atom-material", "one-dark", "atom-light", "one-light", "vue", "coy", "darcula", "dark",
    "default", "funky", "github-dark", "github", "hopscotch", "monokai", "okaidia", "xonokai",
    "pen-paper-coffee", "pojoaque", "solarized-dark", "solarized-light", "twilight", "vs",
  ];

  it("holds exactly the named document and code themes", () => {
    expect(Object.keys(DOCUMENT_THEME_MODULES).sort()).toEqual(docNames.map((n) => `../../styles/preview/${n}.css`).sort());
    expect(Object.keys(CODE_THEME_MODULES).sort()).toEqual(codeNames.map((n) => `highlight.js/styles/${n}.css`).sort());
  });

  it("ships real, self-contained stylesheets", async () => {
    for (const name of docNames) {
      const css = await DOCUMENT_THEME_MODULES[`../../styles/preview/${name}.css`]();
      if (name === "github" || name === "none") {
        expect(css.trim()).toBe("");
        continue;
      }
      expect(css.trimEnd().includes("\n"), `${name} is one line`).toBe(false);
      expect(css).not.toMatch(/https?:/);
      expect(resolveThemeFontUrls(css)).not.toContain("zunta-font:");
    }
    for (const name of codeNames) {
      const css = await CODE_THEME_MODULES[`highlight.js/styles/${name}.css`]();
      expect(css, name).toContain(".hljs");
      expect(css).not.toMatch(/url\(\s*['"]?https?:/);
    }
  });

  it("fully rescopes the shared-layout sheets and keeps the colours of the sheet", async () => {
    const css = await DOCUMENT_THEME_MODULES["../../styles/preview/one-dark.css"]();
    const out = buildPreviewThemeCss(css);
    expect(out).not.toMatch(/\bbody\b|\bhtml\b/);
    expect(out).not.toContain("background-color");
    expect(out).not.toContain("task-list-item");
    expect(out).toContain(".themed-content a{color:#56b6c2");
    expect(out).toContain(".markdown-preview a{color:#56b6c2");
  });

  it("gives the web-font themes their families and weights from local files", async () => {
    const gothic = resolveThemeFontUrls(await DOCUMENT_THEME_MODULES["../../styles/preview/gothic.css"]());
    const faces = gothic.match(/@font-face\{[^}]*\}/g) ?? [];
    expect(faces).toHaveLength(4);
    expect(faces.every((f) => f.includes('font-family:"Raleway"'))).toBe(true);
    expect(faces.map((f) => /font-weight:(\d+)/.exec(f)?.[1]).sort()).toEqual(["400", "400", "700", "700"]);
    // Nothing is rescoped: the sheet does not start with a bare body rule.
    expect(buildPreviewThemeCss(gothic)).not.toContain(".themed-content");
    const vue = resolveThemeFontUrls(await DOCUMENT_THEME_MODULES["../../styles/preview/vue.css"]());
    expect(vue.match(/font-family:"Roboto Mono";font-style:normal;font-weight:400/g)).toHaveLength(1);
    expect(vue.match(/font-family:"Source Sans Pro";font-style:normal;font-weight:(300|400|600)/g)).toHaveLength(3);
  });

  it("lists the font choices", () => {
    expect(FONT_OPTIONS).toHaveLength(16);
    expect(MONO_FONT_OPTIONS).toHaveLength(12);
    expect(FONT_OPTIONS[0].value).toBe("Inter, system-ui, -apple-system, sans-serif");
    expect(MONO_FONT_OPTIONS[0].value).toBe("ui-monospace, SFMono-Regular, 'SF Mono', Menlo, Consolas, monospace");
    expect(FONT_OPTIONS.at(-1)).toEqual({ id: "custom", label: "Custom...", value: "" });
  });
});

describe("style elements", () => {
  afterEach(() => {
    for (const id of THEME_STYLE_IDS) document.getElementById(id)?.remove();
    vi.restoreAllMocks();
  });

  it("keeps the four elements in their order whatever order they are asked for", () => {
    const link = document.createElement("link");
    link.rel = "stylesheet";
    document.head.appendChild(link);
    getThemeStyleElement("code-theme-style");
    getThemeStyleElement("typography-variables");
    getThemeStyleElement("preview-theme-style");
    getThemeStyleElement("ui-theme-variables");
    const ids = [...document.head.children].map((el) => el.id || el.tagName.toLowerCase());
    expect(ids.slice(ids.indexOf("link"))).toEqual(["link", ...THEME_STYLE_IDS]);
    link.remove();
  });

  it("writes only the last requested document theme when loads overlap", async () => {
    let releaseSlow!: (css: string) => void;
    DOCUMENT_THEME_MODULES["../../styles/preview/slow-test.css"] = () => new Promise((r) => (releaseSlow = r));
    DOCUMENT_THEME_MODULES["../../styles/preview/fast-test.css"] = async () => "html body p{color:blue}";
    try {
      const slow = applyDocumentTheme("slow-test");
      await applyDocumentTheme("fast-test");
      releaseSlow("html body p{color:red}");
      await slow;
      const text = document.getElementById("preview-theme-style")?.textContent;
      expect(text).toBe(".themed-content p{color:blue}\n\n.markdown-preview p{color:blue}");
      // An unknown name keeps the text, and outdates nothing that is written already.
      await applyDocumentTheme("no-such-theme");
      expect(document.getElementById("preview-theme-style")?.textContent).toBe(text);
    } finally {
      delete DOCUMENT_THEME_MODULES["../../styles/preview/slow-test.css"];
      delete DOCUMENT_THEME_MODULES["../../styles/preview/fast-test.css"];
    }
  });

  it("logs a failed load and keeps the previous text", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    await applyCodeTheme("monokai");
    const before = document.getElementById("code-theme-style")?.textContent;
    expect(before).toContain(".hljs");
    CODE_THEME_MODULES["highlight.js/styles/broken-test.css"] = () => Promise.reject(new Error("gone"));
    try {
      await applyCodeTheme("broken-test");
    } finally {
      delete CODE_THEME_MODULES["highlight.js/styles/broken-test.css"];
    }
    expect(errors).toHaveBeenCalledWith("Failed to load code theme:", expect.any(Error));
    expect(document.getElementById("code-theme-style")?.textContent).toBe(before);
  });
});
