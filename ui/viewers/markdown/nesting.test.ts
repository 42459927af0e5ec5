import { describe, expect, it } from "vitest";
import { toHtml } from "hast-util-to-html";
import { capNesting, MAX_BRACKET_DEPTH, MAX_CONTAINER_DEPTH } from "./nesting";
import { renderMarkdownTree } from "./renderTree";

const html = (source: string) => toHtml(renderMarkdownTree(source).tree);
const depthOf = (markup: string, tag: string) => {
  let depth = 0;
  let deepest = 0;
  for (const match of markup.matchAll(new RegExp(`<(/?)${tag}\\b`, "g"))) {
    depth += match[1] ? -1 : 1;
    deepest = Math.max(deepest, depth);
  }
  return deepest;
};

describe("nesting limits", () => {
  it.each([
    "# Title\n\n[a [b [c]]](x.md) and ![img](i.png)\n\n> > quoted\n\n- a\n  - b\n\n```\n[[[[[[[[\n```",
    `${"[".repeat(MAX_BRACKET_DEPTH)}x${"]".repeat(MAX_BRACKET_DEPTH)}`,
    `${"> ".repeat(MAX_CONTAINER_DEPTH)}x`,
    "- - -\n\n* * *",
  ])("leave a document inside them as written: %j", (source) => {
    expect(capNesting(source)).toBe(source);
  });

  it("shows 20,000 nested brackets as their text", () => {
    const source = `${"[".repeat(20000)}deep${"]".repeat(20000)}\n`;
    const markup = html(source);
    const text = markup.replace(/<[^>]+>/g, "");
    expect(text.trim()).toBe(`${"[".repeat(20000)}deep${"]".repeat(20000)}`);
  });

  it("keeps links inside the limit working next to a deep run", () => {
    const markup = html(`[link](a.md) ${"[".repeat(100)}x${"]".repeat(100)} [after](b.md)`);
    expect(markup).toContain('<a href="a.md">link</a>');
    expect(markup).toContain('<a href="b.md">after</a>');
  });

  it.each([
    ["3,000 nested quotes", `${"> ".repeat(3000)}deep\n`, "blockquote"],
    ["3,000 nested lists", `${"- ".repeat(3000)}deep\n`, "ul"],
  ])("holds %s to the deepest kept level, with their text", (_label, source, tag) => {
    const markup = html(source);
    expect(markup).toContain("deep");
    expect(depthOf(markup, tag)).toBe(MAX_CONTAINER_DEPTH);
  });
});
