import type { MutableRefObject } from "react";

/** What the editor publishes for the toolbar; offsets are UTF-16 indices into getValue(). */
export interface EditorHandle {
  getValue(): string;
  getSelection(): { start: number; end: number };
  setValue(text: string): void;
  setSelection(start: number, end: number): void;
  focus(): void;
}

export type EditorRef = MutableRefObject<EditorHandle | null>;

/** The outcome of a toolbar transformation: the whole new text and the selection to set. */
export interface TransformResult {
  newContent: string;
  cursorStart: number;
  cursorEnd: number;
}
