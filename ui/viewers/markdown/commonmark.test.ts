import { describe, expect, it } from "vitest";
import { toHtml } from "hast-util-to-html";
import { tests as commonmarkExamples } from "commonmark-spec";
import { markdownSource } from "./pipeline";
import { renderMarkdownTree } from "./renderTree";

const render = (markdown: string) => toHtml(renderMarkdownTree(markdownSource(markdown)).tree);

const BLOCK_TAGS = new Set([
  "address", "article", "aside", "blockquote", "body", "dd", "details", "div", "dl", "dt", "fieldset", "figcaption",
  "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "html", "li", "main", "nav", "ol",
  "p", "pre", "section", "summary", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "ul",
]);

/**
 * HTML in a form where two renderings of the same document compare equal: attributes sorted, white
 * space outside <pre> collapsed and dropped around block elements, entities decoded. Heading ids and
 * the highlighter's class are left out: every heading and every fenced block with a language carries
 * them, and their own tests check them.
 */
function normalise(html: string): string {
  const template = document.createElement("template");
  template.innerHTML = html;
  const out: string[] = [];
  const isBlock = (node: Node | undefined) => node !== undefined && node.nodeType === Node.ELEMENT_NODE && BLOCK_TAGS.has((node as Element).localName);
  const walk = (node: Node, inPre: boolean) => {
    // Comments and processing instructions are not shown; the text around them joins up.
    const children: Node[] = [];
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        const last = children[children.length - 1];
        if (last?.nodeType === Node.TEXT_NODE) children[children.length - 1] = document.createTextNode((last.textContent ?? "") + (child.textContent ?? ""));
        else children.push(child);
      } else if (child.nodeType === Node.ELEMENT_NODE) children.push(child);
    }
    const blockContainer = node.nodeType !== Node.ELEMENT_NODE || isBlock(node);
    children.forEach((child, index) => {
      if (child.nodeType === Node.TEXT_NODE) {
        let text = child.textContent ?? "";
        if (!inPre) {
          text = text.replace(/\s+/g, " ");
          const before = children[index - 1];
          const after = children[index + 1];
          if (isBlock(before) || (before === undefined && blockContainer)) text = text.replace(/^ /, "");
          if (isBlock(after) || (after === undefined && blockContainer)) text = text.replace(/ $/, "");
          if (text === " " && (before === undefined || after === undefined)) text = "";
        }
        if (text !== "") out.push(text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"));
        return;
      }
      const element = child as Element;
      const tag = element.localName;
      const attributes = [...element.attributes]
        .filter((attribute) => !(attribute.name === "id" && /^h[1-6]$/.test(tag)))
        .map((attribute) => {
          let value = attribute.value;
          if (attribute.name === "class") value = value.split(/\s+/).filter((name) => name !== "hljs" && name !== "").join(" ");
          return [attribute.name, value] as const;
        })
        .filter(([name, value]) => !(name === "class" && value === ""))
        .sort(([a], [b]) => a.localeCompare(b))
        .map(([name, value]) => ` ${name}="${value.replace(/&/g, "&amp;").replace(/"/g, "&quot;")}"`);
      out.push(`<${tag}${attributes.join("")}>`);
      walk(tag === "template" ? (element as HTMLTemplateElement).content : element, inPre || tag === "pre");
      out.push(`</${tag}>`);
    });
  };
  walk(template.content, false);
  return out.join("");
}

// Examples whose rendering differs for a reason of the extensions the viewer turns on, by reason.
const EXPLAINED: Record<string, number[]> = {
  "front matter: a document opening with a --- line closed by another --- line starts with front matter": [96],
  "code colouring: a fenced block with a known language gets highlighter spans": [142, 143],
  "autolink literals (GFM): bare web and mail addresses become links, also inside <…> that is no autolink": [602, 606, 608, 611, 612],
  "address filter: an address whose scheme is not http, https, irc, ircs, mailto or xmpp becomes empty": [500, 598, 599, 601],
  "sanitiser: unknown elements are unwrapped, unknown attributes dropped, script, style and textarea removed": [
    150, 163, 169, 170, 171, 172, 173, 176, 178, 201, 491, 524, 536, 613, 614, 615, 616, 617,
  ],
  // The expected HTML is tag soup: the browser's parser reopens an unclosed <a> after the paragraph.
  "raw HTML becomes elements: an unclosed inline tag ends with its paragraph": [187, 344, 476, 477, 494, 630, 631, 642, 643],
};

describe("CommonMark examples", () => {
  const explained = new Map<number, string>();
  for (const [reason, numbers] of Object.entries(EXPLAINED)) for (const number of numbers) explained.set(number, reason);

  it("every example renders as its expected HTML, except the explained ones", () => {
    const disagreeing: number[] = [];
    const report: string[] = [];
    for (const example of commonmarkExamples) {
      // The examples write tabs as "→".
      const actual = normalise(render(example.markdown.replace(/→/g, "\t")));
      const expected = normalise(example.html.replace(/→/g, "\t"));
      if (actual !== expected) {
        disagreeing.push(example.number);
        if (!explained.has(example.number)) report.push(`#${example.number} (${example.section})\n  md: ${JSON.stringify(example.markdown)}\n  want: ${expected}\n  got:  ${actual}`);
      }
    }
    if (process.env.CM_DUMP) console.log(report.join("\n"));
    expect(report).toEqual([]);
    // An explained example that agrees again has lost its reason: drop it from the list.
    expect([...explained.keys()].filter((number) => !disagreeing.includes(number))).toEqual([]);
  });
});
