import { afterEach, describe, expect, it } from "vitest";
import { caretInArea, guardEditorCaret } from "./caretGuard";

describe("caretInArea", () => {
  it.each([
    ["the whole text in the area, cursor at the start", "bom line\nsecond\n", "bom line\nsecond\n", 0, 0, 0, { start: 0, end: 0 }],
    ["a page from further down, a selection in it", "b\nc\n", "a\nb\nc\n", 0, 2, 3, { start: 0, end: 1 }],
    ["the window starts inside the text", "line 2\n", "ne 1\nline 2\n", 3, 10, 10, { start: 2, end: 2 }],
    ["the area holds something else", "vscode-placeholder", "a\nb\n", 0, 1, 1, null],
    ["an empty area", "", "a\nb\n", 0, 1, 1, null],
    ["repeated text: two copies hold the cursor", "aa", "aaaa", 0, 2, 2, null],
  ])("%s", (_name, area, around, aroundStart, start, end, expected) => {
    expect(caretInArea(area, around, aroundStart, start, end)).toEqual(expected);
  });
});

describe("guardEditorCaret", () => {
  const text = "bom line\nsecond\n";
  // A model over `text` with the editor's cursor at `cursor`.
  function setUp(cursor: number) {
    const host = document.createElement("div");
    const area = document.createElement("textarea");
    host.appendChild(area);
    document.body.appendChild(host);
    area.value = text;
    area.focus();
    area.setSelectionRange(cursor, cursor);
    const at = (offset: number) => {
      const before = text.slice(0, offset).split("\n");
      return { lineNumber: before.length, column: before[before.length - 1].length + 1 };
    };
    const offsetOf = (p: { lineNumber: number; column: number }) =>
      text.split("\n").slice(0, p.lineNumber - 1).reduce((n, l) => n + l.length + 1, 0) + p.column - 1;
    const model = {
      getOffsetAt: offsetOf,
      getPositionAt: (offset: number) => at(Math.min(offset, text.length)),
      getValueInRange: (r: { startLineNumber: number; startColumn: number; endLineNumber: number; endColumn: number }) =>
        text.slice(offsetOf({ lineNumber: r.startLineNumber, column: r.startColumn }), offsetOf({ lineNumber: r.endLineNumber, column: r.endColumn })),
    };
    const editor = {
      getModel: () => model,
      getSelection: () => ({ getStartPosition: () => at(cursor), getEndPosition: () => at(cursor) }),
    } as unknown as Parameters<typeof guardEditorCaret>[0];
    const undo = guardEditorCaret(editor, host, area);
    return { area, undo };
  }
  afterEach(() => {
    document.body.innerHTML = "";
  });

  it("puts a caret moved by someone else back at the editor's cursor before a key or an input", () => {
    const { area } = setUp(0);
    area.setSelectionRange(text.length, text.length);
    area.dispatchEvent(new KeyboardEvent("keydown", { key: "Z", bubbles: true }));
    expect([area.selectionStart, area.selectionEnd]).toEqual([0, 0]);
    area.setSelectionRange(3, 5);
    area.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", data: "x", bubbles: true }));
    expect([area.selectionStart, area.selectionEnd]).toEqual([0, 0]);
  });

  it("leaves the caret alone while a composition runs, and once undone", () => {
    const { area, undo } = setUp(9);
    area.dispatchEvent(new CompositionEvent("compositionstart", { bubbles: true }));
    area.setSelectionRange(2, 2);
    area.dispatchEvent(new KeyboardEvent("keydown", { key: "Process", bubbles: true }));
    expect(area.selectionStart).toBe(2);
    area.dispatchEvent(new CompositionEvent("compositionend", { bubbles: true }));
    area.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true }));
    expect(area.selectionStart).toBe(9);
    undo();
    area.setSelectionRange(2, 2);
    area.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true }));
    expect(area.selectionStart).toBe(2);
  });
});
