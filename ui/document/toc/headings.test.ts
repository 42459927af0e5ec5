import { describe, expect, it } from "vitest";
import { TocScan, extractTocEntries, matchTargets, renderedHeadings } from "./headings";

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
    [
      "raw HTML left out, but not from code or autolinks",
      '# <a name="main"></a>C++ Core\n## Use `vector<int>` <sup class="x">new</sup><!-- note -->\n## Mail <me@x.org> or <https://x.org>',
      [[1, "C++ Core", "c-core"], [2, "Use vector<int> new", "use-vectorint-new"], [2, "Mail <me@x.org> or <https://x.org>", "mail-mexorg-or-httpsxorg"]],
    ],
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

// The headings as found before they were found in parts: two passes over the whole text.
function wholeTextEntries(content: string, maxLevel: number) {
  const blank = (run: string) => run.replace(/[^\n]+/g, (line) => " ".repeat(line.length));
  const blanked = content.replace(/```[\s\S]*?```/g, blank).replace(/~~~[\s\S]*?~~~/g, blank);
  const frontMatterEnd = /^---\r?\n([\s\S]*?)\r?\n---(?:\r?\n|$)/.exec(content)?.[0].length ?? 0;
  const entries: Array<{ level: number; text: string; line: string; inFrontMatter: boolean }> = [];
  let offset = 0;
  for (const rawLine of blanked.split("\n")) {
    const line = rawLine.replace(/\r$/, "");
    const match = /^(#{1,6})[ \t]+(\S.*)$/.exec(line);
    if (match && match[1].length <= maxLevel) {
      const text = match[2].replace(/\*\*(.+?)\*\*/g, "$1").replace(/\*(.+?)\*/g, "$1").replace(/`([^`]+)`/g, "$1").replace(/\[([^\]]*)\]\([^)]*\)/g, "$1").trim();
      entries.push({ level: match[1].length, text, line: content.slice(offset, offset + line.length), inFrontMatter: offset < frontMatterEnd });
    }
    offset += rawLine.length + 1;
  }
  return entries;
}

describe("headings found in parts", () => {
  // A long text made of the pieces that decide what is a heading, in a fixed pseudo-random order.
  const pieces = ["# H\n", "## Two **b**\r\n", "```\n", "~~~\n", "``` # x\n", "text ``` mid\n", "# a ~~~ b\n", "~~~~\n", "````\n", "---\n", "\n", "#no\n", "### ünï ✓ \u{1F600}\n", "\r\n", "# t\r", " # i\n"];
  let seed = 7;
  const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
  const mixed = (count: number, head = "") => head + Array.from({ length: count }, () => pieces[Math.floor(random() * pieces.length)]).join("");

  it.each([
    ["front matter", "---\n# in: x\n---\n# Out"],
    ["front matter with CRLF", "---\r\n# in\r\n---\r\n# Out\r\n"],
    ["front matter closed at the text's end", "---\n# in\n---"],
    ["front matter never closed", "---\n# in\n# still\n"],
    ["a second line of dashes is no closing", "---\n---\n# in\n---\n# out"],
    ["dashes followed by more on the line", "---\n# a\n----\n# b\n--- \n# c\n---\r"],
    ["a fence never closed", "# a\n```\n# b\n"],
    ["a tilde fence inside a backtick fence and one after", "```\n~~~\n```\n# one\n~~~\n# two\n~~~\n# three"],
    ["a backtick fence inside a tilde fence", "~~~\n```\n~~~\n# one\n```\n# two"],
    ["markers on a heading's line", "# Title ```x\n# in\n``` # after\n# Next ~~~\n# in\n~~~\n# end"],
    ["a carriage return inside a fence's run", "# a ```\r\n``` tail\r\n# b"],
    ["a byte-order mark", "\uFEFF# not\n# yes"],
    ["mixed, long", mixed(4000)],
    ["mixed, in front matter", mixed(3000, "---\n")],
  ])("%s: the same entries as the whole text at once", (_label, content) => {
    const expected = wholeTextEntries(content, 6);
    expect(extractTocEntries(content, 6)).toEqual(expected);
    // One line a part.
    const scan = new TocScan(content, 6, 1);
    let parts = 0;
    while (!scan.run(-Infinity)) parts += 1;
    expect(scan.entries).toEqual(expected);
    expect(parts).toBe(content.split("\n").length - 1);
  });
});
