import { describe, expect, it } from "vitest";
import { insertLink, prefixLine, wrapBlock, wrapInline } from "./transforms";
import type { TransformResult } from "./types";

const F = "```";

/** The new text with the resulting selection marked as [[...]]. */
function marked(r: TransformResult): string {
  return r.newContent.slice(0, r.cursorStart) + "[[" + r.newContent.slice(r.cursorStart, r.cursorEnd) + "]]" + r.newContent.slice(r.cursorEnd);
}

/** Splits "ab[[cd]]ef" into the text and its selection offsets; "|" marks a bare cursor. */
function input(spec: string): [string, number, number] {
  const cursor = spec.indexOf("|");
  if (cursor !== -1) return [spec.replace("|", ""), cursor, cursor];
  const start = spec.indexOf("[[");
  const end = spec.indexOf("]]") - 2;
  return [spec.replace("[[", "").replace("]]", ""), start, end];
}

describe("toolbar transformations", () => {
  const cases: Array<[string, string, (t: string, s: number, e: number) => TransformResult, string]> = [
    // wrapInline
    ["bold without a selection inserts the word text, selected", "ab|cd", (t, s, e) => wrapInline(t, s, e, "**"), "ab**[[text]]**cd"],
    ["bold keeps the selection on the same characters", "say [[hi]] now", (t, s, e) => wrapInline(t, s, e, "**"), "say **[[hi]]** now"],
    ["bold again wraps again instead of toggling", "**[[text]]**", (t, s, e) => wrapInline(t, s, e, "**"), "****[[text]]****"],
    ["inline code on an empty text", "|", (t, s, e) => wrapInline(t, s, e, "`"), "`[[text]]`"],
    ["strikethrough across lines", "a[[b\nc]]d", (t, s, e) => wrapInline(t, s, e, "~~"), "a~~[[b\nc]]~~d"],
    // prefixLine
    ["H2 mid-line prefixes that line and keeps the cursor on its character", "one\ntw|o\nthree", (t, s, e) => prefixLine(t, s, e, "## "), "one\n## tw[[]]o\nthree"],
    ["at the very start of a text beginning with an empty line", "|\nsecond", (t, s, e) => prefixLine(t, s, e, "## "), "## [[]]\nsecond"],
    ["a selection over several lines prefixes only its first line", "a\nb[[c\nd]]e", (t, s, e) => prefixLine(t, s, e, "- "), "a\n- b[[c\nd]]e"],
    ["a cursor right after a line feed prefixes the new line", "a\n|b", (t, s, e) => prefixLine(t, s, e, "> "), "a\n> [[]]b"],
    ["an existing prefix is not checked", "- |x", (t, s, e) => prefixLine(t, s, e, "- "), "- - [[]]x"],
    ["task list at the end of the text", "x\n|", (t, s, e) => prefixLine(t, s, e, "- [ ] "), "x\n- [ ] [[]]"],
    // wrapBlock
    ["code block mid-line on both sides puts the fences on lines of their own", "ab[[cd]]ef", (t, s, e) => wrapBlock(t, s, e, F, F), `ab\n${F}\n[[cd]]\n${F}\nef`],
    ["code block over the whole text adds no outer line feeds", "[[x = 1]]", (t, s, e) => wrapBlock(t, s, e, F, F), `${F}\n[[x = 1]]\n${F}`],
    ["code block between line feeds adds none", "a\n[[b]]\nc", (t, s, e) => wrapBlock(t, s, e, F, F), `a\n${F}\n[[b]]\n${F}\nc`],
    ["code block without a selection leaves the cursor on the empty line", "ab|cd", (t, s, e) => wrapBlock(t, s, e, F, F), `ab\n${F}\n[[]]\n${F}\ncd`],
    ["code block in an empty text", "|", (t, s, e) => wrapBlock(t, s, e, F, F), `${F}\n[[]]\n${F}`],
    // insertLink
    ["link with docs selected selects url", "see [[docs]].", (t, s, e) => insertLink(t, s, e), "see [docs]([[url]])."],
    ["link without a selection selects text", "|", (t, s, e) => insertLink(t, s, e), "[[[text]]](url)"],
  ];

  it.each(cases)("%s", (_name, spec, transform, expected) => {
    const [text, start, end] = input(spec);
    expect(marked(transform(text, start, end))).toBe(expected);
  });

  it("reads a backwards or out-of-range selection as the range it covers", () => {
    expect(marked(wrapInline("abcdef", 4, 1, "*"))).toBe("a*[[bcd]]*ef");
    expect(marked(prefixLine("ab\ncd", 99, 99, "# "))).toBe("ab\n# cd[[]]");
    expect(marked(insertLink("ab", -5, 1))).toBe("[a]([[url]])b");
  });

  it("counts offsets in the text's own units, so characters beyond the basic plane stay whole", () => {
    const text = "😀 ok";
    const r = wrapInline(text, 3, 5, "**");
    expect(r.newContent).toBe("😀 **ok**");
    expect(r.newContent.slice(r.cursorStart, r.cursorEnd)).toBe("ok");
  });
});
