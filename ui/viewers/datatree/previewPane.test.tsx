// The data viewers inside the content panel's edit preview pane, with a plain text area standing
// in for the code editor (the real one needs a browser worker).
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";

vi.mock("../../stores/telemetry", () => ({ trackEvent: () => {} }));

import "../../i18n";
import { ContentPanel } from "../../document/ContentPanel";
import { LAZY_VIEWERS } from "../../document/viewerRegistry";
import { PANEL_PARTS } from "../../frame/workspaceSlots";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { useSettingsStore } from "../../stores/settingsStore";

function TextEditor({ content, onChange }: { content: string; onChange: (text: string) => void }) {
  return <textarea aria-label="editor" value={content} onChange={(event) => onChange(event.target.value)} />;
}
function Toolbar({ rightControls }: { rightControls?: ReactNode }) {
  return <div className="test-toolbar">{rightControls}</div>;
}

const saved = { editor: LAZY_VIEWERS.MonacoEditor, toolbar: PANEL_PARTS.EditorToolbar };
beforeAll(() => {
  LAZY_VIEWERS.MonacoEditor = TextEditor as never;
  PANEL_PARTS.EditorToolbar = Toolbar;
});
afterAll(() => {
  LAZY_VIEWERS.MonacoEditor = saved.editor;
  PANEL_PARTS.EditorToolbar = saved.toolbar;
});
afterEach(cleanup);

function editTab(name: string, content: string, mode: "split" | "preview") {
  useSettingsStore.setState({ tabsEnabled: false, maskSecretsDefault: true });
  useWorkspaceStore.setState({
    tabs: [{ id: `/d/${name}`, path: `/d/${name}`, name, content }],
    activeTabId: `/d/${name}`,
    editingTabId: `/d/${name}`,
    editorViewMode: mode,
    isLoading: false,
    error: null,
  });
}
const toolbar = () => document.querySelector(".test-toolbar")!;

describe("data viewers in the preview pane", () => {
  it("puts the tree's controls in the toolbar, keeps them across a layout change, and writes edits to the tab", () => {
    editTab("a.json", '{"a": {"b": 1}, "password": "hunter22"}', "split");
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(toolbar().textContent).toContain("Expand all");
    expect(toolbar().textContent).toContain("Mask secrets");
    act(() => useWorkspaceStore.getState().setEditorViewMode("preview"));
    expect(toolbar().textContent).toContain("Mask secrets");
    const field = screen.getByLabelText("a.b") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "7" } });
    fireEvent.blur(field);
    expect(useWorkspaceStore.getState().tabs[0].editedContent).toBe('{"a": {"b": 7}, "password": "hunter22"}');
  });

  it("follows a long text's typing once it pauses, shows its own edits at once and writes them into the current text", () => {
    vi.useFakeTimers();
    try {
      const filler = Array.from({ length: 5000 }, (_, n) => `k${n}: value ${n}`).join("\n");
      const text = `name: old\ncount: 1\n${filler}\n`;
      editTab("big.yaml", text, "split");
      render(<ContentPanel parts={PANEL_PARTS} />);
      const shownCount = () => (screen.getByLabelText("count") as HTMLInputElement).value;
      const typed = text.replace("count: 1", "count: 12");
      fireEvent.change(screen.getByLabelText("editor"), { target: { value: text.replace("count: 1", "count: 1 ") } });
      fireEvent.change(screen.getByLabelText("editor"), { target: { value: typed } });
      act(() => vi.advanceTimersByTime(200));
      expect(shownCount()).toBe("1");
      // Edited in the tree before the pause: the keys typed in the editor stay.
      const name = screen.getByLabelText("name");
      fireEvent.change(name, { target: { value: "new" } });
      fireEvent.blur(name);
      const edited = typed.replace("name: old", "name: new");
      expect(useWorkspaceStore.getState().tabs[0].editedContent).toBe(edited);
      expect(shownCount()).toBe("12");
      expect((screen.getByLabelText("name") as HTMLInputElement).value).toBe("new");
      fireEvent.change(screen.getByLabelText("editor"), { target: { value: edited.replace("count: 12", "count: 3") } });
      act(() => vi.advanceTimersByTime(299));
      expect(shownCount()).toBe("12");
      act(() => vi.advanceTimersByTime(1));
      expect(shownCount()).toBe("3");
    } finally {
      vi.useRealTimers();
    }
  });

  it("drops the controls when the preview pane closes", () => {
    editTab("a.yaml", "a: 1\n", "split");
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(toolbar().textContent).toContain("Collapse all");
    act(() => useWorkspaceStore.getState().setEditorViewMode("raw"));
    expect(toolbar().textContent).toBe("");
  });
});
