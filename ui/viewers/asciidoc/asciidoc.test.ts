import { describe, expect, it } from "vitest";
import { convertAsciiDocToHtml } from "./asciidoc";

const dom = (source: string) => {
  const root = document.createElement("div");
  root.innerHTML = convertAsciiDocToHtml(source);
  return root;
};

describe("convertAsciiDocToHtml", () => {
  it.each([
    ["header lines are hidden", "= Title\nJane Doe\nv1.0, 2024-01-01\n\nBody", "<h1 class=\"fmt-h1\">Title</h1>", ["Jane", "v1.0"]],
    ["attribute entries are hidden", ":toc: left\n:my-attr: x\nText", '<p class="fmt-p">Text</p>', [":toc:"]],
    ["five equals signs are text", "===== Not heading", '<p class="fmt-p">===== Not heading</p>', []],
    ["less-than stays text", "a <b>bold</b> & x", '<p class="fmt-p">a &#x3C;b>bold&#x3C;/b> &#x26; x</p>', []],
    ["snake case is not italic", "snake_case_name and _it_", '<p class="fmt-p">snake_case_name and <em>it</em></p>', []],
    ["list star never opens bold", "* item with *bold* word", '<ul><li>item with <strong>bold</strong> word</li></ul>', []],
    ["numbered items form one list", ". one\n. two", '<ol><li>one</li><li>two</li></ol>', []],
    ["code and links", "Use `x<y` via link:https://example.org/a?b=1[the site]", '<code>x&#x3C;y</code> via <a href="https://example.org/a?b=1">the site</a>', []],
    ["script links are text", 'link:javascript:alert(1)[click] link:a"b[q]', 'click <a href="a&#x22;b">q</a>', ["javascript"]],
    ["admonition", "TIP: Save often", '<div class="fmt-admonition fmt-tip"><strong class="fmt-kind">TIP:</strong> Save often</div>', []],
    ["quote keeps body, drops attribution", "[quote, Someone]\n____\nWise words\n____", '<blockquote class="fmt-quote">Wise words</blockquote>', ["Someone"]],
    ["quote without its attribute line is text", "____\nplain\n____", "____\nplain\n____", []],
  ])("%s", (_name, source, html, absent) => {
    const out = convertAsciiDocToHtml(source);
    expect(out).toContain(html);
    for (const text of absent) expect(out).not.toContain(text);
  });

  it.each([
    ["[source, python]\n----\nif a < b and *x* _y_:   \n----", "python", "if a < b and *x* _y_:"],
    ["----\n<tag> *star* _under_\n----", null, "<tag> *star* _under_"],
  ])("keeps block text as typed: %j", (source, language, body) => {
    const root = dom(source);
    expect(root.querySelector(".fmt-source-language")?.textContent ?? null).toBe(language);
    expect(root.querySelector("pre")?.textContent).toBe(body);
    expect(root.querySelector("strong, em")).toBeNull();
  });

  it("a source line with more attributes is not a source block", () => {
    expect(dom("[source,python,linenums]\n----\nx\n----").querySelector(".fmt-source")).toBeNull();
  });

  it("lays out table cells by the first line's column count", () => {
    const root = dom("|===\n| A | B | C\n| 1 | 2 | 3\n| 4\n|===");
    expect([...root.querySelectorAll("tr")].map((row) => [...row.children].map((cell) => `${cell.tagName}:${cell.textContent}`))).toEqual([
      ["TH:A", "TH:B", "TH:C"],
      ["TD:1", "TD:2", "TD:3"],
      ["TD:4", "TD:", "TD:"],
    ]);
  });

  it("handles CR LF text like LF text", () => {
    expect(convertAsciiDocToHtml("== A\r\n\r\ntext\r")).toBe(convertAsciiDocToHtml("== A\n\ntext\n"));
  });
});
