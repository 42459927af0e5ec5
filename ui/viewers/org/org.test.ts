import { describe, expect, it } from "vitest";
import { lineStarts, listItemStretch, parseOrgBlocks, renderOrgInline, serializeOrgBlocks, titleStretch, writeTableCell } from "./org";
import type { OrgBlock } from "./org";

const PLACES = new Set(["startLine", "endLine", "bodyLines", "titleColumn", "stateColumn"]);
const pick = (block: OrgBlock) => Object.fromEntries(Object.entries(block).filter(([key]) => !PLACES.has(key)));

describe("parseOrgBlocks", () => {
  it.each([
    ["** TODO [#A] Write the plan :work:", [{ type: "todo", level: 2, todoState: "TODO", priority: "A", content: "Write the plan :work:" }]],
    ["* [#B] Plain", [{ type: "heading", level: 1, priority: "B", content: "Plain" }]],
    ["*** DONE", [{ type: "todo", level: 3, todoState: "DONE", content: "" }]],
    ["* TODOS are many", [{ type: "heading", level: 1, content: "TODOS are many" }]],
    ["******* seven", [{ type: "text", content: "******* seven" }]],
    ["* One\r\n** Two\r", [{ type: "heading", level: 1, content: "One" }, { type: "heading", level: 2, content: "Two" }]],
    ["#+TITLE: Notes\n* H", [{ type: "heading", level: 1, content: "H" }]],
    ["#+begin_src python :results output\nx = 1\n  y\n#+END_SRC", [{ type: "code-block", language: "python :results output", content: "x = 1\n  y" }]],
    ["#+BEGIN_SRC\ncode\n\n* not a heading", [{ type: "code-block", language: "plaintext", content: "code\n\n* not a heading" }]],
    ["#+BEGIN_QUOTE\nwise\n#+END_QUOTE\nafter", [{ type: "quote", content: "wise" }, { type: "text", content: "after" }]],
    ["#+BEGIN_EXAMPLE\nhidden\n#+END_EXAMPLE\nshown", [{ type: "text", content: "shown" }]],
    [":PROPERTIES:\n:ID: 1\n:END:", [{ type: "property", content: ":ID: 1" }]],
    ["| a | b |\n|---+---|\n| 1 | 2 |\ntext", [{ type: "table", content: "| a | b |\n|---+---|\n| 1 | 2 |" }, { type: "text", content: "text" }]],
    ["- one\n  more\n+ two\n1. three\nafter", [{ type: "list", content: "- one\n  more\n+ two\n1. three" }, { type: "text", content: "after" }]],
    ["para one\n  * star line\nline two\n\n- item", [{ type: "text", content: "para one\n  * star line\nline two" }, { type: "list", content: "- item" }]],
    ["text\n* H\nmore\n#+KEY: v\n| t |", [{ type: "text", content: "text" }, { type: "heading", level: 1, content: "H" }, { type: "text", content: "more" }, { type: "table", content: "| t |" }]],
  ])("%j", (text, expected) => {
    expect(parseOrgBlocks(text).map(pick)).toEqual(expected);
  });

  it("remembers the source lines of each block", () => {
    const blocks = parseOrgBlocks("#+TITLE: x\n\n* H\npara\nmore\n\n#+BEGIN_SRC\nc\n#+END_SRC");
    expect(blocks.map((b) => [b.startLine, b.endLine])).toEqual([[2, 2], [3, 4], [6, 8]]);
  });
});

describe("writing blocks back", () => {
  const base = { startLine: 0, endLine: 0 };
  it.each<[Partial<OrgBlock>, string]>([
    [{ type: "heading", level: 2, content: "T" }, "** T"],
    [{ type: "heading", priority: "B", content: "Plain" }, "* [#B] Plain"],
    [{ type: "todo", level: 1, priority: "A", content: "Go" }, "* TODO [#A] Go"],
    [{ type: "code-block", language: "plaintext", content: "x" }, "#+BEGIN_SRC\nx\n#+END_SRC"],
    [{ type: "code-block", language: "js", content: "x" }, "#+BEGIN_SRC js\nx\n#+END_SRC"],
    [{ type: "quote", content: "q" }, "#+BEGIN_QUOTE\nq\n#+END_QUOTE"],
    [{ type: "property", content: ":A: 1" }, ":PROPERTIES:\n:A: 1\n:END:"],
  ])("%j", (block, text) => {
    expect(serializeOrgBlocks({ content: "", ...base, ...block } as OrgBlock)).toBe(text);
  });

  it("finds a heading's title after its stars, state and cookie", () => {
    const text = "**  TODO  [#A] Write it  \r\n* Plain\r\n";
    const starts = lineStarts(text);
    const [todo, plain] = parseOrgBlocks(text);
    expect(text.slice(...titleStretch(text, starts, todo))).toBe("Write it");
    expect(text.slice(starts[0] + todo.stateColumn!, starts[0] + todo.stateColumn! + 4)).toBe("TODO");
    expect(text.slice(...titleStretch(text, starts, plain))).toBe("Plain");
  });

  it.each([
    // An aligned table keeps its layout when the new text fits the cell.
    ["| Name  | Qty |\n|-------+-----|\n| Alice |   3 |\n", 1, 0, "Bob", "| Name  | Qty |\n|-------+-----|\n| Bob   |   3 |\n"],
    ["| Name  | Qty |\n|-------+-----|\n| Alice |   3 |\n", 1, 1, "12", "| Name  | Qty |\n|-------+-----|\n| Alice |  12 |\n"],
    // Too wide for the cell, or a table that was never aligned: only the cell's text changes.
    ["| Name  | Qty |\n| Alice |   3 |\n", 1, 0, "Alexandra", "| Name  | Qty |\n| Alexandra |   3 |\n"],
    ["|a|  b |\r\n|---+---|\r\n| 1 | 2 |\r\n", 1, 0, "9", "|a|  b |\r\n|---+---|\r\n| 9 | 2 |\r\n"],
    ["| a |  |\n| b | c |", 0, 1, "x", "| a | x |\n| b | c |"],
    ["| a ||\n", 0, 1, "x", "| a |x|\n"],
  ])("%j: row %i cell %i set to %j", (text, row, column, value, expected) => {
    const [table] = parseOrgBlocks(text);
    expect(writeTableCell(text, lineStarts(text), table, row, column, value)).toBe(expected);
  });

  it("finds a list item's text after its marker and its blanks", () => {
    const text = "- one\n  12)  two\r\n";
    const [list] = parseOrgBlocks(text);
    const starts = lineStarts(text);
    expect(text.slice(...listItemStretch(text, starts, list, 1)!)).toBe("two");
  });
});

describe("renderOrgInline", () => {
  it.each([
    ["Use ~foo~ and =bar= with [[notes.org?x=1][a link]]", 'Use <code>foo</code> and <code>bar</code> with <a href="notes.org?x=1">a link</a>'],
    ["[[https://example.org]]", '<a href="https://example.org">https://example.org</a>'],
    ["*bold*, /it/ and _under_.", "<strong>bold</strong>, <em>it</em> and <u>under</u>."],
    ["a*not*b and *open", "a*not*b and *open"],
    ["<b>&</b>", "&#x3C;b>&#x26;&#x3C;/b>"],
    ["[[javascript:alert(1)][click]]", "click"],
    ['[[x" onclick="y][t]]', '<a href="x&#x22; onclick=&#x22;y">t</a>'],
  ])("%j", (text, html) => {
    expect(renderOrgInline(text)).toBe(html);
  });
});
