// The editor reads typing from a hidden text area that holds a page of the text
// around its cursor, with the area's caret at the cursor, and takes as typed
// whatever differs between the area as it left it and the area after the input.
// Outside Chrome it does not follow the area's caret when someone else moves it
// (a driver putting the caret at the end of the area's text before its keys, an
// assistive tool): the next key then reads as the whole page typed, and the
// text comes back doubled. So before each key or input the area's caret is put
// back at the editor's cursor, where the editor itself keeps it.
import type * as monaco from "monaco-editor";

/**
 * Where the editor's selection [start, end] (offsets in the model's text) falls
 * in the area's text, given the model's text `around` from offset `aroundStart`.
 * Null when the area's text is not found there once around the selection.
 */
export function caretInArea(areaText: string, around: string, aroundStart: number, start: number, end: number): { start: number; end: number } | null {
  if (areaText === "") return null;
  let found: { start: number; end: number } | null = null;
  for (let i = around.indexOf(areaText); i !== -1; i = around.indexOf(areaText, i + 1)) {
    const from = aroundStart + i;
    if (from > start || end > from + areaText.length) continue;
    // Repeated text: no telling which copy the editor wrote.
    if (found) return null;
    found = { start: start - from, end: end - from };
  }
  return found;
}

type CodeEditor = Pick<monaco.editor.ICodeEditor, "getModel" | "getSelection">;

/** Keeps the caret of the editor's text area at the editor's cursor; returns the undo. */
export function guardEditorCaret(editor: CodeEditor, host: HTMLElement, area: HTMLTextAreaElement): () => void {
  let composing = false;
  const realign = (event: Event) => {
    if (composing || (event as KeyboardEvent).isComposing || event.target !== area) return;
    const model = editor.getModel();
    const selection = editor.getSelection();
    const text = area.value;
    if (!model || !selection || text === "") return;
    const start = model.getOffsetAt(selection.getStartPosition());
    const end = model.getOffsetAt(selection.getEndPosition());
    const from = Math.max(0, start - text.length);
    const a = model.getPositionAt(from);
    const b = model.getPositionAt(end + text.length);
    const around = model.getValueInRange({ startLineNumber: a.lineNumber, startColumn: a.column, endLineNumber: b.lineNumber, endColumn: b.column });
    const caret = caretInArea(text, around, from, start, end);
    if (caret && (area.selectionStart !== caret.start || area.selectionEnd !== caret.end)) area.setSelectionRange(caret.start, caret.end);
  };
  const compositionStart = () => {
    composing = true;
  };
  const compositionEnd = () => {
    composing = false;
  };
  // On the editor's element in the capture phase: before the area's own listeners read anything.
  host.addEventListener("keydown", realign, true);
  host.addEventListener("beforeinput", realign, true);
  host.addEventListener("compositionstart", compositionStart, true);
  host.addEventListener("compositionend", compositionEnd, true);
  return () => {
    host.removeEventListener("keydown", realign, true);
    host.removeEventListener("beforeinput", realign, true);
    host.removeEventListener("compositionstart", compositionStart, true);
    host.removeEventListener("compositionend", compositionEnd, true);
  };
}
