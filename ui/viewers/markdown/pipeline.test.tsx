import { describe, expect, it } from "vitest";
import { renderToStaticMarkup } from "react-dom/server";
import Markdown from "react-markdown";
import { markdownSource, REHYPE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";

function render(markdown: string): HTMLElement {
  const html = renderToStaticMarkup(
    <Markdown remarkPlugins={REMARK_PLUGINS} rehypePlugins={REHYPE_PLUGINS} remarkRehypeOptions={REMARK_REHYPE_OPTIONS}>
      {markdownSource(markdown)}
    </Markdown>,
  );
  const root = document.createElement("div");
  root.innerHTML = html;
  return root;
}

const headingIds = (root: HTMLElement) => [...root.querySelectorAll("h1,h2,h3,h4,h5,h6")].map((h) => h.id);

describe("heading ids", () => {
  it.each([
    ["## Intro {#start}", ["start"]],
    ["# Intro\n\n# Intro", ["intro", "intro-1"]],
    ["# Introducción", ["introducción"]],
    ["Setext\n======\n\n# Setext", ["setext", "setext-1"]],
    ['<h2>Raw</h2>\n\n# Raw', ["raw", "raw-1"]],
    ['<h2 id="kept">Raw</h2>', ["kept"]],
    ["## Energy $E=mc^2$", [expect.stringMatching(/^energy-/)]],
    ['[block:api-header]{"title":"Users"}[/block]', ["users"]],
    ["# A {#} B", ["a--b"]],
  ] as Array<[string, unknown[]]>)("%j", (markdown, ids) => {
    expect(headingIds(render(markdown))).toEqual(ids);
  });

  it("trims the text before a marker, shows later markers bare and drops markers elsewhere", () => {
    const root = render("## Setup {#install} and {#more}\n\nText {#x} here *em{#y}*");
    const heading = root.querySelector("h2");
    expect(heading?.id).toBe("install");
    expect(heading?.textContent).toBe("Setup and more");
    expect(root.querySelector("p")?.textContent).toBe("Text  here em");
  });

  it("leaves a broken marker literal", () => {
    expect(render("# T {#a\\b}").querySelector("h1")?.textContent).toBe("T {#a\\b}");
  });
});

describe("markdown extensions", () => {
  it("renders footnotes with unprefixed-by-sanitiser ids", () => {
    const root = render("Text[^1]\n\n[^1]: Note");
    expect(root.querySelector("li[id]")?.id).toBe("user-content-fn-1");
    expect(root.querySelector("a[data-footnote-ref]")?.getAttribute("href")).toBe("#user-content-fn-1");
    expect(root.querySelector("#footnote-label")?.textContent).toBe("Footnotes");
  });

  it("renders math with KaTeX, also fenced math blocks", () => {
    const root = render("Inline $a^2$\n\n$$\nb\n$$\n\n```math\nc\n```");
    expect(root.querySelectorAll(".katex").length).toBe(3);
    expect(root.querySelectorAll(".katex-display").length).toBe(2);
  });

  it("renders an unparseable formula without failing the document", () => {
    const root = render("$\\frac{$ and more");
    expect(root.textContent).toContain("and more");
  });

  it("turns abbreviations into abbr elements only at word boundaries", () => {
    const root = render("HTML and XHTML and HTML5 HTML.\n\n*[HTML]: Hyper Text Markup Language");
    const abbrs = [...root.querySelectorAll("abbr")];
    expect(abbrs.map((a) => [a.textContent, a.getAttribute("title")])).toEqual([
      ["HTML", "Hyper Text Markup Language"],
      ["HTML", "Hyper Text Markup Language"],
    ]);
    expect(root.textContent).not.toContain("*[HTML]");
  });

  it("renders definition lists, emoji, task lists and tables", () => {
    const root = render("Term\n: Definition\n\n:tada: :nope:\n\n- [x] done\n- [ ] open\n\n| a |\n|---|\n| x\\|y |");
    expect(root.querySelector("dl dt")?.textContent).toBe("Term");
    expect(root.querySelector("dl dd")?.textContent?.trim()).toBe("Definition");
    expect(root.textContent).toContain("🎉 :nope:");
    const boxes = [...root.querySelectorAll<HTMLInputElement>("input[type=checkbox]")];
    expect(boxes.map((b) => [b.checked, b.disabled])).toEqual([[true, true], [false, true]]);
    expect(root.querySelector("td")?.textContent).toBe("x|y");
  });

  it("colours code blocks that name a known language only", () => {
    const root = render("```js\nconst a = 1;\n```\n\n```\nplain\n```\n\n```nosuchlang\nx\n```");
    const codes = [...root.querySelectorAll("pre code")];
    expect(codes[0].classList.contains("hljs")).toBe(true);
    expect(codes[0].querySelector(".hljs-keyword")).not.toBeNull();
    expect(codes[1].classList.contains("hljs")).toBe(false);
    expect(codes[2].classList.contains("hljs")).toBe(true);
    expect(codes[2].children.length).toBe(0);
  });
});

describe("alerts", () => {
  it.each([
    ["> [!note]\n> Body", "note", "Note"],
    ["> [!WARNING]\n> Careful", "warning", "Warning"],
    ["> [!Tip]\n> x", "tip", "Tip"],
    ["> [!IMPORTANT]\n> x", "important", "Important"],
    ["> [!CAUTION]\n> x", "caution", "Caution"],
  ])("%j is a %s alert", (markdown, kind, title) => {
    const root = render(markdown);
    const alert = root.querySelector(`.markdown-alert.markdown-alert-${kind}`);
    expect(alert).not.toBeNull();
    expect(alert?.querySelector(".markdown-alert-title")?.textContent).toBe(title);
    expect(alert?.querySelector(".markdown-alert-title svg path")).not.toBeNull();
  });

  it.each([
    ["a marker with text on the same line", "> [!NOTE] text"],
    ["a marker with nothing after it", "> [!NOTE]"],
    ["a raw HTML quote", "<blockquote>\n\n[!NOTE]\nx\n\n</blockquote>"],
  ])("leaves %s a quote", (_label, markdown) => {
    const root = render(markdown);
    expect(root.querySelector(".markdown-alert")).toBeNull();
    expect(root.querySelector("blockquote")).not.toBeNull();
  });
});

describe("raw HTML is sanitised", () => {
  it.each([
    ["<script>window.bad = 1</script>", "script"],
    ['<iframe srcdoc="<script>parent.bad()</script>"></iframe>', "iframe"],
    ['<object data="x.swf"></object><embed src="y">', "object, embed"],
    ['<meta http-equiv="refresh" content="0;url=https://example.org">', "meta"],
    ['<base href="https://example.org/">', "base"],
    ['<link rel="stylesheet" href="https://example.org/x.css">', "link"],
    ['<form action="https://example.org"><input type="text" name="q"></form>', "form, input:not([type=checkbox])"],
    ["<style>body { display: none }</style>", "style"],
  ])("removes %s", (html, selector) => {
    const root = render(`before\n\n${html}\n\nafter`);
    expect(root.querySelector(selector)).toBeNull();
    expect(root.textContent).not.toContain("display: none");
    expect(root.textContent).not.toContain("bad");
  });

  it("drops event attributes and unsafe addresses, keeps classes, ids and styles", () => {
    const root = render(
      [
        '<div class="rdme-html" id="box" style="background: red" onclick="bad()">x</div>',
        '<a href="javascript:bad()">j</a> <a href="vbscript:x">v</a> <a href="data:text/html,x">d</a>',
        '<img src="data:text/html;base64,AAAA" alt="d"> <img src="pic.png" onerror="bad()" width="10">',
        "[md](javascript:alert(1))",
        '<a href="JavaScript:bad()">J</a> <a href=" jAvAsCrIpT:bad()">s</a> <img src="DATA:image/png;base64,AAAA">',
        '<svg><a xlink:href="javascript:bad()"><text>s</text></a></svg>',
      ].join("\n\n"),
    );
    expect(root.innerHTML).not.toMatch(/onclick|onerror|javascript:|vbscript:|data:text/i);
    const box = root.querySelector("#box");
    expect(box?.className).toBe("rdme-html");
    expect(box?.getAttribute("style")).toContain("background");
    expect(root.querySelector('img[src="pic.png"]')?.getAttribute("width")).toBe("10");
  });

  it("compares schemes without regard to case", () => {
    const root = render('<MAILTO:FOO@BAR.BAZ> <a href="HTTPS://example.org/">w</a> <a href="Mailto:x@y.z">m</a> <a href="a/b:c">rel</a>');
    expect([...root.querySelectorAll("a")].map((a) => a.getAttribute("href"))).toEqual([
      "MAILTO:FOO@BAR.BAZ",
      "HTTPS://example.org/",
      "Mailto:x@y.z",
      "a/b:c",
    ]);
  });

  it("keeps the blank lines a code block begins with", () => {
    expect(render("```\n\n  \nfoo\n```").querySelector("pre code")?.textContent).toBe("\n  \nfoo\n");
    expect(render("```js\n\nlet a;\n```").querySelector("pre code")?.textContent).toBe("\nlet a;\n");
    expect(render("~~~\nfirst\n~~~").querySelector("pre code")?.textContent).toBe("first\n");
  });

  it("keeps what documents rely on", () => {
    const root = render(
      '<details open><summary>More</summary>Hidden</details>\n\n<figure class="rdme-image"><img src="a.png" alt="A"><figcaption>Cap</figcaption></figure>\n\n<abbr title="Title">T</abbr>\n\n<dl><dt>a</dt><dd>b</dd></dl>',
    );
    expect(root.querySelector("details[open] summary")?.textContent).toBe("More");
    expect(root.querySelector("figure.rdme-image figcaption")?.textContent).toBe("Cap");
    expect(root.querySelector("abbr")?.getAttribute("title")).toBe("Title");
    expect(root.querySelector("dl dd")?.textContent).toBe("b");
  });

  it("keeps relative image addresses as written", () => {
    expect(render("![a](img/pic.png)").querySelector("img")?.getAttribute("src")).toBe("img/pic.png");
  });
});
