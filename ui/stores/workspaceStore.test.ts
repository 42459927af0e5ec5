import { beforeEach, describe, expect, it } from "vitest";
import type { FileNode } from "../lib/types";
import { useSettingsStore } from "./settingsStore";
import { useWorkspaceStore, WORKSPACE_INITIAL, type Tab, type WorkspaceFields, type WorkspaceState } from "./workspaceStore";

const file = (id: string, extra: Partial<Tab> = {}): Tab => ({ id, path: id, name: id.split("/").pop()!, content: `text of ${id}`, ...extra });
const files = (...ids: string[]) => ids.map((id) => file(id));
const ids = (tabs: Tab[]) => tabs.map((t) => t.id);
const special = (id: string, type: Tab["type"]): Tab => ({ id, path: "", name: id, content: "", type });
const diff = (id: string): Tab => ({ id, path: id, name: "a ↔ b", content: "{}", type: "diff" });

const store = () => useWorkspaceStore.getState();

function start(fields: Partial<WorkspaceFields>) {
  useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set(), ...fields });
}

beforeEach(() => {
  localStorage.clear();
  start({});
});

type Case = [name: string, given: Partial<WorkspaceFields>, act: (s: WorkspaceState) => void, expected: Partial<WorkspaceFields>];

const five = files("/p/1", "/p/2", "/p/3", "/p/4", "/p/5");

const cases: Case[] = [
  ["closing the active middle tab activates its right neighbour", { tabs: five, activeTabId: "/p/3" }, (s) => s.closeTab("/p/3"), { activeTabId: "/p/4", recentlyClosed: [five[2]] }],
  ["closing the active last tab activates the new last one", { tabs: five, activeTabId: "/p/5" }, (s) => s.closeTab("/p/5"), { activeTabId: "/p/4" }],
  ["closing an inactive tab keeps the active one", { tabs: five, activeTabId: "/p/2" }, (s) => s.closeTab("/p/4"), { activeTabId: "/p/2" }],
  ["closing the only tab leaves no active tab", { tabs: files("/a"), activeTabId: "/a", editingTabId: "/a" }, (s) => s.closeTab("/a"), { tabs: [], activeTabId: null, editingTabId: null }],
  ["closing an unknown id changes nothing", { tabs: five, activeTabId: "/p/1" }, (s) => s.closeTab("/nope"), { tabs: five, activeTabId: "/p/1", recentlyClosed: [] }],
  [
    "closing the preview tab records nothing and frees the slot",
    { tabs: [file("/a"), file("/b", { isPreview: true })], activeTabId: "/b", previewTabId: "/b" },
    (s) => s.closeTab("/b"),
    { previewTabId: null, activeTabId: "/a", recentlyClosed: [] },
  ],
  [
    "closing the special tabs records nothing, closing a compare tab does",
    { tabs: [special("__search__", "search"), special("__settings__", "settings"), special("__chat__", "chat"), diff("diff:/a:/b")] },
    (s) => ["__search__", "__settings__", "__chat__", "diff:/a:/b"].forEach((id) => s.closeTab(id)),
    { tabs: [], recentlyClosed: [diff("diff:/a:/b")] },
  ],
  [
    "a closed tab is recorded with its unsaved edits",
    { tabs: [file("/a", { editedContent: "draft" })], activeTabId: "/a" },
    (s) => s.closeTab("/a"),
    { recentlyClosed: [file("/a", { editedContent: "draft" })] },
  ],
  [
    "reopening brings the record back without its edits and activates it",
    { tabs: files("/a"), activeTabId: "/a", recentlyClosed: [file("/b", { editedContent: "draft", content: "old" })] },
    (s) => s.reopenLastClosed(),
    { tabs: [file("/a"), file("/b", { content: "old" })], activeTabId: "/b", recentlyClosed: [] },
  ],
  [
    "reopening a tab that is open again only activates it",
    { tabs: files("/a", "/b"), activeTabId: "/b", recentlyClosed: [file("/a"), file("/c")] },
    (s) => s.reopenLastClosed(),
    { tabs: files("/a", "/b"), activeTabId: "/a", recentlyClosed: [file("/c")] },
  ],
  ["reopening with nothing closed changes nothing", { tabs: files("/a"), activeTabId: "/a" }, (s) => s.reopenLastClosed(), { tabs: files("/a"), activeTabId: "/a" }],
  [
    "openTab appends a new tab, read-only when asked, and keeps the preview slot",
    { tabs: [file("/p", { isPreview: true })], previewTabId: "/p", activeTabId: "/p" },
    (s) => s.openTab("/x/z.md", "z.md", "zz", true),
    { tabs: [file("/p", { isPreview: true }), { id: "/x/z.md", path: "/x/z.md", name: "z.md", content: "zz", readOnly: true }], activeTabId: "/x/z.md", previewTabId: "/p" },
  ],
  [
    "openTab of the preview tab's file pins it and keeps its content",
    { tabs: [file("/a"), file("/p", { isPreview: true })], previewTabId: "/p", activeTabId: "/a" },
    (s) => s.openTab("/p", "p", "new text"),
    { tabs: files("/a", "/p"), previewTabId: null, activeTabId: "/p" },
  ],
  [
    "openPreviewTab of a file open as a normal tab activates it and leaves the slot",
    { tabs: [file("/a"), file("/p", { isPreview: true })], previewTabId: "/p", activeTabId: "/p" },
    (s) => s.openPreviewTab("/a", "a", "other"),
    { tabs: [file("/a"), file("/p", { isPreview: true })], previewTabId: "/p", activeTabId: "/a" },
  ],
  [
    "openPreviewTab replaces the old preview tab in its place without recording it",
    { tabs: [file("/a"), file("/p", { isPreview: true }), file("/c")], previewTabId: "/p", activeTabId: "/c" },
    (s) => s.openPreviewTab("/q", "q", "qq"),
    { tabs: [file("/a"), { id: "/q", path: "/q", name: "q", content: "qq", isPreview: true }, file("/c")], previewTabId: "/q", activeTabId: "/q", recentlyClosed: [] },
  ],
  [
    "openPreviewTab without a preview tab appends one",
    { tabs: files("/a"), activeTabId: "/a" },
    (s) => s.openPreviewTab("/q", "q", "qq"),
    { tabs: [file("/a"), { id: "/q", path: "/q", name: "q", content: "qq", isPreview: true }], previewTabId: "/q", activeTabId: "/q" },
  ],
  [
    "pinTab of a tab that is not the preview changes nothing",
    { tabs: [file("/a"), file("/p", { isPreview: true })], previewTabId: "/p" },
    (s) => s.pinTab("/a"),
    { tabs: [file("/a"), file("/p", { isPreview: true })], previewTabId: "/p" },
  ],
  [
    "typing in the preview tab pins it",
    { tabs: [file("/p", { isPreview: true })], previewTabId: "/p", activeTabId: "/p" },
    (s) => s.updateTabEditedContent("/p", "typed"),
    { tabs: [file("/p", { editedContent: "typed" })], previewTabId: null },
  ],
  [
    "entering edit mode on the preview tab pins it and takes the default layout",
    { tabs: [file("/p", { isPreview: true })], previewTabId: "/p", activeTabId: "/p" },
    (s) => s.setEditingTab("/p"),
    { tabs: [file("/p")], previewTabId: null, editingTabId: "/p", editorViewMode: "split" },
  ],
  [
    "leaving edit mode drops edits that differ only by trailing white space",
    { tabs: [file("/a", { content: "x\n", editedContent: "x \n\n\t" })], editingTabId: "/a", editorViewMode: "split" },
    (s) => s.exitEditMode(),
    { tabs: [file("/a", { content: "x\n" })], editingTabId: null, editorViewMode: "raw" },
  ],
  [
    "leaving edit mode keeps other edits",
    { tabs: [file("/a", { content: "x", editedContent: " x" })], editingTabId: "/a", editorViewMode: "preview" },
    (s) => s.exitEditMode(),
    { tabs: [file("/a", { content: "x", editedContent: " x" })], editingTabId: null, editorViewMode: "raw" },
  ],
  [
    "renaming follows the active, preview and editing ids",
    { tabs: [file("/d/old.md", { isPreview: true }), file("/d/b.md")], activeTabId: "/d/old.md", previewTabId: "/d/old.md", editingTabId: "/d/old.md" },
    (s) => s.updateTabPath("/d/old.md", "/d/new.md", "new.md"),
    {
      tabs: [{ id: "/d/new.md", path: "/d/new.md", name: "new.md", content: "text of /d/old.md", isPreview: true }, file("/d/b.md")],
      activeTabId: "/d/new.md",
      previewTabId: "/d/new.md",
      editingTabId: "/d/new.md",
    },
  ],
  [
    "renaming leaves special and compare tabs alone",
    { tabs: [special("__search__", "search"), diff("diff:/a:/b")], activeTabId: "__search__" },
    (s) => s.updateTabPath("", "/x", "x"),
    { tabs: [special("__search__", "search"), diff("diff:/a:/b")], activeTabId: "__search__" },
  ],
  [
    "saving keeps text typed while the save was on its way",
    { tabs: [file("/a", { content: "v1", editedContent: "v2 and more" })] },
    (s) => s.markTabSaved("/a", "v2"),
    { tabs: [file("/a", { content: "v2", editedContent: "v2 and more" })] },
  ],
  [
    "saving drops the edits that were written and keeps edit mode",
    { tabs: [file("/a", { content: "v1", editedContent: "v2" })], editingTabId: "/a" },
    (s) => s.markTabSaved("/a", "v2"),
    { tabs: [file("/a", { content: "v2" })], editingTabId: "/a" },
  ],
  [
    "discarding changes of the tab in edit mode leaves edit mode",
    { tabs: [file("/a", { editedContent: "x" })], editingTabId: "/a", editorViewMode: "split" },
    (s) => s.discardTabChanges("/a"),
    { tabs: [file("/a")], editingTabId: null, editorViewMode: "split" },
  ],
  [
    "reloading replaces the text of unedited tabs of that path only",
    { tabs: [file("/a"), file("/b", { editedContent: "mine" })] },
    (s) => (s.reloadTabContent("/a", "fresh"), s.reloadTabContent("/b", "fresh")),
    { tabs: [file("/a", { content: "fresh" }), file("/b", { editedContent: "mine" })] },
  ],
  [
    "a compare tab that gets its second file takes the new id in its place",
    { tabs: [file("/a"), diff("diff-pending:/a"), file("/c")], activeTabId: "/c" },
    (s) => s.updateDiffTab("diff-pending:/a", "diff:/a:/b", "a ↔ b", '{"x":1}'),
    { tabs: [file("/a"), { ...diff("diff:/a:/b"), content: '{"x":1}' }, file("/c")], activeTabId: "diff:/a:/b" },
  ],
  [
    "a compare tab update never makes two tabs share an id",
    { tabs: [diff("diff:/a:/b"), diff("diff-pending:/a")], activeTabId: "diff-pending:/a" },
    (s) => s.updateDiffTab("diff-pending:/a", "diff:/a:/b", "a ↔ b", "{}"),
    { tabs: [diff("diff:/a:/b")], activeTabId: "diff:/a:/b" },
  ],
  [
    "updateDiffTab of a tab that is not a compare tab changes nothing",
    { tabs: files("/a"), activeTabId: "/a" },
    (s) => s.updateDiffTab("/a", "diff:x", "n", "{}"),
    { tabs: files("/a"), activeTabId: "/a" },
  ],
  [
    "openDiffTab activates an open comparison without replacing its content",
    { tabs: [diff("diff:/a:/b"), file("/c")], activeTabId: "/c" },
    (s) => s.openDiffTab("diff:/a:/b", "other", "other"),
    { tabs: [diff("diff:/a:/b"), file("/c")], activeTabId: "diff:/a:/b" },
  ],
  [
    "closeOtherTabs keeps the given tab, activates it and records the rest in strip order",
    { tabs: five, activeTabId: "/p/1", editingTabId: "/p/5", previewTabId: null },
    (s) => s.closeOtherTabs("/p/3"),
    { tabs: [five[2]], activeTabId: "/p/3", editingTabId: null, recentlyClosed: [five[0], five[1], five[3], five[4]] },
  ],
  [
    "closeTabsToLeft keeps a surviving active and editing tab",
    { tabs: five, activeTabId: "/p/4", editingTabId: "/p/5" },
    (s) => s.closeTabsToLeft("/p/3"),
    { tabs: five.slice(2), activeTabId: "/p/4", editingTabId: "/p/5", recentlyClosed: five.slice(0, 2) },
  ],
  [
    "closeTabsToRight activates the given tab when the active one closes",
    { tabs: five, activeTabId: "/p/5" },
    (s) => s.closeTabsToRight("/p/2"),
    { tabs: five.slice(0, 2), activeTabId: "/p/2", recentlyClosed: five.slice(2) },
  ],
  ["closeTabsToLeft of the first tab changes nothing", { tabs: five, activeTabId: "/p/5" }, (s) => s.closeTabsToLeft("/p/1"), { tabs: five, recentlyClosed: [] }],
  ["closeTabsToRight of the last tab changes nothing", { tabs: five, activeTabId: "/p/5" }, (s) => s.closeTabsToRight("/p/5"), { tabs: five, recentlyClosed: [] }],
  [
    "closeAllTabs records the recordable tabs ahead of the older records",
    { tabs: [file("/a"), special("__search__", "search"), file("/p", { isPreview: true }), file("/b")], previewTabId: "/p", activeTabId: "/b", editingTabId: "/b", recentlyClosed: files("/old") },
    (s) => s.closeAllTabs(),
    { tabs: [], activeTabId: null, previewTabId: null, editingTabId: null, recentlyClosed: files("/a", "/b", "/old") },
  ],
  ["setFolderTree opens a collapsed sidebar", { sidebarCollapsed: true }, (s) => s.setFolderTree(null), { sidebarCollapsed: false }],
  [
    "goToMenu remembers the folder and clears the workspace but keeps the search text and sidebar",
    { selectedFolder: "/p", tabs: five, activeTabId: "/p/1", editorViewMode: "split", pendingSearchQuery: "q", sidebarWidth: 333, sidebarCollapsed: true, isLoading: true, expandedFolders: new Set(["/p/x"]) },
    (s) => s.goToMenu(),
    { lastSessionFolder: "/p", selectedFolder: null, tabs: [], activeTabId: null, editorViewMode: "raw", pendingSearchQuery: "q", sidebarWidth: 333, sidebarCollapsed: true, isLoading: true, expandedFolders: new Set() },
  ],
  [
    "reset forgets the last session and the search text but keeps the layout",
    { selectedFolder: "/p", lastSessionFolder: "/q", tabs: five, editorViewMode: "split", pendingSearchQuery: "q", isLoading: true },
    (s) => s.reset(),
    { selectedFolder: null, lastSessionFolder: null, tabs: [], pendingSearchQuery: null, editorViewMode: "split", isLoading: true },
  ],
  [
    "openSearchTabWithQuery opens the search tab once and hands over the text",
    { tabs: files("/a"), activeTabId: "/a" },
    (s) => (s.openSearchTab(), s.setActiveTab("/a"), s.openSearchTabWithQuery("needle")),
    { tabs: [file("/a"), { id: "__search__", path: "", name: "Search", content: "", type: "search" }], activeTabId: "__search__", pendingSearchQuery: "needle" },
  ],
  [
    "the settings and chat tabs are named from the catalogue",
    {},
    (s) => (s.openSettingsTab(), s.openChatTab()),
    {
      tabs: [
        { id: "__settings__", path: "", name: "Settings", content: "", type: "settings" },
        { id: "__chat__", path: "", name: "AI Chat", content: "", type: "chat" },
      ],
      activeTabId: "__chat__",
    },
  ],
  ["toggleFolder adds and removes a path", { expandedFolders: new Set(["/a"]) }, (s) => (s.toggleFolder("/a"), s.toggleFolder("/b")), { expandedFolders: new Set(["/b"]) }],
];

describe("workspace store actions", () => {
  it.each(cases)("%s", (_name, given, act, expected) => {
    useSettingsStore.getState().setDefaultEditorViewMode("split");
    start(given);
    act(store());
    const state = store() as unknown as Record<string, unknown>;
    for (const [field, value] of Object.entries(expected)) expect(state[field], field).toEqual(value);
  });

  it("closeAllTabs with 25 tabs keeps the first 20 in strip order; reopening brings back the leftmost", () => {
    const many = Array.from({ length: 25 }, (_, i) => file(`/p/${i}`));
    start({ tabs: many, activeTabId: "/p/0", recentlyClosed: files("/older") });
    store().closeAllTabs();
    expect(ids(store().recentlyClosed)).toEqual(ids(many.slice(0, 20)));
    store().reopenLastClosed();
    expect(ids(store().tabs)).toEqual(["/p/0"]);
  });

  it("keeps at most 20 records after single closes", () => {
    start({ tabs: Array.from({ length: 22 }, (_, i) => file(`/p/${i}`)) });
    for (let i = 0; i < 22; i++) store().closeTab(`/p/${i}`);
    expect(store().recentlyClosed).toHaveLength(20);
    expect(store().recentlyClosed[0].id).toBe("/p/21");
  });

  it("replaces changed lists instead of changing them in place", () => {
    start({ tabs: files("/a", "/b") });
    const before = store().tabs;
    const beforeB = before[1];
    store().updateTabEditedContent("/a", "x");
    expect(store().tabs).not.toBe(before);
    expect(before[0].editedContent).toBeUndefined();
    expect(store().tabs[1]).toBe(beforeB);
  });
});

describe("workspace store tree changes", () => {
  const node = (path: string, isDirectory: boolean, children: FileNode[] | null = isDirectory ? [] : null): FileNode => ({
    name: path.split("/").pop()!,
    path,
    isDirectory,
    isArchive: path.endsWith(".zip"),
    isHidden: false,
    children,
    extension: isDirectory ? null : path.split(".").pop()!,
  });
  const tree = () =>
    node("/r", true, [node("/r/b", true), node("/r/Zed.md", false), node("/r/a.zip", false), node("/r/sub", true, [node("/r/sub/x.md", false)])]);

  it("adds a created folder and sorts folders first, then by name without case", () => {
    start({ folderTree: tree() });
    store().insertEmptyFolder("/r", "C", "/r/C");
    expect(store().folderTree!.children!.map((c) => c.name)).toEqual(["b", "C", "sub", "a.zip", "Zed.md"]);
    expect(store().folderTree!.children![1]).toEqual({ name: "C", path: "/r/C", isDirectory: true, children: [] });
  });

  it("adds nothing for a folder already in the tree, or without a tree", () => {
    const t = tree();
    start({ folderTree: t });
    store().insertEmptyFolder("/r", "b", "/r/b");
    expect(store().folderTree).toBe(t);
    start({ folderTree: null });
    store().insertEmptyFolder("/r", "b", "/r/b");
    expect(store().folderTree).toBeNull();
  });

  it("gives an archive node its extracted children wherever it is", () => {
    const t = tree();
    start({ folderTree: t });
    const inside = [node("/tmp/x/readme.md", false)];
    store().injectArchiveChildren("/r/a.zip", inside);
    const archive = store().folderTree!.children!.find((c) => c.path === "/r/a.zip")!;
    expect(archive.children).toBe(inside);
    expect(t.children![2].children).toBeNull();
    expect(store().folderTree!.children![3]).toBe(t.children![3]);
  });
});

describe("workspace store writing", () => {
  it("writes the four stored fields after an action, also when nothing changed", () => {
    store().setSelectedFolder("/home/u/notes");
    expect(localStorage.getItem("zunta-storage")).toBe(
      '{"state":{"selectedFolder":"/home/u/notes","sidebarWidth":280,"sidebarCollapsed":false,"lastSessionFolder":null},"version":0}',
    );
    localStorage.clear();
    store().closeTab("/not-open");
    expect(localStorage.getItem("zunta-storage")).not.toBeNull();
  });
});
