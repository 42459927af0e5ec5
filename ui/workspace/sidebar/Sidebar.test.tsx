import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../../i18n";
import { installFakeChannel, removeFakeChannel, type FakeChannel } from "../../lib/testing/bridge";
import type { FileNode } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { WORKSPACE_INITIAL, useWorkspaceStore } from "../../stores/workspaceStore";
import { CollapsedSidebarFlyout } from "./CollapsedSidebarFlyout";
import { Sidebar, folderDisplayName, footerIconSize } from "./Sidebar";
import { reloadChangedTabs } from "../folder/tabOps";

const node = (path: string, isDirectory = false, children: FileNode[] | null = null): FileNode => ({
  name: path.split("/").pop()!,
  path,
  isDirectory,
  isArchive: false,
  isHidden: false,
  children,
  extension: null,
});
const root = node("/r", true, [node("/r/sub", true, [node("/r/sub/deep.md")]), node("/r/a.md")]);

let channel: FakeChannel;
const called = (cmd: string) => channel.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
const flush = async () => {
  for (let i = 0; i < 10; i++) await act(async () => {});
};

beforeEach(() => {
  useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set(), selectedFolder: "/r", folderTree: root });
  useProjectsStore.setState({ projects: [] });
  useSettingsStore.setState({ showHiddenWhenFiltering: true, sidebarIconSize: "medium" });
  channel = installFakeChannel("main", {
    read_directory_tree: () => root,
    read_directory_tree_with_hidden: () => root,
    read_file_content: (a) => `new ${(a as { path: string }).path}`,
    read_file_base64: () => "data:image/png;base64,AA==",
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeChannel();
});

describe("sidebar helpers", () => {
  it.each([
    ["small", "1rem"],
    ["large", "1.5rem"],
    ["huge", "1.25rem"],
    [undefined, "1.25rem"],
  ])("footer icons for %s are %s", (setting, size) => expect(footerIconSize(setting)).toBe(size));

  it.each([
    ["/home/u/notes", "notes"],
    ["C:\\work\\site", "site"],
    ["/", "Files"],
    [null, "Files"],
  ])("%s is shown as %s", (folder, name) => expect(folderDisplayName(folder)).toBe(name));
});

describe("the sidebar", () => {
  it("reads the tree on mount, with hidden entries while the filter bar is open, and without after Escape", async () => {
    render(<Sidebar />);
    await flush();
    expect(called("read_directory_tree")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Toggle filter bar" }));
    await flush();
    expect(called("read_directory_tree_with_hidden")).toEqual([{ path: "/r", allowedExtensions: [], showEmptyFolders: false }]);
    const input = screen.getByPlaceholderText("Filter by name (e.g. *.md, README*)");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "deep*" } });
    fireEvent.keyDown(input, { key: "Escape" });
    expect((input as HTMLInputElement).value).toBe("");
    fireEvent.keyDown(input, { key: "Escape" });
    await flush();
    expect(screen.queryByPlaceholderText(/Filter by name/)).toBeNull();
    expect(called("read_directory_tree")).toHaveLength(2);
  });

  it("the filter bar with hidden entries switched off reads nothing on opening", async () => {
    useSettingsStore.setState({ showHiddenWhenFiltering: false });
    render(<Sidebar />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Toggle filter bar" }));
    await flush();
    expect(screen.getByPlaceholderText(/Filter by name/)).toBeTruthy();
    expect(called("read_directory_tree_with_hidden")).toEqual([]);
  });

  it("the file-types button stores the chosen filter for the folder's project and reads the tree again", async () => {
    useProjectsStore.getState().addProject("/r", "r");
    channel.handle("scan_folder_file_types", () => ({ extensions: [{ extension: "md", count: 2 }, { extension: "ts", count: 1 }] }));
    channel.handle("read_directory_tree_filtered", () => root);
    useSettingsStore.setState({ showHiddenWhenFiltering: false });
    render(<Sidebar />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Toggle filter bar" }));
    fireEvent.click(screen.getByRole("button", { name: "File types" }));
    await flush();
    fireEvent.click(screen.getByText("Confirm"));
    await flush();
    expect(useProjectsStore.getState().getProjectByPath("/r")?.fileTypeFilter?.enabledExtensions).toEqual(["md"]);
    expect(called("read_directory_tree_filtered")).toEqual([{ path: "/r", allowedExtensions: ["md"], showEmptyFolders: false }]);
    expect(screen.getByTestId("filter-count").textContent).toBe("1");
  });

  it("watches the folder while shown: a change reloads an unedited tab at once and the tree after 300 ms", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const ws = useWorkspaceStore.getState();
    ws.openTab("/r/a.md", "a.md", "old");
    const { unmount } = render(<Sidebar />);
    await flush();
    const [start] = called("start_watching") as { path: string; watcherId: string }[];
    expect(start.path).toBe("/r");
    expect(start.watcherId).toMatch(/^w-\d+$/);
    const before = called("read_directory_tree").length;
    act(() => channel.emit("fs-changed", ["/r/a.md"]));
    act(() => channel.emit("fs-changed", ["/r/b.md"]));
    await flush();
    expect(useWorkspaceStore.getState().tabs[0].content).toBe("new /r/a.md");
    await act(async () => vi.advanceTimersByTime(299));
    expect(called("read_directory_tree")).toHaveLength(before);
    await act(async () => vi.advanceTimersByTime(1));
    await flush();
    expect(called("read_directory_tree")).toHaveLength(before + 1);
    unmount();
    await flush();
    expect(called("stop_watching")).toEqual([{ watcherId: start.watcherId }]);
  });
});

describe("reloading changed tabs", () => {
  it("skips edited tabs, matches backslash paths and reads pictures as data URLs", async () => {
    useWorkspaceStore.setState({
      tabs: [
        { id: "/r/a.md", path: "/r/a.md", name: "a.md", content: "old", editedContent: "mine" },
        { id: "C:\\r\\b.md", path: "C:\\r\\b.md", name: "b.md", content: "old" },
        { id: "/r/p.png", path: "/r/p.png", name: "p.png", content: "old" },
      ],
    });
    await reloadChangedTabs(["/r/a.md", "C:/r/b.md", "/r/p.png", "/r/none.md"]);
    expect(useWorkspaceStore.getState().tabs.map((t) => t.content)).toEqual(["old", "new C:\\r\\b.md", "data:image/png;base64,AA=="]);
    expect(called("read_file_content")).toEqual([{ path: "C:\\r\\b.md" }]);
  });
});

describe("the collapsed flyout", () => {
  it("opens on hover, stays while the pointer moves into it, opens a file as a normal tab and closes", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    render(<CollapsedSidebarFlyout />);
    const button = screen.getByRole("button", { name: "r" });
    fireEvent.mouseEnter(button);
    fireEvent.mouseLeave(button);
    await act(async () => vi.advanceTimersByTime(100));
    fireEvent.mouseEnter(screen.getByTestId("sidebar-flyout"));
    await act(async () => vi.advanceTimersByTime(200));
    fireEvent.click(document.querySelector('[data-path="/r/sub"]')!);
    fireEvent.click(document.querySelector('[data-path="/r/sub/deep.md"]')!);
    await flush();
    expect(useWorkspaceStore.getState().tabs.map((t) => [t.id, t.isPreview ?? false])).toEqual([["/r/sub/deep.md", false]]);
    expect(screen.queryByTestId("sidebar-flyout")).toBeNull();

    fireEvent.mouseEnter(button);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByTestId("sidebar-flyout")).toBeNull();
  });
});
