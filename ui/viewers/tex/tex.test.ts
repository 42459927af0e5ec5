import katex from "katex";
import { describe, expect, it, vi } from "vitest";
import { blockSource, parseTexDocument, renderTexMath, renderTexParagraphs, writeTexEdit, serializeTexBlocks } from "./tex";
import type { TexBlock } from "./tex";

const shape = ({ type, content, level, command, starred }: TexBlock) =>
  Object.fromEntries(Object.entries({ type, content, level, command, starred }).filter(([, value]) => value !== undefined));

describe("parseTexDocument", () => {
  it.each<[string, string, object[]]>([
    [
      "sectioning levels",
      "\\part{P}\n\\chapter{C}\n\\section{S}\n\\subsection{Ss}\n\\subsubsection{Sss}",
      [0, 1, 2, 3, 4].map((level, n) => ({ type: "heading", level, content: ["P", "C", "S", "Ss", "Sss"][n] })),
    ],
    ["a starred section", "\\section*{Intro} trailing", [{ type: "heading", level: 2, content: "Intro", starred: true }]],
    ["a section with an optional argument gives no block", "\\section[Short]{Long title}\nbody", [{ type: "text", content: "body" }]],
    ["the title keeps inner braces", "\\title{A {very} long title}", [{ type: "heading", level: 0, content: "A {very} long title", command: "\\title" }]],
    ["the author", "\\author{Ada {L.}}\n\\author[1]{Not shown}", [{ type: "text", content: "Ada {L.}", command: "\\author" }]],
    [
      "preamble lines are command blocks",
      "\\documentclass{article}\n  \\usepackage{amsmath}\n\\includegraphics{a.png}\n\\begin{document}\nHello\n\\end{document}",
      [
        { type: "command", content: "\\documentclass{article}" },
        { type: "command", content: "\\usepackage{amsmath}" },
        { type: "command", content: "\\includegraphics{a.png}" },
        { type: "command", content: "\\begin{document}" },
        { type: "text", content: "Hello" },
        { type: "command", content: "\\end{document}" },
      ],
    ],
    [
      "three kinds of display formula",
      "$$a+b$$\n\\[\n  c\n\\]\n\\begin{align*}x&=1\\\\y&=2\\end{align*}",
      [
        { type: "math-block", content: "a+b" },
        { type: "math-block", content: "c" },
        { type: "math-block", content: "\\begin{aligned}x&=1\\\\y&=2\\end{aligned}" },
      ],
    ],
    [
      "display environments map to what KaTeX knows",
      "\\begin{equation*}e\\end{equation*}\\begin{gather}g\\end{gather}\\begin{multline}m\\end{multline}\\begin{eqnarray}q\\end{eqnarray}",
      [
        { type: "math-block", content: "\\begin{equation}e\\end{equation}" },
        { type: "math-block", content: "\\begin{gathered}g\\end{gathered}" },
        { type: "math-block", content: "\\begin{multline}m\\end{multline}" },
        { type: "math-block", content: "\\begin{aligned}q\\end{aligned}" },
      ],
    ],
    ["a formula inside another is part of it", "\\[\\begin{equation}x\\end{equation}\\]", [{ type: "math-block", content: "\\begin{equation}x\\end{equation}" }]],
    ["a line break with extra space is not a formula", "one\\\\[2pt] two\n\\[x\\]", [{ type: "text", content: "one\\\\[2pt] two" }, { type: "math-block", content: "x" }]],
    [
      "text around a formula on one line",
      "before \\[x\\] after",
      [
        { type: "text", content: "before" },
        { type: "math-block", content: "x" },
        { type: "text", content: "after" },
      ],
    ],
    ["an escaped percent sign is text, the comment after it is not", "50\\% done % hidden\nnext", [{ type: "text", content: "50\\% done \nnext" }]],
    ["comments in a CR LF file", "\\section{A} % one\r\nText % two\r\n% three\r\n", [{ type: "heading", level: 2, content: "A" }, { type: "text", content: "Text" }]],
    ["a formula in a comment is not read", "% \\[x\\]\ntext", [{ type: "text", content: "text" }]],
    [
      "blank lines stay in one paragraph block until a command",
      "one\n\ntwo\n\\section{S}\nthree",
      [{ type: "text", content: "one\n\ntwo" }, { type: "heading", level: 2, content: "S" }, { type: "text", content: "three" }],
    ],
  ])("%s", (_name, source, expected) => {
    expect(parseTexDocument(source).map(shape)).toEqual(expected);
  });

  it("remembers each block's stretch of the source, a paragraph's trailing comment included", () => {
    const source = "% head\n\\section{Intro} % note\nFirst line % why\nsecond\n\n$$ x $$ % after\n";
    expect(parseTexDocument(source).map((block) => blockSource(source, block))).toEqual(["\\section{Intro}", "First line % why\nsecond", "$$ x $$"]);
  });
});

describe("writing an edited block back", () => {
  it.each<[string, string, number, string, string]>([
    ["a heading, with what follows it on its line", "% top\n\\section{Intro} % keep\nText", 0, "Start", "% top\n\\section{Start} % keep\nText"],
    ["a starred heading stays unnumbered", "\\subsection*{Intro}\n", 0, "Begin", "\\subsection*{Begin}\n"],
    ["a section the viewer does not show", "\\section[Short]{Long}\n\\section{A}\n", 0, "B", "\\section[Short]{Long}\n\\section{B}\n"],
    ["the title", "\\title{A {very} long title}\n\\author{Me}", 0, "Short", "\\title{Short}\n\\author{Me}"],
    ["a bracketed formula keeps its layout", "a\n\\[\n  x^2\n\\]\nb", 1, "y^2", "a\n\\[\n  y^2\n\\]\nb"],
    ["a dollar formula keeps its dollars", "$$x$$ % c", 0, "z", "$$z$$ % c"],
    ["an align* formula keeps its environment", "\\begin{align*}a&=b\\end{align*}", 0, "\\begin{aligned}a&=c\\end{aligned}", "\\begin{align*}a&=c\\end{align*}"],
    ["a formula without the shown wrapper goes into the environment", "\\begin{equation}x\\end{equation}", 0, "x=1", "\\begin{equation}x=1\\end{equation}"],
    ["an unchanged formula keeps the comments inside it", "\\[ x % why\n + y \\]", 0, "x \n + y", "\\[ x % why\n + y \\]"],
    ["a paragraph as typed, comments included", "Para % note\nline two\n\n\\section{X}", 0, "New % kept\ntext", "New % kept\ntext\n\n\\section{X}"],
    ["a paragraph in a CR LF file keeps its line ends", "\\section{A}\r\nText % c\r\nmore\r\n", 1, "Other\nwords", "\\section{A}\r\nOther\r\nwords\r\n"],
    ["a formula in a CR LF file keeps its line ends", "\\[\r\na\r\n\\]\r\n", 0, "b \\\\\nc", "\\[\r\nb \\\\\r\nc\r\n\\]\r\n"],
    ["a paragraph beside a formula on its line", "see \\[x\\] then % c\nend", 2, "now", "see \\[x\\] now"],
  ])("%s", (_name, source, index, value, expected) => {
    const block = parseTexDocument(source)[index];
    expect(writeTexEdit(source, block, value)).toBe(expected);
  });

  it("leaves the source unchanged when a field is left as it was", () => {
    const source = "\\documentclass{article}\n\\title{T}\n\\section*{S} x\n\\[\n  a \\\\ % c\n  b\n\\]\n\\begin{align}p\\end{align}\nText % c\r\n";
    for (const block of parseTexDocument(source)) {
      const value = block.type === "text" ? blockSource(source, block) : block.content;
      if (block.type !== "command") expect(writeTexEdit(source, block, value)).toBe(source);
    }
  });
});

describe("serializeTexBlocks", () => {
  const block = (fields: Partial<TexBlock>) => ({ type: "heading", content: "x", start: 0, end: 0, ...fields }) as TexBlock;
  it.each<[Partial<TexBlock>, string]>([
    [{ level: 3 }, "\\subsection{x}"],
    [{}, "\\section{x}"],
    [{ level: 9 }, "\\subsubsection{x}"],
    [{ level: 0, command: "\\title" }, "\\title{x}"],
    [{ type: "math-block" }, "\\[\nx\n\\]"],
    [{ type: "text", command: "\\author" }, "\\author{x}"],
    [{ type: "text" }, "x"],
    [{ type: "command", content: "\\usepackage{a}" }, "\\usepackage{a}"],
  ])("%j", (fields, text) => {
    expect(serializeTexBlocks(block(fields))).toBe(text);
  });
});

const html = (fragment: string) => {
  const box = document.createElement("div");
  box.innerHTML = fragment;
  return box;
};

describe("renderTexParagraphs", () => {
  it.each([
    ["\\textbf{b} \\textit{i} \\emph{e} \\texttt{t} \\underline{u}", ["<strong>b</strong> <em>i</em> <em>e</em> <code>t</code> <u>u</u>"]],
    ["\\textbf{a {b} c}", ["<strong>a {b} c</strong>"]],
    ["a\\\\b\\newline c", ["a<br>b<br> c"]],
    ["\\noindent  Start", ["Start"]],
    ["See \\ref{fig:a}\\label{x} and \\cite{knuth84,lamport}", ["See [ref] and [knuth84,lamport]"]],
    ["a~b --- c -- d", ["a&nbsp;b — c – d"]],
    ["<b>&</b> <img src=x onerror=alert(1)>", ["&lt;b&gt;&amp;&lt;/b&gt; &lt;img src=x onerror=alert(1)&gt;"]],
    ["one\n  \ntwo\nlines\r\n\r\nthree", ["one", "two lines", "three"]],
    ["costs \\$5 or \\$6", ["costs \\$5 or \\$6"]],
  ])("%j", (text, paragraphs) => {
    expect(renderTexParagraphs(text)).toEqual(paragraphs);
  });

  it("typesets inline formulas in place and leaves their source alone", () => {
    const [paragraph] = renderTexParagraphs("Cost is $x^2$ dollars, \\textbf{bold $a<b$}, and $a\n\nb$ too");
    const box = html(paragraph);
    expect(box.querySelectorAll(".katex").length).toBe(3);
    expect(box.querySelector(".katex-display")).toBeNull();
    expect(box.querySelector("strong .katex annotation")?.textContent).toBe("a<b");
    expect(box.textContent).toMatch(/^Cost is .* dollars, /);
    expect(box.textContent).not.toContain("$");
  });

  it("shows a malformed formula as its source in KaTeX's error colour, the rest unharmed", () => {
    const [paragraph] = renderTexParagraphs("ok $\\frac{1$ and \\textbf{on}");
    const box = html(paragraph);
    expect(box.querySelector(".katex-error")?.textContent).toBe("\\frac{1");
    expect(box.querySelector("strong")?.textContent).toBe("on");
  });
});

describe("renderTexMath", () => {
  it("renders display formulas trimmed, and refuses the trusted-input commands", () => {
    const box = html(renderTexMath("  \\begin{aligned}a&=b\\end{aligned} ", true));
    expect(box.querySelector(".katex-display annotation")?.textContent).toBe("\\begin{aligned}a&=b\\end{aligned}");
    const link = html(renderTexMath("\\href{javascript:alert(1)}{x} \\includegraphics{http://127.0.0.1/a.png}", true));
    expect(link.querySelector("a, img")).toBeNull();
    // Shown as the command's name in the error colour.
    expect(link.querySelector(".katex-html")?.textContent).toContain("\\href");
    expect(link.querySelector(".katex-html [style*='#cc0000']")).not.toBeNull();
  });

  it("falls back to the escaped formula in a code element when KaTeX itself fails", () => {
    const spy = vi.spyOn(katex, "renderToString").mockImplementationOnce(() => {
      throw new Error("broken");
    });
    expect(renderTexMath("a<b fails", false)).toBe("<code>a&lt;b fails</code>");
    spy.mockRestore();
  });
});
