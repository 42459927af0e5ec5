import { describe, expect, it } from "vitest";
import { extractTocEntries, matchTargets, renderedHeadings } from "./headings";

function targets(content: string, maxLevel = 3) {
  const entries = extractTocEntries(content, maxLevel);
  return entries.map((entry, index) => [entry.level, entry.text, matchTargets(entries, renderedHeadings(content))[index]]);
}

describe("table of contents entries", () => {
  it.each([
    ["only a deep heading", "#### Deep", []],
    ["levels and cleaning", "## **Bold** and *it* `code` [link](x.md)\n### Sub", [[2, "Bold and it code link", "bold-and-it-code-link"], [3, "Sub", "sub"]]],
    ["repeats counted over every heading", "# Intro\n\nSetext\n---\n\n# Intro\n\n#### Intro\n\n## Intro", [[1, "Intro", "intro"], [1, "Intro", "intro-1"], [2, "Intro", "intro-3"]]],
    ["a custom id keeps its marker in the text", "## Setup {#setup}", [[2, "Setup {#setup}", "setup"]]],
    ["non-ASCII letters", "# Introducción", [[1, "Introducción", "introducción"]]],
    ["a fenced hash line", "```\n# not a heading\n```\n~~~\n# nor this\n~~~\n# Real", [[1, "Real", "real"]]],
    ["a hash line without text", "#\nfoo\n#   \n# ok", [[1, "ok", "ok"]]],
    ["closing hashes", "## Title ##", [[2, "Title ##", "title"]]],
    ["HTML headings counted for repeats", "<h1>Same</h1>\n\n# Same", [[1, "Same", "same-1"]]],
    ["a front matter line with no target", "---\n# comment: x\n---\n# Doc", [[1, "comment: x", null], [1, "Doc", "doc"]]],
    ["a line inside an HTML block", "<div>\n# inside\n</div>\n\n# Out", [[1, "inside", null], [1, "Out", "out"]]],
    ["inline math", "# Mass $m$", [[1, "Mass $m$", expect.stringMatching(/^mass-/)]]],
  ] as Array<[string, string, unknown[]]>)("%s", (_label, content, expected) => {
    expect(targets(content)).toEqual(expected);
  });

  it.each([
    ["CRLF lines", "# One\r\n## Two\r\n```\r\n# no\r\n```\r\n### Three\r\n", ["One", "Two", "Three"]],
    ["a fence opened and closed inside lines", "# Title ```code\n# inside\n``` # after\n# Next", ["Title", "Next"]],
    ["tildes inside a backtick fence", "```\n~~~\n```\n# shown\n~~~\n# hidden\n~~~", ["shown"]],
    ["lines that only look like headings", " # indented\n\t# tab\n#no space\n####### seven\n# a\r", ["a"]],
  ])("finds the headings of %s", (_label, content, texts) => {
    const entries = extractTocEntries(content, 6);
    expect(entries.map((entry) => entry.text)).toEqual(texts);
    // Each entry's line is the source line as written, up to its line break.
    const lines = content.split("\n").map((line) => line.replace(/\r$/, ""));
    for (const entry of entries) expect(lines).toContain(entry.line);
  });

  it("honours the deepest level", () => {
    expect(extractTocEntries("# a\n## b\n### c\n#### d\n###### f", 6).map((e) => e.level)).toEqual([1, 2, 3, 4, 6]);
    expect(extractTocEntries("# a\n## b", 1).map((e) => e.text)).toEqual(["a"]);
  });
});
