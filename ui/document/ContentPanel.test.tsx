import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, screen } from "@testing-library/react";

const trackEvent = vi.fn();
vi.mock("../stores/telemetry", () => ({ trackEvent: (...args: unknown[]) => trackEvent(...args) }));

import { ContentPanel } from "./ContentPanel";
import { PANEL_PARTS } from "../frame/workspaceSlots";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { useSettingsStore } from "../stores/settingsStore";

function openTabs(...tabs: Array<{ path: string; content: string; type?: "chat" | "search" | "settings" }>) {
  useWorkspaceStore.setState({
    tabs: tabs.map((tab) => ({
      id: tab.type ? `__${tab.type}__` : tab.path,
      path: tab.path,
      name: tab.type ? tab.type : tab.path.split("/").pop()!,
      content: tab.content,
      ...(tab.type ? { type: tab.type } : {}),
    })),
    activeTabId: tabs[0] ? (tabs[0].type ? `__${tabs[0].type}__` : tabs[0].path) : null,
    isLoading: false,
    error: null,
    editingTabId: null,
  });
}

beforeEach(() => {
  trackEvent.mockClear();
  useSettingsStore.setState({ tabsEnabled: true, documentZoom: 100, tocVisible: true, tocMaxLevel: 3 });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("ContentPanel", () => {
  it("asks for a file when no tab is active", () => {
    openTabs();
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(document.body.textContent).toMatch(/Select a file|selectFileToView/);
  });

  it("shows the workspace error in place of the document until another tab is shown", () => {
    openTabs({ path: "/d/a.md", content: "# A" }, { path: "/d/b.md", content: "# B" });
    useWorkspaceStore.setState({ error: "Failed to read file" });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(screen.getByText("Failed to read file")).toBeTruthy();
    expect(document.querySelector(".markdown-preview")).toBeNull();
    // Re-activating the tab that is already shown keeps the error.
    act(() => useWorkspaceStore.getState().setActiveTab("/d/a.md"));
    expect(screen.getByText("Failed to read file")).toBeTruthy();
    act(() => useWorkspaceStore.getState().setActiveTab("/d/b.md"));
    expect(useWorkspaceStore.getState().error).toBeNull();
    expect(document.querySelector(".markdown-preview h1")?.textContent).toBe("B");
  });

  it("shows the loading ring only after a second", () => {
    vi.useFakeTimers();
    openTabs({ path: "/d/a.md", content: "# A" });
    useWorkspaceStore.setState({ isLoading: true });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(document.querySelector("[role=status]")).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1000);
    });
    expect(document.querySelector("[role=status]")).not.toBeNull();
  });

  it("renders Markdown in the document column with its contents and print column", () => {
    useSettingsStore.setState({ documentZoom: 125, documentMaxWidth: "sm", paragraphSpacing: "wide" });
    openTabs({ path: "/d/a.md", content: "# Title\n\n## Part" });
    render(<ContentPanel parts={PANEL_PARTS} />);
    const column = document.querySelector<HTMLElement>(".themed-content")!;
    expect(column.style.zoom).toBe("125%");
    expect((column.firstElementChild as HTMLElement).style.maxWidth).toBe("36rem");
    expect((column.firstElementChild as HTMLElement).style.getPropertyValue("--paragraph-spacing")).toBe("1.5em");
    expect(document.querySelector("#zunta-print-content .markdown-preview h1")?.id).toBe("title");
    expect(document.querySelector(".toc-sidebar")).not.toBeNull();
    expect(document.querySelector(".resize-handle")).not.toBeNull();
  });

  it("shows source files in the code viewer without zoom, and read-only Markdown without contents", () => {
    useSettingsStore.setState({ documentZoom: 125 });
    openTabs({ path: "/d/main.rs", content: "fn main() {}" });
    const { unmount } = render(<ContentPanel parts={PANEL_PARTS} />);
    expect(document.querySelector(".code-viewer code.language-rust")).not.toBeNull();
    expect(document.querySelector<HTMLElement>(".themed-content")).toBeNull();
    unmount();
    openTabs({ path: "/tmp/zunta-archives/1/a.md", content: "# A" });
    useWorkspaceStore.setState({ tabs: useWorkspaceStore.getState().tabs.map((tab) => ({ ...tab, readOnly: true })) });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(document.querySelector(".markdown-preview")).not.toBeNull();
    expect(document.querySelector(".toc-sidebar, #zunta-print-content")).toBeNull();
  });

  it("keeps the same viewer instance across tabs of the same type", () => {
    openTabs({ path: "/d/a.md", content: "# A" }, { path: "/d/b.md", content: "# B" });
    render(<ContentPanel parts={PANEL_PARTS} />);
    const before = document.querySelector(".markdown-preview");
    act(() => useWorkspaceStore.setState({ activeTabId: "/d/b.md" }));
    expect(document.querySelector(".markdown-preview h1")?.textContent).toBe("B");
    expect(document.querySelector(".markdown-preview")).toBe(before);
  });

  it("sends the view and edit events by the rules", async () => {
    openTabs({ path: "/d/api.json", content: '{"openapi": "3.0.1", "paths": {}}' }, { path: "", content: "", type: "chat" });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(trackEvent).toHaveBeenLastCalledWith("file_viewed", { file_type: "openapi" });
    act(() => useWorkspaceStore.setState({ activeTabId: "__chat__" }));
    expect(trackEvent).toHaveBeenLastCalledWith("screen_view", { name: "chat" });
    expect(await screen.findByText(/coming soon|comingSoonTitle/i, undefined, { timeout: 20000 })).toBeTruthy();
    act(() =>
      useWorkspaceStore.setState({
        activeTabId: "/d/api.json",
        tabs: useWorkspaceStore.getState().tabs.map((tab) => (tab.id === "/d/api.json" ? { ...tab, editedContent: "{}" } : tab)),
      }),
    );
    expect(trackEvent).toHaveBeenCalledWith("file_edited", { file_type: "openapi" });
    const edited = trackEvent.mock.calls.filter(([name]) => name === "file_edited").length;
    act(() => useWorkspaceStore.setState({ tabs: [...useWorkspaceStore.getState().tabs] }));
    expect(trackEvent.mock.calls.filter(([name]) => name === "file_edited").length).toBe(edited);
  });

  it("draws a name header instead of tabs when tabs are off", () => {
    useSettingsStore.setState({ tabsEnabled: false });
    openTabs({ path: "/d/notes.txt", content: "plain <b>text</b>" });
    render(<ContentPanel parts={PANEL_PARTS} />);
    expect(document.querySelector(".content-header [title='/d/notes.txt']")?.textContent).toBe("notes.txt");
    expect(document.querySelector(".themed-content pre")?.textContent).toBe("plain <b>text</b>");
  });
});
