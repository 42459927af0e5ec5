import { describe, expect, it } from "vitest";
import { convertBlockMarkup, escapeHtml } from "./blockMarkup";

const block = (type: string, json: unknown) => `[block:${type}]\n${JSON.stringify(json)}\n[/block]`;

describe("convertBlockMarkup", () => {
  it.each([
    [
      "a parameters table with data overriding, escaped cells and missing cells",
      block("parameters", { cols: 1, rows: "1", data: { cols: 2, "h-0": "Name", "h-1": "Value", "0-0": "a|b", "0-1": "x\ny" } }),
      "\n\n| Name | Value |\n| --- | --- |\n| a\\|b | x<br/>y |\n\n",
    ],
    ["a table without rows", block("parameters", { cols: 2, rows: 0 }), "\n\n\n\n"],
    [
      "code blocks with names",
      block("code", { codes: [{ language: "js", name: 'a "b"', code: "x()" }, { code: "y" }] }),
      '\n\n```js title="a &quot;b&quot;"\nx()\n```\n\n```\ny\n```\n\n',
    ],
    [
      "figures, dropping entries without an address",
      block("image", { images: [{ image: ["pic.png", 10], caption: "A <b>" }, { image: "" }, { image: "b.png" }] }),
      '\n\n<figure class="rdme-image"><img src="pic.png" alt="A &lt;b&gt;" />\n<figcaption class="rdme-image-caption">A &lt;b&gt;</figcaption></figure>\n\n<figure class="rdme-image"><img src="b.png" alt="" /></figure>\n\n',
    ],
    ["raw html", block("html", { html: "<b>x</b>" }), '\n\n<div class="rdme-html"><b>x</b></div>\n\n'],
    [
      "a callout of an aliased kind",
      block("callout", { type: "WARN", title: "T&C", body: "**bold**" }),
      '\n\n<div class="rdme-callout rdme-callout--warning">\n<div class="rdme-callout-title">T&amp;C</div>\n<div class="rdme-callout-body">\n\n**bold**\n\n</div>\n</div>\n\n',
    ],
    [
      "a callout of an unknown kind",
      block("callout", { type: "other", body: "b" }),
      '\n\n<div class="rdme-callout rdme-callout--info">\n<div class="rdme-callout-body">\n\nb\n\n</div>\n</div>\n\n',
    ],
    ["an api header", block("api-header", { title: "Users" }), "\n\n## Users\n\n"],
    ["a type in the wrong case", block("Code", { a: 1 }), '\n\n```json\n{\n  "a": 1\n}\n```\n\n'],
    ["a JSON value that is not an object", block("code", null), "\n\n\n\n"],
  ])("converts %s", (_label, input, expected) => {
    expect(convertBlockMarkup(input)).toBe(expected);
  });

  it("leaves invalid JSON as written and converts inside fences too", () => {
    const broken = "[block:code]{not json}[/block]";
    expect(convertBlockMarkup(broken)).toBe(broken);
    expect(convertBlockMarkup("```\n[block:api-header]{\"title\":\"X\"}[/block]\n```")).toBe("```\n\n\n## X\n\n\n```");
  });

  it("takes the shortest run up to the next closing marker", () => {
    expect(convertBlockMarkup('[block:api-header]{"title":"A"}[/block] mid [block:api-header]{"title":"B"}[/block]')).toBe(
      "\n\n## A\n\n mid \n\n## B\n\n",
    );
  });

  it("escapes in the documented order", () => {
    expect(escapeHtml(`&<>"`)).toBe("&amp;&lt;&gt;&quot;");
  });
});
