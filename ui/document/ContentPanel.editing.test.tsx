import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import type { LazyExoticComponent, ComponentType } from "react";

vi.mock("../stores/telemetry", () => ({ trackEvent: () => {} }));

import "../i18n";
import { PANEL_PARTS } from "../frame/workspaceSlots";
import { ContentPanel } from "./ContentPanel";
import { LAZY_VIEWERS } from "./viewerRegistry";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { useSettingsStore } from "../stores/settingsStore";
import { installFakeChannel, removeFakeChannel, settle, type FakeChannel } from "../lib/testing/bridge";
import type { EditorRef } from "../editor/types";

// The real editor needs a browser engine; this one is a text area that keeps
// the same contract: it shows `content`, reports changes and publishes a handle.
function TextAreaEditor({ content, onChange, editorRef }: { content: string; onChange: (t: string) => void; editorRef?: EditorRef }) {
  useEffect(() => {
    if (!editorRef) return;
    const area = () => document.querySelector<HTMLTextAreaElement>("textarea[data-editor]")!;
    editorRef.current = {
      getValue: () => area().value,
      getSelection: () => ({ start: area().selectionStart, end: area().selectionEnd }),
      // As the real editor: the text is its own at once, then handed on.
      setValue: (t) => {
        area().value = t;
        onChange(t);
      },
      setSelection: (s, e) => area().setSelectionRange(s, e),
      focus: () => area().focus(),
    };
    return () => {
      editorRef.current = null;
    };
  });
  return <textarea data-editor value={content} onChange={(e) => onChange(e.target.value)} />;
}

const A = "/notes/a.md";
const B = "/notes/b.md";
let original: LazyExoticComponent<ComponentType<unknown>> | undefined;
let channel: FakeChannel;

beforeAll(() => {
  original = LAZY_VIEWERS.MonacoEditor;
  LAZY_VIEWERS.MonacoEditor = TextAreaEditor as unknown as LazyExoticComponent<ComponentType<unknown>>;
});
afterAll(() => {
  LAZY_VIEWERS.MonacoEditor = original;
});
beforeEach(() => {
  channel = installFakeChannel("main");
  useSettingsStore.setState({ tabsEnabled: true, autoSave: "off" });
  useWorkspaceStore.setState({
    tabs: [
      { id: A, path: A, name: "a.md", content: "first line" },
      { id: B, path: B, name: "b.md", content: "# B" },
    ],
    activeTabId: A,
    editingTabId: A,
    editorViewMode: "raw",
    isLoading: false,
    error: null,
  });
});
afterEach(() => {
  cleanup();
  removeFakeChannel();
});

const editor = () => document.querySelector<HTMLTextAreaElement>("textarea[data-editor]");
const saveButton = () => document.querySelector<HTMLButtonElement>('[data-action="save"]')!;

describe("ContentPanel in edit mode", () => {
  it("hands the editor's handle to the toolbar, so formatting reaches the editing tab", async () => {
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(editor()!.value).toBe("first line");
    editor()!.setSelectionRange(0, 5);
    fireEvent.click(document.querySelector('[data-action="bold"]')!);
    expect(useWorkspaceStore.getState().tabs[0].editedContent).toBe("**first** line");
    expect(editor()!.value).toBe("**first** line");
    expect([editor()!.selectionStart, editor()!.selectionEnd]).toEqual([2, 7]);
    expect(saveButton().disabled).toBe(false);
  });

  it("keeps the editor with its unsaved text when a save fails, and drops the error once a save goes through", async () => {
    channel.handle("write_file_content", () => {
      throw "Failed to write file: No space left on device (os error 28)";
    });
    render(<ContentPanel parts={PANEL_PARTS} />);
    fireEvent.change(editor()!, { target: { value: "first line, changed" } });
    fireEvent.click(saveButton());
    await act(() => settle());
    expect(screen.getByRole("alert").textContent).toBe("Could not save the file: No space left on device (os error 28)");
    expect(editor()!.value).toBe("first line, changed");
    expect(useWorkspaceStore.getState().tabs[0].editedContent).toBe("first line, changed");

    channel.handle("write_file_content", () => null);
    fireEvent.click(saveButton());
    await act(() => settle());
    expect(screen.queryByRole("alert")).toBeNull();
    expect(useWorkspaceStore.getState().error).toBeNull();
    expect(useWorkspaceStore.getState().tabs[0].content).toBe("first line, changed");
    expect(channel.calls.filter((c) => c.cmd === "write_file_content").map((c) => c.args)).toEqual([
      { path: A, content: "first line, changed", expectedVersion: "" },
      { path: A, content: "first line, changed", expectedVersion: "" },
    ]);
  });

  it("drops the error shown over the editor when another tab becomes active", () => {
    useWorkspaceStore.setState({ error: "Failed to save file" });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(screen.getByRole("alert")).toBeTruthy();
    act(() => useWorkspaceStore.getState().setActiveTab(B));
    expect(useWorkspaceStore.getState().error).toBeNull();
    expect(document.querySelector(".markdown-preview h1")?.textContent).toBe("B");
  });

  it("shows no editor and no toolbar for a read-only tab, even when it is named for editing", () => {
    useWorkspaceStore.setState({ tabs: [{ id: A, path: A, name: "a.md", content: "# Locked", readOnly: true }] });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(editor()).toBeNull();
    expect(document.querySelector(".editor-toolbar")).toBeNull();
  });

  it.each([
    ["raw", true, false],
    ["split", true, true],
    ["preview", false, true],
  ] as const)("in the %s layout shows the editor: %s, the preview: %s", (mode, hasEditor, hasPreview) => {
    useWorkspaceStore.setState({ editorViewMode: mode });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(editor() !== null).toBe(hasEditor);
    expect(document.querySelector(".markdown-preview") !== null).toBe(hasPreview);
  });
});
