// The code editor of edit mode. Loaded as a chunk of its own; the editor comes
// from the bundled package only, never from the network.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { Editor, loader, type OnMount } from "@monaco-editor/react";
import * as monaco from "monaco-editor";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../stores/settingsStore";
import { useActiveTheme, useDarkMode } from "../themes/useTheme";
import { EDITOR_SETTING_FIELDS, editorOptionsFromSettings, WORD_SUGGESTIONS_CHARS, zebraLines, type EditorSettings } from "./editorOptions";
import { getMonacoThemeId, registerMonacoTheme } from "./monacoTheme";
import { createTextSync, lineEndOf } from "./textSync";
import { guardEditorCaret } from "./caretGuard";
import type { EditorHandle, EditorRef } from "./types";
import "./workers";
import "./MonacoEditor.css";

loader.config({ monaco });

export interface MonacoEditorProps {
  content: string;
  onChange: (text: string) => void;
  editorRef?: EditorRef;
  language: string;
  /** Shown but not editable (a text whose file a save could not give back). */
  readOnly?: boolean;
}

type CodeEditor = monaco.editor.IStandaloneCodeEditor;

export function createEditorHandle(editor: CodeEditor): EditorHandle {
  return {
    getValue: () => editor.getModel()?.getValue() ?? "",
    getSelection: () => {
      const model = editor.getModel();
      const selection = editor.getSelection();
      if (!model || !selection) return { start: 0, end: 0 };
      const a = model.getOffsetAt(selection.getStartPosition());
      const b = model.getOffsetAt(selection.getEndPosition());
      return { start: Math.min(a, b), end: Math.max(a, b) };
    },
    setValue: (text) => {
      const model = editor.getModel();
      if (!model) return;
      // An edit rather than a reset, so the change can be undone.
      editor.pushUndoStop();
      editor.executeEdits("toolbar", [{ range: model.getFullModelRange(), text }]);
      editor.pushUndoStop();
    },
    setSelection: (start, end) => {
      const model = editor.getModel();
      if (!model) return;
      const range = monaco.Range.fromPositions(model.getPositionAt(start), model.getPositionAt(end));
      editor.setSelection(range);
      editor.revealRangeInCenterIfOutsideViewport(range);
    },
    focus: () => editor.focus(),
  };
}

/**
 * Puts a text handed in by the page into the editor as one edit, so it can be
 * undone; the line ends follow the text's own. Not through the editor's edit
 * call, which a read-only editor refuses.
 */
export function replaceModelText(editor: CodeEditor, body: string) {
  const model = editor.getModel();
  if (!model) return;
  const eol = lineEndOf(body);
  const wanted = eol === "\r\n" ? monaco.editor.EndOfLineSequence.CRLF : monaco.editor.EndOfLineSequence.LF;
  const eolChanges = eol !== null && model.getEndOfLineSequence() !== wanted;
  if (!eolChanges && model.getValue() === body) return;
  model.pushStackElement();
  if (eolChanges) model.pushEOL(wanted);
  if (model.getValue() !== body) {
    model.pushEditOperations(editor.getSelections(), [{ range: model.getFullModelRange(), text: body }], () => null);
  }
  model.pushStackElement();
}

function stripe(editor: CodeEditor, collection: monaco.editor.IEditorDecorationsCollection, on: boolean) {
  const model = editor.getModel();
  if (!on || !model) {
    collection.clear();
    return;
  }
  collection.set(
    zebraLines(model.getLineCount()).map((line) => ({
      range: new monaco.Range(line, 1, line, 1),
      options: { isWholeLine: true, className: "zebra-line" },
    })),
  );
}

export function MonacoEditor({ content, onChange, editorRef, language, readOnly = false }: MonacoEditorProps) {
  const { t } = useTranslation();
  const settings = useSettingsStore(
    useShallow((state) => {
      const picked = {} as Record<keyof EditorSettings, unknown>;
      for (const field of EDITOR_SETTING_FIELDS) picked[field] = state[field];
      return picked as EditorSettings;
    }),
  );
  const longText = content.length > WORD_SUGGESTIONS_CHARS;
  const options = useMemo(() => ({ ...editorOptionsFromSettings(settings, longText), readOnly }), [settings, longText, readOnly]);
  const theme = useActiveTheme();
  const dark = useDarkMode();
  const editorInstance = useRef<CodeEditor | null>(null);
  const stripes = useRef<monaco.editor.IEditorDecorationsCollection | null>(null);
  const zebraOn = useRef(settings.editorZebraStriping);
  zebraOn.current = settings.editorZebraStriping;
  // The editor is the one source of its text: see textSync.
  const [sync] = useState(() => createTextSync(content));
  const latest = useRef({ content, onChange });
  latest.current = { content, onChange };
  const applying = useRef(false);

  const takeIn = useCallback(() => {
    const editor = editorInstance.current;
    if (!editor) return;
    const body = sync.takeIn(latest.current.content, editor.hasWidgetFocus());
    if (body === null) return;
    applying.current = true;
    try {
      replaceModelText(editor, body);
    } finally {
      applying.current = false;
    }
  }, [sync]);

  const palette = theme?.uiColors;
  const beforeMount = useCallback(
    (ns: typeof monaco) => {
      if (palette) registerMonacoTheme(ns.editor, palette, dark);
    },
    // Only the first definition happens here; later changes go through the effect below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  useEffect(() => {
    if (!palette) return;
    registerMonacoTheme(monaco.editor, palette, dark);
    if (editorInstance.current) monaco.editor.setTheme(getMonacoThemeId());
  }, [palette, dark]);

  const onMount: OnMount = (editor) => {
    editorInstance.current = editor;
    const collection = editor.createDecorationsCollection();
    stripes.current = collection;
    stripe(editor, collection, zebraOn.current);
    editor.onDidChangeModelContent(() => {
      stripe(editor, collection, zebraOn.current);
      if (applying.current) return;
      const model = editor.getModel();
      if (model) latest.current.onChange(sync.handOut(model.getValue()));
    });
    const host = editor.getDomNode();
    const area = host?.querySelector("textarea");
    if (host && area) editor.onDidDispose(guardEditorCaret(editor, host, area));
    if (editorRef) editorRef.current = createEditorHandle(editor);
    // The text may have changed while the editor was being made.
    takeIn();
  };

  useEffect(takeIn, [content, takeIn]);

  useEffect(() => {
    const editor = editorInstance.current;
    if (editor && stripes.current) stripe(editor, stripes.current, settings.editorZebraStriping);
  }, [settings.editorZebraStriping]);

  useEffect(
    () => () => {
      if (editorRef) editorRef.current = null;
      editorInstance.current = null;
      stripes.current = null;
    },
    [editorRef],
  );

  return (
    <div className="markdown-editor-wrap">
      <Editor
        height="100%"
        width="100%"
        defaultValue={sync.initialBody}
        language={language}
        theme={getMonacoThemeId()}
        options={options}
        beforeMount={beforeMount}
        onMount={onMount}
        loading={
          <div
            className="flex h-full w-full items-center justify-center"
            style={{ background: "var(--theme-bg-primary)", color: "var(--theme-text-secondary)" }}
          >
            {t("editor.loadingEditor")}
          </div>
        }
      />
    </div>
  );
}

export default MonacoEditor;
