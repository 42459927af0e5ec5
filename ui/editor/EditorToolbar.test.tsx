import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { createRef } from "react";
import "../i18n";
import { EditorToolbar, type EditorToolbarProps } from "./EditorToolbar";
import { useWorkspaceStore } from "../stores/workspaceStore";
import type { EditorHandle } from "./types";

const TAB = "/notes/a.md";

/** An editor stand-in over a plain string, recording what the toolbar asks of it. */
function textHandle(text: string, start: number, end = start) {
  const state = { text, start, end, focused: 0 };
  const handle: EditorHandle = {
    getValue: () => state.text,
    getSelection: () => ({ start: state.start, end: state.end }),
    setValue: (t) => (state.text = t),
    setSelection: (s, e) => Object.assign(state, { start: s, end: e }),
    focus: () => (state.focused += 1),
  };
  return { state, handle };
}

function renderToolbar(props: Partial<EditorToolbarProps> = {}, handle: EditorHandle | null = null) {
  const editorRef = createRef<EditorHandle | null>() as EditorToolbarProps["editorRef"];
  editorRef.current = handle;
  const callbacks = { onViewModeChange: vi.fn(), onSave: vi.fn(), onExitEdit: vi.fn() };
  render(<EditorToolbar editorRef={editorRef} viewMode="raw" isModified={false} {...callbacks} {...props} />);
  return { editorRef, ...callbacks };
}

const button = (action: string) => document.querySelector<HTMLButtonElement>(`[data-action="${action}"]`);
const formatting = () =>
  [...document.querySelectorAll<HTMLButtonElement>(".editor-toolbar-btn[data-action]")].filter(
    (b) => b.dataset.action !== "save" && b.dataset.action !== "exit",
  );
const editedText = () => useWorkspaceStore.getState().tabs[0].editedContent;

beforeEach(() => {
  useWorkspaceStore.setState({
    tabs: [{ id: TAB, path: TAB, name: "a.md", content: "hello world" }],
    activeTabId: TAB,
    editingTabId: TAB,
  });
});
afterEach(() => {
  cleanup();
});

describe("EditorToolbar", () => {
  it("for a file whose encoding cannot be kept: says so, and offers no formatting", () => {
    useWorkspaceStore.setState({ tabs: [{ id: TAB, path: TAB, name: "a.md", content: "caf\uFFFD", unknownEncoding: true }] });
    const { handle } = textHandle("caf\uFFFD", 0, 3);
    renderToolbar({}, handle);
    expect(document.querySelector("[data-testid=encoding-notice]")!.textContent).toBe(
      "This file is not UTF-8 text: its encoding cannot be kept, so it opens read-only.",
    );
    expect(formatting().every((b) => b.disabled)).toBe(true);
    expect(button("save")!.disabled).toBe(true);
    fireEvent.click(button("bold")!);
    expect(editedText()).toBeUndefined();
    cleanup();
    useWorkspaceStore.setState({ tabs: [{ id: TAB, path: TAB, name: "a.md", content: "café" }] });
    renderToolbar();
    expect(document.querySelector("[data-testid=encoding-notice]")).toBeNull();
  });

  it("shows the formatting groups in order with their tooltips, then the layout switch, Save and exit", () => {
    renderToolbar();
    expect(formatting().map((b) => b.dataset.action)).toEqual([
      "h1", "h2", "h3", "bold", "italic", "strikethrough", "unorderedList", "orderedList", "taskList",
      "inlineCode", "codeBlock", "link", "blockquote",
    ]);
    expect(button("h1")!.textContent).toBe("H1");
    expect(button("bold")!.title).toBe("Bold (Ctrl+B)");
    expect(button("blockquote")!.title).toBe("Blockquote");
    expect(document.querySelectorAll(".editor-toolbar-separator")).toHaveLength(3);
    expect([...document.querySelectorAll("[data-view-mode]")].map((b) => [b.textContent, (b as HTMLElement).title])).toEqual([
      ["Raw", "Raw Markdown"],
      ["Split", "Split view"],
      ["Preview", "Preview"],
    ]);
    expect(button("save")!.textContent).toBe("Save");
    expect(button("save")!.title).toBe("Save (Ctrl+S)");
    expect(button("exit")!.title).toBe("Exit edit mode (Esc)");
  });

  it.each([
    ["raw", false],
    ["split", false],
    ["preview", true],
  ] as const)("in the %s layout the formatting buttons are disabled: %s", (viewMode, disabled) => {
    renderToolbar({ viewMode });
    expect(formatting().every((b) => b.disabled === disabled)).toBe(true);
    expect(document.querySelector(`[data-view-mode="${viewMode}"]`)!.getAttribute("aria-pressed")).toBe("true");
    expect(document.querySelectorAll('[aria-pressed="true"]')).toHaveLength(1);
  });

  it("for a file that is not Markdown shows no formatting buttons but the switch, Save and exit", () => {
    renderToolbar({ isMarkdown: false });
    expect(formatting()).toHaveLength(0);
    expect(document.querySelector(".editor-toolbar-separator")).toBeNull();
    expect(document.querySelectorAll("[data-view-mode]")).toHaveLength(3);
    expect(button("save")).not.toBeNull();
    expect(button("exit")).not.toBeNull();
  });

  it("hides the layout switch for types without a preview and places the given controls", () => {
    renderToolbar({
      showViewModeToggle: false,
      isMarkdown: false,
      extraControls: <label data-testid="extra">scripts</label>,
      rightControls: <button data-testid="right">expand</button>,
    });
    expect(document.querySelector("[data-view-mode]")).toBeNull();
    const order = [...document.querySelectorAll("[data-testid], [data-action]")].map(
      (el) => (el as HTMLElement).dataset.testid ?? (el as HTMLElement).dataset.action,
    );
    expect(order).toEqual(["extra", "right", "save", "exit"]);
    expect(document.querySelectorAll(".editor-toolbar-separator")).toHaveLength(1);
  });

  it("enables Save only while the tab is modified and reports the clicks", () => {
    const first = renderToolbar({ isModified: false });
    expect(button("save")!.disabled).toBe(true);
    fireEvent.click(button("save")!);
    expect(first.onSave).not.toHaveBeenCalled();
    cleanup();
    const second = renderToolbar({ isModified: true });
    expect(button("save")!.disabled).toBe(false);
    expect(button("save")!.className).toContain("btn-primary");
    fireEvent.click(button("save")!);
    fireEvent.click(button("exit")!);
    fireEvent.click(document.querySelector('[data-view-mode="split"]')!);
    expect(second.onSave).toHaveBeenCalledTimes(1);
    expect(second.onExitEdit).toHaveBeenCalledTimes(1);
    expect(second.onViewModeChange).toHaveBeenCalledWith("split");
  });

  it("applies the transformed text through the editor, so the editor stays the source of its text, and selects it", () => {
    const { state, handle } = textHandle("hello world", 6, 11);
    renderToolbar({}, handle);
    fireEvent.click(button("bold")!);
    expect(state.text).toBe("hello **world**");
    expect([state.start, state.end]).toEqual([8, 13]);
    expect(state.focused).toBe(1);
    // The tab gets the text from the editor, not from the toolbar.
    expect(editedText()).toBeUndefined();
  });

  it("does nothing without an editor or without a tab in edit mode", () => {
    renderToolbar({}, null);
    fireEvent.click(button("h1")!);
    expect(editedText()).toBeUndefined();
    cleanup();
    useWorkspaceStore.setState({ editingTabId: null });
    const { state, handle } = textHandle("x", 0);
    renderToolbar({}, handle);
    fireEvent.click(button("h1")!);
    expect(state.text).toBe("x");
    expect(state.focused).toBe(0);
  });
});
