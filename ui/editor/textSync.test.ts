import { describe, expect, it } from "vitest";
import { createTextSync, lineEndOf, splitMark } from "./textSync";

const BOM = "\uFEFF";

describe("splitMark and lineEndOf", () => {
  it.each([
    ["a leading mark", `${BOM}a\nb`, BOM, "a\nb"],
    ["no mark", "a\nb", "", "a\nb"],
    ["a mark inside the text stays text", `a${BOM}b`, "", `a${BOM}b`],
    ["only the first of two marks", `${BOM}${BOM}a`, BOM, `${BOM}a`],
    ["an empty text", "", "", ""],
  ])("%s", (_name, text, mark, body) => {
    expect(splitMark(text)).toEqual({ mark, body });
  });

  it.each([
    ["LF", "a\nb\n", "\n"],
    ["CRLF", "a\r\nb\r\n", "\r\n"],
    ["mostly CRLF", "a\r\nb\r\nc\n", "\r\n"],
    ["as many of each: LF", "a\r\nb\n", "\n"],
    ["a line end at the very start", "\r\n", "\r\n"],
    ["no line end", "one line", null],
  ])("%s", (_name, text, eol) => {
    expect(lineEndOf(text)).toBe(eol);
  });
});

describe("createTextSync", () => {
  it("keeps a read mark outside the model and puts it back on every text handed out", () => {
    const sync = createTextSync(`${BOM}bom line\nsecond\n`);
    expect(sync.initialBody).toBe("bom line\nsecond\n");
    expect(sync.handOut("Zbom line\nsecond\n")).toBe(`${BOM}Zbom line\nsecond\n`);
    // Its own text coming back is not taken in, focused or not.
    expect(sync.takeIn(`${BOM}Zbom line\nsecond\n`, false)).toBeNull();
    expect(sync.takeIn(`${BOM}Zbom line\nsecond\n`, true)).toBeNull();
    // A file without a mark, before any edit: exactly what was handed in comes out.
    const plain = createTextSync("a\r\nb");
    expect(plain.handOut(plain.initialBody)).toBe("a\r\nb");
  });

  it("refuses every other text while it holds edits of its own and is typed in", () => {
    const sync = createTextSync(`${BOM}bom line\n`);
    sync.handOut("Zbom line\n");
    sync.handOut("Z1bom line\n");
    // An older copy of its own text, and the text as first read (mark and all).
    expect(sync.takeIn(`${BOM}Zbom line\n`, true)).toBeNull();
    expect(sync.takeIn(`${BOM}bom line\n`, true)).toBeNull();
    expect(sync.handOut("Z12bom line\n")).toBe(`${BOM}Z12bom line\n`);
  });

  it("takes in a text from elsewhere when it is not typed in, and the text's own mark with it", () => {
    const sync = createTextSync(`${BOM}old\n`);
    // An outside reload of an unedited tab replaces the text even with the focus.
    expect(sync.takeIn(`${BOM}reloaded\n`, true)).toBe("reloaded\n");
    sync.handOut("reloaded, edited\n");
    // Another view (a table beside the editor) changed it while the editor had no focus.
    expect(sync.takeIn("from the table\n", false)).toBe("from the table\n");
    expect(sync.handOut("from the table, edited\n")).toBe("from the table, edited\n");
  });
});
