import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../../i18n";
import { installFakeChannel, removeFakeChannel, type FakeChannel } from "../../lib/testing/bridge";
import type { FileNode } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { WORKSPACE_INITIAL, useWorkspaceStore } from "../../stores/workspaceStore";
import { FileTree, ROW_REM } from "./FileTree";
import { relativePath, renameSelectionEnd, renamedPath, parentOf } from "./treePaths";
import { globToRegExp, matchesNameFilter } from "./nameFilter";

const file = (path: string, extra: Partial<FileNode> = {}): FileNode => {
  const name = path.split(/[/\\]/).pop()!;
  const dot = name.lastIndexOf(".");
  return { name, path, isDirectory: false, isArchive: false, isHidden: false, children: null, extension: dot > 0 ? name.slice(dot + 1) : null, ...extra };
};
const folder = (path: string, children: FileNode[]): FileNode => ({ ...file(path), isDirectory: true, children, extension: null });

describe("name patterns", () => {
  it.each([
    ["*.md", "NOTES.MD", true],
    ["README*", "readme.txt", true],
    ["a.b", "axb", false],
    ["a?c", "abc", true],
    ["a?c", "abbc", false],
    ["(x)[1]", "(x)[1]", true],
    ["", "anything", true],
  ])("%s on %s: %s", (pattern, name, expected) => {
    expect(matchesNameFilter(file(`/r/${name}`), pattern)).toBe(expected);
    if (pattern) expect(globToRegExp(pattern).test(name)).toBe(expected);
  });

  it("keeps a folder whose only match lies deep below, but not an archive by its contents", () => {
    const deep = folder("/r/a", [folder("/r/a/b", [folder("/r/a/b/c", [file("/r/a/b/c/x.md")])])]);
    expect(matchesNameFilter(deep, "*.md")).toBe(true);
    const archive = { ...file("/r/z.zip"), isArchive: true, children: [file("/tmp/x.md")] };
    expect(matchesNameFilter(archive, "*.md")).toBe(false);
  });
});

describe("path helpers", () => {
  it.each([
    ["/r/docs/a.md", "b.md", "/r/docs/b.md", "/r/docs"],
    ["C:\\r\\docs\\a.md", "b.md", "C:\\r\\docs\\b.md", "C:\\r\\docs"],
  ])("%s", (path, name, renamed, parent) => {
    expect(renamedPath(path, name)).toBe(renamed);
    expect(parentOf(path)).toBe(parent);
  });

  it.each([
    ["report.final.md", 12],
    [".env", 4],
    ["Makefile", 8],
  ])("rename of %s selects the first %i characters", (name, end) => {
    expect(renameSelectionEnd(name)).toBe(end);
  });

  it("relative paths drop the open folder and one leading separator", () => {
    expect(relativePath(file("/r/a.md"), "/r")).toBe("a.md");
    expect(relativePath(file("/r/x/y/a.md"), "/r")).toBe("x/y/a.md");
    expect(relativePath(file("/r/a.md"), null)).toBe("a.md");
  });
});

describe("the tree view", () => {
  let channel: FakeChannel;
  const root = folder("/r", [
    folder("/r/docs", [file("/r/docs/guide.md")]),
    { ...file("/r/pack.zip"), isArchive: true },
    file("/r/readme.md"),
    file("/r/.secret.txt", { isHidden: true }),
  ]);

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set(), selectedFolder: "/r", folderTree: root });
    useProjectsStore.setState({ projects: [] });
    channel = installFakeChannel("main", {
      read_file_content: (args) => `text of ${(args as { path: string }).path}`,
      read_directory_tree: () => root,
      "plugin:dialog|confirm": () => true,
      extract_archive: () => ({ ...file("/r/pack.zip"), isArchive: true, children: [file("/tmp/zunta-archives/1/in.md")] }),
    });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    removeFakeChannel();
  });

  const row = (path: string) => document.querySelector(`[data-path="${path}"]`) as HTMLElement;
  const flush = async () => {
    for (let i = 0; i < 10; i++) await act(async () => {});
  };
  const called = (cmd: string) => channel.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

  it("a single click opens the preview after 250 ms, a double click a normal tab and no preview", async () => {
    render(<FileTree />);
    fireEvent.click(row("/r/readme.md"));
    await act(async () => vi.advanceTimersByTime(249));
    expect(useWorkspaceStore.getState().tabs).toEqual([]);
    await act(async () => vi.advanceTimersByTime(1));
    await flush();
    expect(useWorkspaceStore.getState().previewTabId).toBe("/r/readme.md");

    useWorkspaceStore.setState({ tabs: [], previewTabId: null, activeTabId: null });
    fireEvent.click(row("/r/readme.md"));
    fireEvent.click(row("/r/readme.md"));
    fireEvent.doubleClick(row("/r/readme.md"));
    await act(async () => vi.advanceTimersByTime(500));
    await flush();
    const ws = useWorkspaceStore.getState();
    expect(ws.tabs.map((t) => [t.id, t.isPreview ?? false])).toEqual([["/r/readme.md", false]]);
    expect(ws.previewTabId).toBeNull();
  });

  it("a folder click toggles it; the filter hides rows that do not match", () => {
    const { rerender } = render(<FileTree />);
    expect(row("/r/docs/guide.md")).toBeNull();
    fireEvent.click(row("/r/docs"));
    expect(row("/r/docs/guide.md")).not.toBeNull();
    rerender(<FileTree filterText="guide*" />);
    expect(row("/r/docs")).not.toBeNull();
    expect(row("/r/readme.md")).toBeNull();
  });

  it("opens an archive into the tree and closes it again, cleaning up", async () => {
    render(<FileTree />);
    fireEvent.click(row("/r/pack.zip"));
    await flush();
    expect(called("extract_archive")).toEqual([{ archivePath: "/r/pack.zip" }]);
    expect(row("/tmp/zunta-archives/1/in.md")).not.toBeNull();
    fireEvent.contextMenu(row("/tmp/zunta-archives/1/in.md"));
    const labels = screen.getAllByRole("menuitem").map((b) => b.textContent);
    expect(labels).toEqual(["Reveal in Explorer", "Copy full path", "Copy relative path", "Copy name", "Refresh tree"]);
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.click(row("/r/pack.zip"));
    await flush();
    expect(called("cleanup_archive")).toEqual([{ archivePath: "/r/pack.zip" }]);
    expect(useWorkspaceStore.getState().expandedFolders.has("/r/pack.zip")).toBe(false);
  });

  it("a plain file's menu offers every entry; Compare with only after a selection and never on that file", async () => {
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/readme.md"));
    const labels = () => screen.getAllByRole("menuitem").map((b) => b.textContent);
    expect(labels()).toEqual([
      "New file", "New folder", "Rename", "Delete", "Reveal in Explorer", "Copy full path",
      "Copy relative path", "Copy name", "Select for compare", "Refresh tree",
    ]);
    fireEvent.click(screen.getByText("Select for compare"));
    await flush();
    expect(useWorkspaceStore.getState().activeTabId).toBe("diff-pending:/r/readme.md");
    fireEvent.contextMenu(row("/r/readme.md"));
    expect(labels()).not.toContain('Compare with "readme.md"');
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.click(row("/r/docs"));
    fireEvent.contextMenu(row("/r/docs/guide.md"));
    fireEvent.click(screen.getByText('Compare with "readme.md"'));
    await flush();
    const ws = useWorkspaceStore.getState();
    expect(ws.tabs.map((t) => t.id)).toEqual(["diff:/r/readme.md:/r/docs/guide.md"]);
    expect(JSON.parse(ws.tabs[0].content)).toMatchObject({ originalContent: "text of /r/readme.md", modifiedPath: "/r/docs/guide.md" });
  });

  it("the hidden file's menu adds its extension to the project's filter", async () => {
    useProjectsStore.getState().addProject("/r", "r");
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/.secret.txt"));
    fireEvent.click(screen.getByText("Show .txt files (unhide)"));
    await flush();
    expect(useProjectsStore.getState().getProjectByPath("/r")?.fileTypeFilter?.enabledExtensions).toEqual(["txt"]);
    expect(called("read_directory_tree_with_hidden")).toHaveLength(1);
  });

  it("creates a file from the inline input once, even when Enter is followed by a blur", async () => {
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/readme.md"));
    fireEvent.click(screen.getByText("New file"));
    await act(async () => vi.advanceTimersByTime(20));
    const input = screen.getByPlaceholderText("file name...");
    fireEvent.change(input, { target: { value: "  new.md  " } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.blur(input);
    await flush();
    expect(called("create_file")).toEqual([{ path: "/r/new.md" }]);
    expect(useWorkspaceStore.getState().activeTabId).toBe("/r/new.md");
    expect(screen.queryByPlaceholderText("file name...")).toBeNull();
  });

  it("a new folder shows even when the tree hides empty folders, and its parent opens", async () => {
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/docs"));
    fireEvent.click(screen.getByText("New folder"));
    await act(async () => vi.advanceTimersByTime(20));
    const input = screen.getByPlaceholderText("folder name...");
    fireEvent.change(input, { target: { value: "sub" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await flush();
    expect(called("create_directory")).toEqual([{ path: "/r/docs/sub" }]);
    expect(useWorkspaceStore.getState().expandedFolders.has("/r/docs")).toBe(true);
    expect(row("/r/docs/sub")).not.toBeNull();
  });

  it("renaming moves the open tab; the same name calls nothing", async () => {
    useWorkspaceStore.getState().openTab("/r/readme.md", "readme.md", "x");
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/readme.md"));
    fireEvent.click(screen.getByText("Rename"));
    let input = screen.getByDisplayValue("readme.md");
    fireEvent.keyDown(input, { key: "Enter" });
    await flush();
    expect(called("rename_path")).toEqual([]);

    fireEvent.contextMenu(row("/r/readme.md"));
    fireEvent.click(screen.getByText("Rename"));
    input = screen.getByDisplayValue("readme.md");
    fireEvent.change(input, { target: { value: "intro.md" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await flush();
    expect(called("rename_path")).toEqual([{ oldPath: "/r/readme.md", newPath: "/r/intro.md" }]);
    expect(useWorkspaceStore.getState().tabs.map((t) => t.id)).toEqual(["/r/intro.md"]);
  });

  it.each([
    [true, 1],
    [false, 0],
  ])("delete confirmed %s deletes %i times and closes the file's tab", async (accept, times) => {
    channel.handle("plugin:dialog|confirm", () => accept);
    useWorkspaceStore.getState().openTab("/r/readme.md", "readme.md", "x");
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/readme.md"));
    fireEvent.click(screen.getByText("Delete"));
    await flush();
    expect(called("plugin:dialog|confirm")[0]).toMatchObject({
      message: 'Are you sure you want to delete the file "readme.md"?',
      title: "Confirm deletion",
      kind: "warning",
    });
    expect(called("delete_path")).toHaveLength(times);
    expect(useWorkspaceStore.getState().tabs).toHaveLength(1 - times);
  });
});

describe("a tree longer than its viewport", () => {
  let channel: FakeChannel;
  // /r/big holds 500 files; /r/zz.md comes after them.
  const big = folder("/r/big", Array.from({ length: 500 }, (_, i) => file(`/r/big/f${String(i).padStart(3, "0")}.txt`)));
  const root = folder("/r", [big, file("/r/zz.md")]);

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set(["/r/big"]), selectedFolder: "/r", folderTree: root });
    channel = installFakeChannel("main", {
      read_file_content: (args) => `text of ${(args as { path: string }).path}`,
      read_directory_tree: () => root,
    });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    removeFakeChannel();
  });

  const row = (path: string) => document.querySelector(`[data-path="${path}"]`) as HTMLElement | null;
  const treeEl = () => screen.getByRole("tree");
  const rowPx = () => ROW_REM * (parseFloat(getComputedStyle(document.documentElement).fontSize) || 16);
  // jsdom has no layout: give the viewport a height and a scroll position by hand.
  const scrollTo = (index: number, height = 10 * rowPx()) => {
    const el = treeEl();
    Object.defineProperty(el, "clientHeight", { configurable: true, value: height });
    Object.defineProperty(el, "scrollTop", { configurable: true, value: index * rowPx() });
    fireEvent.scroll(el);
  };
  const flush = async () => {
    for (let i = 0; i < 10; i++) await act(async () => {});
  };

  it("draws only the rows near the viewport, and says how many it holds", () => {
    render(<FileTree />);
    expect(treeEl().dataset.rows).toBe("502");
    const drawn = screen.getAllByRole("treeitem");
    expect(drawn.length).toBeGreaterThan(10);
    expect(drawn.length).toBeLessThan(100);
    expect(row("/r/zz.md")).toBeNull();

    scrollTo(490);
    expect(row("/r/big")).toBeNull();
    expect(row("/r/big/f495.txt")).not.toBeNull();
    expect(row("/r/zz.md")).toMatchObject({ ariaLevel: "1", ariaPosInSet: "2", ariaSetSize: "2" });
    expect(row("/r/big/f495.txt")).toMatchObject({ ariaLevel: "2", ariaPosInSet: "496", ariaSetSize: "500" });
    // Rows sit at their place in the whole list.
    const wrapper = row("/r/zz.md")!.parentElement!;
    expect(wrapper.style.top).toBe(`${501 * ROW_REM}rem`);

    scrollTo(0);
    expect(row("/r/big")).toMatchObject({ ariaExpanded: "true" });
    fireEvent.click(row("/r/big")!);
    expect(treeEl().dataset.rows).toBe("2");
    expect(row("/r/zz.md")).not.toBeNull();
  });

  it("an inline rename stays in the page while scrolled away, and still commits", async () => {
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/big/f001.txt")!);
    fireEvent.click(screen.getByText("Rename"));
    scrollTo(450);
    expect(row("/r/big/f010.txt")).toBeNull();
    const input = screen.getByDisplayValue("f001.txt");
    fireEvent.change(input, { target: { value: "first.txt" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await flush();
    expect(channel.calls.filter((c) => c.cmd === "rename_path").map((c) => c.args)).toEqual([
      { oldPath: "/r/big/f001.txt", newPath: "/r/big/first.txt" },
    ]);
  });

  it("an inline creation stays in the page while scrolled away, focused", async () => {
    render(<FileTree />);
    fireEvent.contextMenu(row("/r/big")!);
    fireEvent.click(screen.getByText("New file"));
    await act(async () => vi.advanceTimersByTime(20));
    scrollTo(400);
    const input = screen.getByPlaceholderText("file name...");
    expect(document.activeElement).toBe(input);
    expect(input.closest<HTMLElement>("[data-row-key]")!.style.top).toBe(`${1 * ROW_REM}rem`);
  });

  it("a pending preview survives its row scrolling away, and ends when the row goes", async () => {
    render(<FileTree />);
    fireEvent.click(row("/r/big/f002.txt")!);
    scrollTo(450);
    expect(row("/r/big/f002.txt")).toBeNull();
    await act(async () => vi.advanceTimersByTime(250));
    await flush();
    expect(useWorkspaceStore.getState().previewTabId).toBe("/r/big/f002.txt");

    scrollTo(0);
    fireEvent.click(row("/r/big/f003.txt")!);
    fireEvent.click(row("/r/big")!);
    await act(async () => vi.advanceTimersByTime(500));
    await flush();
    expect(useWorkspaceStore.getState().previewTabId).toBe("/r/big/f002.txt");
  });

  it("the focused row stays in the page while scrolled away", () => {
    render(<FileTree />);
    const focused = row("/r/big/f004.txt")!;
    act(() => focused.focus());
    scrollTo(450);
    expect(row("/r/big/f004.txt")).toBe(focused);
    expect(document.activeElement).toBe(focused);
    act(() => focused.blur());
    expect(row("/r/big/f004.txt")).toBeNull();
  });
});
