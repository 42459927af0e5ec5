import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import "../../i18n";
import { installFakeChannel, removeFakeChannel, type FakeChannel } from "../../lib/testing/bridge";
import type { FileNode } from "../../lib/types";
import { useProjectsStore, type Project } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { WORKSPACE_INITIAL, useWorkspaceStore } from "../../stores/workspaceStore";
import { FolderPicker } from "./FolderPicker";
import { formatTimeAgo } from "./formatTimeAgo";

const NOW = 1_700_000_000_000;

describe("relative times", () => {
  it.each([
    [59, "just now"],
    [60, "1 minute ago"],
    [7200, "2 hours ago"],
    [29 * 86400 + 23 * 3600, "29 days ago"],
    [30 * 86400, "1 month ago"],
    [-500, "just now"],
  ])("%i seconds ago: %s", (seconds, text) => {
    expect(formatTimeAgo(NOW - seconds * 1000, NOW)).toBe(text);
  });
});

const tree = (path: string): FileNode => ({ name: "x", path, isDirectory: true, isArchive: false, isHidden: false, children: [], extension: null });
const project = (path: string, extra: Partial<Project> = {}): Project => ({
  id: path,
  path,
  name: path.slice(1),
  lastOpenedAt: NOW,
  isFavorite: false,
  fileTypeFilter: null,
  ...extra,
});

describe("the home screen", () => {
  let channel: FakeChannel;
  const cmds = () => channel.calls.map((c) => c.cmd);
  const flush = async () => {
    for (let i = 0; i < 10; i++) await act(async () => {});
  };

  beforeEach(() => {
    useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set() });
    useSettingsStore.setState({ telemetryEnabled: true });
    channel = installFakeChannel("main", {
      read_directory_tree: (a) => tree((a as { path: string }).path),
      read_directory_tree_filtered: (a) => tree((a as { path: string }).path),
      read_file_content: () => "saved text",
      scan_folder_file_types: () => ({ extensions: [{ extension: "md", count: 1 }] }),
    });
  });
  afterEach(() => {
    cleanup();
    removeFakeChannel();
  });

  it("lists favourites first, each section newest first; star and remove do not open", () => {
    useProjectsStore.setState({
      projects: [
        project("/a", { lastOpenedAt: NOW - 5 }),
        project("/b", { isFavorite: true, lastOpenedAt: NOW - 9 }),
        project("/c", { lastOpenedAt: NOW - 1 }),
        project("/d", { isFavorite: true, lastOpenedAt: NOW - 2 }),
      ],
    });
    const { container } = render(<FolderPicker />);
    const order = () => [...container.querySelectorAll("[data-project]")].map((e) => e.getAttribute("data-project"));
    expect(order()).toEqual(["/d", "/b", "/c", "/a"]);
    expect(screen.getByText("Favorites")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("button", { name: "Add to favorites" })[0]);
    expect(useProjectsStore.getState().getProjectByPath("/c")?.isFavorite).toBe(true);
    expect(order()).toEqual(["/c", "/d", "/b", "/a"]);
    fireEvent.click(screen.getAllByRole("button", { name: "Remove from history" })[0]);
    expect(order()).toEqual(["/d", "/b", "/a"]);
    expect(cmds()).toEqual([]);
  });

  it("a listed project with a filter opens without a scan, restores its session and reports the open", async () => {
    useProjectsStore.setState({
      projects: [
        project("/p", {
          fileTypeFilter: { enabledExtensions: ["md"], scannedAt: 1 },
          session: {
            tabs: [{ id: "/p/a.md", path: "/p/a.md", name: "a.md" }, { id: "__settings__", path: "", name: "Settings", type: "settings" }],
            activeTabId: "/p/a.md",
            editingTabId: null,
            editorViewMode: "raw",
            expandedFolders: ["/p/sub"],
          },
        }),
      ],
    });
    render(<FolderPicker />);
    fireEvent.click(screen.getByText("p"));
    await flush();
    // The version on disk is asked before the text, so a later save can tell an outside change.
    expect(cmds()).toEqual(["read_directory_tree_filtered", "plugin:analytics|track_event", "file_version", "read_file_content"]);
    expect(channel.calls[0].args).toEqual({ path: "/p", allowedExtensions: ["md"] });
    const ws = useWorkspaceStore.getState();
    expect(ws.selectedFolder).toBe("/p");
    expect(ws.tabs.map((t) => [t.id, t.content])).toEqual([["/p/a.md", "saved text"]]);
    expect([...ws.expandedFolders]).toEqual(["/p/sub"]);
  });

  it("a listed project of other types asks for a choice; cancel stays home, confirm stores and opens", async () => {
    channel.handle("scan_folder_file_types", () => ({ extensions: [{ extension: "ts", count: 2 }, { extension: "md", count: 1 }] }));
    useProjectsStore.setState({ projects: [project("/q")] });
    render(<FolderPicker />);
    fireEvent.click(screen.getByText("q"));
    await flush();
    expect(screen.getByText("Select file types")).toBeTruthy();
    expect(useWorkspaceStore.getState().isLoading).toBe(false);
    fireEvent.click(screen.getByTestId("modal-backdrop"));
    expect(screen.queryByText("Select file types")).toBeNull();
    expect(useWorkspaceStore.getState().selectedFolder).toBeNull();

    fireEvent.click(screen.getByText("q"));
    await flush();
    fireEvent.click(screen.getByText("Confirm"));
    await flush();
    expect(useProjectsStore.getState().getProjectByPath("/q")?.fileTypeFilter?.enabledExtensions).toEqual(["md"]);
    expect(useWorkspaceStore.getState().selectedFolder).toBe("/q");
  });

  it("a folder that is gone shows the not-found text and stays listed", async () => {
    channel.handle("scan_folder_file_types", () => {
      throw "No such file or directory";
    });
    useProjectsStore.setState({ projects: [project("/gone")] });
    render(<FolderPicker />);
    fireEvent.click(screen.getByText("gone"));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe('The folder "gone" no longer exists or cannot be accessed.');
    expect(useProjectsStore.getState().projects).toHaveLength(1);
  });

  it("offers to return to the last session only when it holds file tabs", async () => {
    const session = (paths: string[]) => ({
      tabs: paths.map((p) => ({ id: p || "__settings__", path: p, name: "n" })),
      activeTabId: null,
      editingTabId: null,
      editorViewMode: "raw" as const,
      expandedFolders: [],
    });
    useWorkspaceStore.setState({ lastSessionFolder: "/s" });
    useProjectsStore.setState({ projects: [project("/s", { session: session([""]) })] });
    const { rerender } = render(<FolderPicker />);
    expect(screen.queryByText(/Return to session/)).toBeNull();
    act(() => useProjectsStore.setState({ projects: [project("/s", { session: session(["/s/a.md", "/s/b.md"]) })] }));
    rerender(<FolderPicker />);
    fireEvent.click(screen.getByText("Return to session (2 open tabs)"));
    await flush();
    expect(cmds()[0]).toBe("read_directory_tree");
    expect(useWorkspaceStore.getState().selectedFolder).toBe("/s");
  });

  it("Select Folder opens a simple folder without a session or an event", async () => {
    channel.handle("plugin:dialog|open", () => "/new");
    render(<FolderPicker />);
    fireEvent.click(screen.getByText("Select Folder"));
    await flush();
    expect(cmds()).toEqual(["plugin:dialog|open", "scan_folder_file_types", "read_directory_tree"]);
    expect(useWorkspaceStore.getState().selectedFolder).toBe("/new");
  });
});
