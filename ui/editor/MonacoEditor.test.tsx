import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { createRef } from "react";
import type { EditorHandle } from "./types";

import { editorStandIn } from "../lib/testing/editorPackage";

// The editor itself needs a browser engine; the stand-in records what the
// component asks of the editor package and its React loader.
vi.mock("monaco-editor", async () => (await import("../lib/testing/editorPackage")).editorStandIn.monaco);
vi.mock("@monaco-editor/react", async () => (await import("../lib/testing/editorPackage")).editorStandIn.react);
vi.mock("./workers", () => ({}));
const { monaco: ns, mounted: editorProps } = editorStandIn;
const loaderConfig = editorStandIn.react.loader.config;

// An editor over a model that holds a text as the real one does: without a
// leading mark, with one line end of its own; `type` is a user's edit.
function fakeEditor(text: string) {
  const stripes = { set: vi.fn(), clear: vi.fn() };
  const listeners: Array<() => void> = [];
  const undo: string[] = [];
  let lines = text.split("\n").length;
  let value = text.replace(/^\uFEFF/, "");
  let eol = 0;
  const changed = () => listeners.forEach((l) => l());
  const model = {
    getValue: () => value,
    getOffsetAt: (p: { offset: number }) => p.offset,
    getPositionAt: (offset: number) => ({ offset }),
    getLineCount: () => lines,
    getFullModelRange: () => "all",
    getEndOfLineSequence: () => eol,
    pushStackElement: () => undo.push("stop"),
    pushEOL: (next: number) => {
      eol = next;
      value = value.replace(/\r?\n/g, next === 1 ? "\r\n" : "\n");
      undo.push(`eol ${next}`);
      changed();
    },
    pushEditOperations: (_selections: unknown, edits: Array<{ text: string }>) => {
      value = edits[0].text.replace(/\r?\n/g, eol === 1 ? "\r\n" : "\n");
      undo.push(`edit ${JSON.stringify(value)}`);
      changed();
      return null;
    },
  };
  const editor = {
    stripes,
    undo,
    focused: false,
    setLines(n: number) {
      lines = n;
      changed();
    },
    type(next: string) {
      value = next;
      changed();
    },
    getModel: () => model,
    getDomNode: () => null,
    getSelection: () => ({ getStartPosition: () => ({ offset: 2 }), getEndPosition: () => ({ offset: 5 }) }),
    getSelections: () => [],
    hasWidgetFocus: () => editor.focused,
    setSelection: vi.fn(),
    revealRangeInCenterIfOutsideViewport: vi.fn(),
    focus: vi.fn(),
    pushUndoStop: vi.fn(),
    executeEdits: vi.fn(),
    createDecorationsCollection: () => stripes,
    onDidChangeModelContent: (l: () => void) => listeners.push(l),
  };
  return editor;
}
import { MonacoEditor } from "./MonacoEditor";
import { useSettingsStore } from "../stores/settingsStore";

function renderEditor(text = "line one") {
  const editor = fakeEditor(text);
  editorStandIn.mounted.instance = editor;
  const editorRef = createRef<EditorHandle | null>() as { current: EditorHandle | null };
  const handedOut: string[] = [];
  const onChange = (next: string) => handedOut.push(next);
  const view = render(<MonacoEditor content={text} onChange={onChange} editorRef={editorRef} language="markdown" />);
  const pass = (content: string) => view.rerender(<MonacoEditor content={content} onChange={onChange} editorRef={editorRef} language="markdown" />);
  return { editorRef, view, editor, handedOut, pass };
}

beforeEach(() => {
  editorStandIn.reset();
  useSettingsStore.setState({ themeMode: "light", editorZebraStriping: false, editorWordWrap: true });
});
afterEach(cleanup);

describe("MonacoEditor", () => {
  it("takes the editor from the bundled package, never from the loader's default source", () => {
    expect(loaderConfig).toHaveBeenCalledWith({ monaco: ns });
  });

  it("defines the app theme before the editor exists and redefines it on a mode change without a new editor", () => {
    renderEditor();
    expect(ns.calls.slice(0, 2)).toEqual(["define zunta-app vs", "create zunta-app"]);
    ns.calls.length = 0;
    act(() => useSettingsStore.setState({ themeMode: "dark" }));
    expect(ns.calls).toEqual(["define zunta-app vs-dark", "set zunta-app"]);
    expect(editorProps.mounts).toBe(1);
  });

  it("publishes a handle while it exists and takes it back when it goes", () => {
    const { editorRef, view, editor } = renderEditor("abcdef");
    const handle = editorRef.current!;
    expect(handle.getValue()).toBe("abcdef");
    expect(handle.getSelection()).toEqual({ start: 2, end: 5 });
    handle.setSelection(1, 4);
    expect(editor.setSelection).toHaveBeenCalledWith({ start: { offset: 1 }, end: { offset: 4 } });
    handle.setValue("new");
    expect(editor.executeEdits).toHaveBeenCalledWith("toolbar", [{ range: "all", text: "new" }]);
    view.unmount();
    expect(editorRef.current).toBeNull();
  });

  it("stripes the even lines while the setting is on, after every change, and clears them when it goes off", () => {
    const { editor } = renderEditor("one");
    expect(editor.stripes.set).not.toHaveBeenCalled();
    act(() => useSettingsStore.setState({ editorZebraStriping: true }));
    expect(editor.stripes.set).toHaveBeenLastCalledWith([]);
    editor.setLines(4);
    const lines = (editor.stripes.set.mock.lastCall![0] as Array<{ range: { a: number }; options: unknown }>).map((d) => d.range.a);
    expect(lines).toEqual([2, 4]);
    expect(editor.stripes.set.mock.lastCall![0][0].options).toEqual({ isWholeLine: true, className: "zebra-line" });
    act(() => useSettingsStore.setState({ editorZebraStriping: false }));
    expect(editor.stripes.clear).toHaveBeenCalled();
  });

  it("passes the settings on as editor options", () => {
    renderEditor();
    const options = () => editorProps.last!.options as Record<string, unknown>;
    expect(options().wordWrap).toBe("on");
    act(() => useSettingsStore.setState({ editorWordWrap: false, editorMinimap: true, fontSize: 18 }));
    expect(options()).toMatchObject({ wordWrap: "off", minimap: { enabled: true }, fontSize: 18, scrollBeyondLastLine: false });
  });

  it("offers no word completions in a long text, and offers them again once it is short", () => {
    const { pass } = renderEditor("short text");
    const suggestions = () => (editorProps.last!.options as Record<string, unknown>).wordBasedSuggestions;
    expect(suggestions()).toBe("matchingDocuments");
    pass(`# Long\n\n${"Some words of a long text.\n".repeat(12_000)}`);
    expect(suggestions()).toBe("off");
    pass("short again");
    expect(suggestions()).toBe("matchingDocuments");
  });

  describe("its text", () => {
    const BOM = "\uFEFF";

    it("hands back a read mark with every edit, and the model never holds it", () => {
      const { editor, handedOut } = renderEditor(`${BOM}bom line\nsecond\n`);
      expect(editorProps.last!.defaultValue).toBe("bom line\nsecond\n");
      expect(editorProps.last!.value).toBeUndefined();
      editor.type("Zbom line\nsecond\n");
      editor.type("Z bom line\nsecond\n");
      expect(handedOut).toEqual([`${BOM}Zbom line\nsecond\n`, `${BOM}Z bom line\nsecond\n`]);
    });

    it("keeps its own text while typed in, whatever copy the page passes back", () => {
      const { editor, handedOut, pass } = renderEditor(`${BOM}bom line\n`);
      editor.focused = true;
      editor.type("Zbom line\n");
      editor.type("Z1bom line\n");
      // The page lags behind: an older copy of the editor's text, then the first one, mark and all.
      pass(`${BOM}Zbom line\n`);
      pass(`${BOM}bom line\n`);
      pass(`${BOM}Z1bom line\n`);
      expect(editor.getModel().getValue()).toBe("Z1bom line\n");
      expect(editor.undo).toEqual([]);
      expect(handedOut).toEqual([`${BOM}Zbom line\n`, `${BOM}Z1bom line\n`]);
    });

    it("takes in a text from elsewhere as one undoable edit, with its line ends, and hands nothing back for it", () => {
      const { editor, handedOut, pass } = renderEditor("old\n");
      // An outside reload of the unedited tab, with the editor focused.
      editor.focused = true;
      pass("reloaded\r\nfile\r\n");
      expect(editor.getModel().getValue()).toBe("reloaded\r\nfile\r\n");
      expect(editor.undo).toEqual(["stop", "eol 1", 'edit "reloaded\\r\\nfile\\r\\n"', "stop"]);
      // Edited, then changed by another view while the editor has no focus.
      editor.type("reloaded\r\nfile, edited\r\n");
      editor.focused = false;
      editor.undo.length = 0;
      pass("from the table\r\n");
      expect(editor.getModel().getValue()).toBe("from the table\r\n");
      expect(editor.undo).toEqual(["stop", 'edit "from the table\\r\\n"', "stop"]);
      expect(handedOut).toEqual(["reloaded\r\nfile, edited\r\n"]);
    });
  });
});
