import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { toHtml } from "hast-util-to-html";
import type { Root, RootContent } from "hast";
import rehypeSlug from "rehype-slug";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { unified } from "unified";
import { collectHeadings, markdownSource, REHYPE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";
import type { RenderedHeading } from "./pipeline";
import { rehypeSlugs } from "./rehypeSlugs";
import { runRequest } from "./renderJob";
import type { RenderReply } from "./renderJob";
import { renderMarkdownPieces, renderMarkdownTree } from "./renderTree";
import { blocksHtml } from "./blockHtml";

// Every step in one run over the whole tree, with rehype-slug itself.
const reference = unified()
  .use(remarkParse)
  .use(REMARK_PLUGINS)
  .use(remarkRehype, REMARK_REHYPE_OPTIONS)
  .use(REHYPE_PLUGINS.map((plugin) => (plugin === rehypeSlugs ? rehypeSlug : plugin)))
  .freeze();

function referenceRender(source: string): { html: string; headings: RenderedHeading[] } {
  const tree = reference.runSync(reference.parse(source), source) as Root;
  return { html: toHtml(tree), headings: collectHeadings(tree, source.split("\n")) };
}

function piecewise(source: string, pieceWeight: number) {
  const nodes: RootContent[] = [];
  const headings: RenderedHeading[] = [];
  let pieces = 0;
  renderMarkdownPieces(
    source,
    (piece) => {
      pieces += 1;
      nodes.push(...piece.nodes);
      headings.push(...piece.headings);
    },
    { pieceWeight },
  );
  return { html: toHtml({ type: "root", children: nodes }), headings, pieces };
}

const prose = (count: number, word = "Paragraph") =>
  Array.from({ length: count }, (_, n) => `${word} ${n} with *emphasis*, \`code\` and a [link](https://example.org/${n}).\n`).join("\n");

const README = readFileSync(resolve(__dirname, "../../../README.md"), "utf8");

const DOCUMENTS: Array<[string, string]> = [
  [
    "footnotes and reference definitions far from their use",
    `# Notes\n\nSee [the guide][guide], [again][Guide] and a note[^far].\n\n${prose(40)}\nLater the same note[^far] and another[^two].\n\n${prose(40)}\n[guide]: https://example.org/guide "Guide"\n\n[^far]: Defined at the end, with a [reference][guide].\n\n[^two]: Second.\n`,
  ],
  [
    "duplicate headings, some colliding only across pieces",
    `# Intro\n\n${prose(20)}\n# Intro\n\n## Intro 1\n\n${prose(20)}\n## Intro {#intro-3}\n\n# Intro\n\n### Intro\n\nSetext Intro\n============\n\n<h2>Intro</h2>\n\n${prose(5)}\n# Intro`,
  ],
  [
    "math, inline, display, fenced and in headings",
    `# Energy $E=mc^2$\n\n${prose(10)}\n$$\n\\int_0^1 x^2\\,dx\n$$\n\n## Energy $E=mc^2$\n\nInline $a^2+b^2$ and\n\n\`\`\`math\nx = \\frac{1}{2}\n\`\`\`\n\nBroken $\\frac{1}{$ formula.\n`,
  ],
  [
    "diagrams and highlighted code",
    `\`\`\`mermaid\ngraph TD; A-->B;\n\`\`\`\n\n${prose(10)}\n\`\`\`ts\nconst x: number = 1;\n\`\`\`\n\n\`\`\`\n\nleading blank line\n\`\`\`\n\n\`\`\`nosuchlanguage\nplain\n\`\`\`\n`,
  ],
  [
    "raw HTML spanning blocks",
    `<details>\n<summary>More</summary>\n\n${prose(8)}\n# Inside\n\n- a list\n- in it\n\n</details>\n\n<div class="box" id="root">\n\n${prose(4)}\n<h2 id="custom">Raw heading</h2>\n\n</div>\n\n<table>\n<tr><td>\n\n*cell*\n\n</td></tr>\n</table>\n\n<script>alert(1)</script>\n\n<a href="javascript:alert(1)" id="zunta-x">bad</a>\n`,
  ],
  [
    "alerts, task lists, tables, definition lists and abbreviations",
    `> [!NOTE]\n> Body\n\n${prose(6)}\n- [x] done\n- [ ] open\n\n| a | b |\n|---|:-:|\n| 1 | 2 |\n\nTerm\n: Definition\n\n*[HTML]: Hyper Text\n\nHTML here :smile:.\n`,
  ],
  ["a real README", README],
  ["a real README with CRLF line ends and a byte-order mark", "\uFEFF" + README.replace(/\n/g, "\r\n")],
];

describe("rendering in pieces", () => {
  it.each(DOCUMENTS)("gives %s exactly as one run of every step", (_label, content) => {
    const source = markdownSource(content);
    const whole = referenceRender(source);
    const { tree, headings } = renderMarkdownTree(source);
    expect(toHtml(tree)).toBe(whole.html);
    expect(headings).toEqual(whole.headings);
    for (const pieceWeight of [1, 7, 60]) {
      const cut = piecewise(source, pieceWeight);
      expect(cut.pieces).toBeGreaterThan(1);
      expect(cut.html).toBe(whole.html);
      expect(cut.headings).toEqual(whole.headings);
    }
  });

  it("numbers repeated headings of one render only: the next render starts afresh", () => {
    const ids = (source: string) => renderMarkdownTree(source).headings.map((heading) => heading.id);
    expect(ids("# A\n\n# A")).toEqual(["a", "a-1"]);
    expect(ids("# A\n\n# A")).toEqual(["a", "a-1"]);
  });
});

describe("the render request", () => {
  // The page replaces the leading blocks with the whole's first blocks up to where they ended in
  // the text: an end that jumps ahead takes too few of them, and the rest vanish for a while.
  it.each(DOCUMENTS)("gives each block of %s its end in the text, in order", (_label, content) => {
    const source = markdownSource(content);
    const ends: number[] = [];
    runRequest({ id: 1, type: "render", source, leadingLimit: 0 }, (reply) => {
      if (reply.type === "part") ends.push(...reply.ends);
    });
    expect(ends).toEqual([...ends].sort((a, b) => a - b));
    expect(ends.at(-1)).toBeLessThanOrEqual(source.length);
  });

  it("hands over parts that join into the whole tree, then the headings", () => {
    // Formulas on their own lines among the prose: what replaces them has no place in the text.
    const content = `# Long\n\n${prose(600)}\n$$\nx^2\n$$\n\n\`\`\`math\ny^2\n\`\`\`\n\n${prose(600)}\n## Long\n\nA note[^n].\n\n[^n]: The note.\n`;
    const source = markdownSource(content);
    const replies: RenderReply[] = [];
    runRequest({ id: 1, type: "render", source, leadingLimit: 8192 }, (reply) => replies.push(structuredClone(reply)));
    expect(replies[0].type).toBe("leading");
    const parts = replies.filter((reply) => reply.type === "part");
    expect(parts.length).toBeGreaterThan(2);
    const whole = renderMarkdownTree(source);
    const blocks = parts.flatMap((part) => part.blocks);
    expect(blocks).toEqual(blocksHtml(whole.tree.children));
    const ends = parts.flatMap((part) => part.ends);
    expect(ends).toEqual([...ends].sort((a, b) => a - b));
    // The footnotes end where their text does.
    expect(ends.at(-1)).toBe(source.trimEnd().length);
    expect(replies.at(-1)).toEqual({ id: 1, type: "done", headings: whole.headings });
    expect(whole.headings.map((heading) => heading.id)).toEqual(["long", "long-1", "footnote-label"]);
  });
});
