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

function fakeEditor(text: string) {
  const stripes = { set: vi.fn(), clear: vi.fn() };
  const listeners: Array<() => void> = [];
  let lines = text.split("\n").length;
  const editor = {
    stripes,
    setLines(n: number) {
      lines = n;
      listeners.forEach((l) => l());
    },
    getModel: () => ({
      getValue: () => text,
      getOffsetAt: (p: { offset: number }) => p.offset,
      getPositionAt: (offset: number) => ({ offset }),
      getLineCount: () => lines,
      getFullModelRange: () => "all",
    }),
    getSelection: () => ({ getStartPosition: () => ({ offset: 2 }), getEndPosition: () => ({ offset: 5 }) }),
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
  const view = render(<MonacoEditor content={text} onChange={() => {}} editorRef={editorRef} language="markdown" />);
  return { editorRef, view, editor };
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
});
