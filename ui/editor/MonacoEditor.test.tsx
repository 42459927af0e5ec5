import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { createRef } from "react";
import type { EditorHandle } from "./types";

// The editor itself needs a browser engine; these stand-ins record what the
// component asks of the editor package and its React loader.
const ns = vi.hoisted(() => {
  const calls: string[] = [];
  return {
    calls,
    editor: {
      defineTheme: vi.fn((id: string, data: { base: string }) => calls.push(`define ${id} ${data.base}`)),
      setTheme: vi.fn((id: string) => calls.push(`set ${id}`)),
    },
    Range: class {
      constructor(
        public a: number,
        public b: number,
        public c: number,
        public d: number,
      ) {}
      static fromPositions(start: unknown, end: unknown) {
        return { start, end };
      }
    },
  };
});
vi.mock("monaco-editor", () => ns);
vi.mock("./workers", () => ({}));
const loaderConfig = vi.hoisted(() => vi.fn());
const editorProps = vi.hoisted(() => ({ mounts: 0, last: null as null | Record<string, unknown> }));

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
let current = fakeEditor("");

vi.mock("@monaco-editor/react", async () => {
  const { useEffect, useRef } = await import("react");
  function Editor(props: Record<string, unknown>) {
    editorProps.last = props;
    const created = useRef(false);
    if (!created.current) {
      created.current = true;
      (props.beforeMount as (m: unknown) => void)(ns);
      ns.calls.push(`create ${String(props.theme)}`);
    }
    useEffect(() => {
      editorProps.mounts += 1;
      (props.onMount as (e: unknown, m: unknown) => void)(current, ns);
      // eslint-disable-next-line react-hooks/exhaustive-deps
    }, []);
    return null;
  }
  return { Editor, loader: { config: loaderConfig } };
});

import { MonacoEditor } from "./MonacoEditor";
import { useSettingsStore } from "../stores/settingsStore";

function renderEditor(text = "line one") {
  current = fakeEditor(text);
  const editorRef = createRef<EditorHandle | null>() as { current: EditorHandle | null };
  const view = render(<MonacoEditor content={text} onChange={() => {}} editorRef={editorRef} language="markdown" />);
  return { editorRef, view, editor: current };
}

beforeEach(() => {
  ns.calls.length = 0;
  editorProps.mounts = 0;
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
