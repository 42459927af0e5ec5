// Markdown formatting applied to the whole text and a selection given as offsets.
import type { TransformResult } from "./types";

const PLACEHOLDER = "text";
const LINK_TARGET = "url";

/** Offsets inside the text, start never after end, whatever the caller passed. */
function bounds(text: string, start: number, end: number): [number, number] {
  const clamp = (n: number) => Math.min(Math.max(0, Number.isFinite(n) ? Math.trunc(n) : 0), text.length);
  const a = clamp(start);
  const b = clamp(end);
  return a <= b ? [a, b] : [b, a];
}

function replace(text: string, start: number, end: number, insert: string): string {
  return text.slice(0, start) + insert + text.slice(end);
}

/** marker + selection + marker; without a selection the word "text" is inserted and selected. */
export function wrapInline(text: string, start: number, end: number, marker: string): TransformResult {
  const [from, to] = bounds(text, start, end);
  const selected = from === to ? PLACEHOLDER : text.slice(from, to);
  return {
    newContent: replace(text, from, to, marker + selected + marker),
    cursorStart: from + marker.length,
    cursorEnd: from + marker.length + selected.length,
  };
}

/** Inserts the prefix at the start of the line holding the selection start; only that line. */
export function prefixLine(text: string, start: number, end: number, prefix: string): TransformResult {
  const [from, to] = bounds(text, start, end);
  const lineStart = from === 0 ? 0 : text.lastIndexOf("\n", from - 1) + 1;
  return {
    newContent: replace(text, lineStart, lineStart, prefix),
    cursorStart: from + prefix.length,
    cursorEnd: to + prefix.length,
  };
}

/** Fences the selection on lines of their own; without one, leaves the cursor between the fences. */
export function wrapBlock(text: string, start: number, end: number, opening: string, closing: string): TransformResult {
  const [from, to] = bounds(text, start, end);
  const before = from > 0 && text[from - 1] !== "\n" ? "\n" : "";
  const after = to < text.length && text[to] !== "\n" ? "\n" : "";
  const selected = text.slice(from, to);
  const inner = from === to ? "\n\n" : `\n${selected}\n`;
  const cursor = from + before.length + opening.length + 1;
  return {
    newContent: replace(text, from, to, before + opening + inner + closing + after),
    cursorStart: cursor,
    cursorEnd: cursor + selected.length,
  };
}

/** [selection](url) with url selected; without a selection [text](url) with text selected. */
export function insertLink(text: string, start: number, end: number): TransformResult {
  const [from, to] = bounds(text, start, end);
  const hasSelection = from !== to;
  const label = hasSelection ? text.slice(from, to) : PLACEHOLDER;
  const newContent = replace(text, from, to, `[${label}](${LINK_TARGET})`);
  if (hasSelection) {
    const urlStart = from + label.length + 3;
    return { newContent, cursorStart: urlStart, cursorEnd: urlStart + LINK_TARGET.length };
  }
  return { newContent, cursorStart: from + 1, cursorEnd: from + 1 + PLACEHOLDER.length };
}
