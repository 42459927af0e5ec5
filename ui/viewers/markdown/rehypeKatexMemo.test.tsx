import { describe, expect, it } from "vitest";
import { renderToStaticMarkup } from "react-dom/server";
import Markdown from "react-markdown";
import rehypeKatex from "rehype-katex";
import type { Root } from "hast";
import type { PluggableList } from "unified";
import { visit } from "unist-util-visit";
import { markdownSource, REHYPE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";
import { rehypeKatexMemo } from "./rehypeKatexMemo";

const withPlainKatex = REHYPE_PLUGINS.map((plugin) => (plugin === rehypeKatexMemo ? rehypeKatex : plugin));

function html(markdown: string, plugins: PluggableList = REHYPE_PLUGINS): string {
  return renderToStaticMarkup(
    <Markdown remarkPlugins={REMARK_PLUGINS} rehypePlugins={plugins} remarkRehypeOptions={REMARK_REHYPE_OPTIONS}>
      {markdownSource(markdown)}
    </Markdown>,
  );
}

describe("remembered math", () => {
  it("is in the pipeline in place of rehype-katex", () => {
    expect(REHYPE_PLUGINS).toContain(rehypeKatexMemo);
    expect(withPlainKatex).toContain(rehypeKatex);
  });

  it.each([
    ["inline and display", "Inline $a^2$ and $b_1$\n\n$$\n\\frac{1}{2}\n$$\n"],
    ["a fenced math block", "```math\nc = \\sqrt{d}\n```\n\ntext"],
    ["a formula KaTeX cannot parse", "Broken $\\frac{1}{$ and fine $x$"],
    ["math in a heading", "## Energy $E=mc^2$\n\n## Energy $E=mc^2$"],
    ["the same formula twice", "$x^2$ then $x^2$\n\n$$\nx^2\n$$"],
    ["raw HTML with math classes", '<span class="math-inline">y^3</span>\n\n<pre class="math-display">z</pre>'],
    ["math in a list and a table", "- $p$\n- [x] $q$\n\n| a | b |\n|---|---|\n| $r$ | $s$ |"],
  ])("renders as rehype-katex does: %s", (_name, markdown) => {
    const expected = html(markdown, withPlainKatex);
    expect(html(markdown)).toBe(expected);
    // Again, now from what was remembered.
    expect(html(markdown)).toBe(expected);
  });

  it("hands out copies, so a later change to one render leaves the next alone", () => {
    const scribble = () => (tree: Root) => {
      visit(tree, "element", (node) => {
        if (String(node.properties.className ?? "").includes("katex")) node.properties.title = "changed";
      });
    };
    const markdown = "Copied $k + 1$";
    const clean = html(markdown);
    expect(html(markdown, [...REHYPE_PLUGINS, scribble])).toContain('title="changed"');
    expect(html(markdown)).toBe(clean);
  });
});
