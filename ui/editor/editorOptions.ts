// Editor options from the settings, and the lines the zebra striping marks.
// Types only from the editor package, so this module stays out of the page's main bundle.
import type { editor } from "monaco-editor";
import type { SettingsFields } from "../stores/settingsStore";

export type EditorSettings = Pick<
  SettingsFields,
  | "fontSize"
  | "lineHeight"
  | "fontFamilyMono"
  | "editorMinimap"
  | "editorWordWrap"
  | "editorLineNumbers"
  | "editorRenderLineHighlight"
  | "editorCursorStyle"
  | "editorFontLigatures"
  | "editorFormatOnType"
  | "editorFormatOnPaste"
  | "editorRenderWhitespace"
  | "editorIndentGuides"
  | "editorBracketPairGuides"
  | "editorZebraStriping"
>;

export const EDITOR_SETTING_FIELDS: ReadonlyArray<keyof EditorSettings> = [
  "fontSize",
  "lineHeight",
  "fontFamilyMono",
  "editorMinimap",
  "editorWordWrap",
  "editorLineNumbers",
  "editorRenderLineHighlight",
  "editorCursorStyle",
  "editorFontLigatures",
  "editorFormatOnType",
  "editorFormatOnPaste",
  "editorRenderWhitespace",
  "editorIndentGuides",
  "editorBracketPairGuides",
  "editorZebraStriping",
];

// Past this many characters the editor's word completions, worked out from every word of the
// text on each word typed, held the page's thread for 100 ms and more between keys.
export const WORD_SUGGESTIONS_CHARS = 256 * 1024;

export function editorOptionsFromSettings(s: EditorSettings, longText = false): editor.IStandaloneEditorConstructionOptions {
  return {
    fontSize: s.fontSize,
    // The setting is a factor; the editor reads values under 8 as a multiple of the font size.
    lineHeight: s.lineHeight,
    fontFamily: s.fontFamilyMono,
    minimap: { enabled: s.editorMinimap },
    wordWrap: s.editorWordWrap ? "on" : "off",
    lineNumbers: s.editorLineNumbers ? "on" : "off",
    renderLineHighlight: s.editorRenderLineHighlight,
    cursorStyle: s.editorCursorStyle,
    fontLigatures: s.editorFontLigatures,
    formatOnType: s.editorFormatOnType,
    formatOnPaste: s.editorFormatOnPaste,
    renderWhitespace: s.editorRenderWhitespace,
    guides: { indentation: s.editorIndentGuides, bracketPairs: s.editorBracketPairGuides },
    padding: { top: 16, bottom: 16 },
    scrollBeyondLastLine: false,
    folding: true,
    cursorBlinking: "smooth",
    cursorSmoothCaretAnimation: "on",
    smoothScrolling: true,
    bracketPairColorization: { enabled: true },
    automaticLayout: true,
    wordBasedSuggestions: longText ? "off" : "matchingDocuments",
  };
}

/** The even line numbers (counted from 1) of a text with this many lines. */
export function zebraLines(lineCount: number): number[] {
  const lines: number[] = [];
  for (let line = 2; line <= lineCount; line += 2) lines.push(line);
  return lines;
}
