import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";

const invoke = vi.fn();
vi.mock("../../lib/ipc", () => ({ invoke: (...a: unknown[]) => invoke(...a) }));

import { useProjectsStore, type ProjectSession } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { buildSession, restoreSession, saveCurrentSession } from "./sessions";

const tab = (id: string, extra: Partial<Tab> = {}): Tab => ({
  id,
  path: id,
  name: id.split("/").pop()!,
  content: `text of ${id}`,
  ...extra,
});

const searchTab: Tab = { id: "__search__", path: "", name: "Search", content: "", type: "search" };
const settingsTab: Tab = { id: "__settings__", path: "", name: "Settings", content: "", type: "settings" };
const chatTab: Tab = { id: "__chat__", path: "", name: "AI Chat", content: "", type: "chat" };
const diffTab: Tab = { id: "diff:/p/a:/p/b", path: "diff:/p/a:/p/b", name: "a ↔ b", content: "", type: "diff" };

const ws = () => useWorkspaceStore.getState();

beforeEach(() => {
  invoke.mockReset();
  invoke.mockImplementation(async (cmd: string, args: { path: string }) => `${cmd}:${args.path}`);
  useProjectsStore.setState({ projects: [] });
  useProjectsStore.getState().addProject("/p", "p");
  useSettingsStore.setState({ rememberOpenTabs: true });
  useWorkspaceStore.setState({
    selectedFolder: "/p",
    tabs: [],
    activeTabId: null,
    previewTabId: null,
    editingTabId: null,
    expandedFolders: new Set(),
    recentlyClosed: [],
  });
});

afterEach(() => vi.restoreAllMocks());

describe("the saved session", () => {
  const strip = [
    tab("/p/a.md", { editedContent: "unsaved" }),
    searchTab,
    tab("/p/pre.md", { isPreview: true }),
    settingsTab,
    chatTab,
    diffTab,
    tab("/p/zunta-archives/x.txt", { readOnly: true }),
  ];
  const state = (activeTabId: string | null) => ({
    tabs: strip,
    activeTabId,
    previewTabId: "/p/pre.md",
    editorViewMode: "split" as const,
    expandedFolders: new Set(["/p/docs"]),
  });

  it("keeps file and settings tabs in order, without text, edits or preview marks", () => {
    const session = buildSession(state("/p/a.md"), true);
    expect(session).toEqual({
      tabs: [
        { id: "/p/a.md", path: "/p/a.md", name: "a.md" },
        { id: "__settings__", path: "", name: "Settings", type: "settings" },
        { id: "/p/zunta-archives/x.txt", path: "/p/zunta-archives/x.txt", name: "x.txt", readOnly: true },
      ],
      activeTabId: "/p/a.md",
      editingTabId: null,
      editorViewMode: "split",
      expandedFolders: ["/p/docs"],
    });
    expect(Object.keys(session)).toEqual(["tabs", "activeTabId", "editingTabId", "editorViewMode", "expandedFolders"]);
  });

  it.each([
    ["the preview tab active", "/p/pre.md", true, 3, null],
    ["no active tab", null, true, 3, null],
    ["remembering tabs switched off", "/p/a.md", false, 0, null],
  ])("with %s the active id is null", (_label, active, remember, count, expected) => {
    const session = buildSession(state(active), remember);
    expect(session.tabs).toHaveLength(count);
    expect(session.activeTabId).toBe(expected);
    expect(session.editorViewMode).toBe("split");
    expect(session.expandedFolders).toEqual(["/p/docs"]);
  });

  it("is stored under the project of the open folder only", () => {
    useWorkspaceStore.setState({ tabs: [tab("/p/a.md")], activeTabId: "/p/a.md" });
    saveCurrentSession();
    expect(useProjectsStore.getState().getSession("/p")?.tabs).toHaveLength(1);

    useWorkspaceStore.setState({ selectedFolder: "/elsewhere" });
    saveCurrentSession();
    expect(useProjectsStore.getState().projects).toHaveLength(1);
  });

  it("a storage failure is logged and does not escape", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const original = useProjectsStore.getState().saveSession;
    onTestFinished(() => useProjectsStore.setState({ saveSession: original }));
    useProjectsStore.setState({
      saveSession: () => {
        throw new DOMException("full", "QuotaExceededError");
      },
    });
    expect(() => saveCurrentSession()).not.toThrow();
    expect(log).toHaveBeenCalledWith(expect.stringContaining("[session]"), expect.anything());
  });
});

describe("restoring a session", () => {
  const store = (session: Record<string, unknown>) =>
    useProjectsStore.getState().saveSession("/p", session as unknown as ProjectSession);

  it("reads every tab afresh, in saved order, and clears edit, preview and closed state", async () => {
    store({
      tabs: [
        // an older record still carrying its text and edits
        { id: "/p/a.md", path: "/p/a.md", name: "a.md", content: "stale", editedContent: "stale edit", isPreview: true },
        { id: "__settings__", path: "", name: "Settings", type: "settings" },
        { id: "/p/pic.JPG", path: "/p/pic.JPG", name: "pic.JPG" },
        { id: "/p/zunta-archives/x.txt", path: "/p/zunta-archives/x.txt", name: "x.txt", readOnly: true },
      ] as unknown as ProjectSession["tabs"],
      activeTabId: "/p/pic.JPG",
      editingTabId: null,
      editorViewMode: "preview",
      expandedFolders: ["/p/docs", "/p/src"],
    });
    useWorkspaceStore.setState({
      tabs: [tab("/p/old.md", { isPreview: true })],
      previewTabId: "/p/old.md",
      editingTabId: "/p/old.md",
      recentlyClosed: [tab("/p/closed.md")],
    });
    await restoreSession("/p");
    expect(ws().tabs).toEqual([
      { id: "/p/a.md", path: "/p/a.md", name: "a.md", content: "read_file_content:/p/a.md" },
      { id: "/p/pic.JPG", path: "/p/pic.JPG", name: "pic.JPG", content: "read_file_base64:/p/pic.JPG" },
      {
        id: "/p/zunta-archives/x.txt",
        path: "/p/zunta-archives/x.txt",
        name: "x.txt",
        readOnly: true,
        content: "read_file_content:/p/zunta-archives/x.txt",
      },
    ]);
    expect(ws().activeTabId).toBe("/p/pic.JPG");
    expect(ws().previewTabId).toBeNull();
    expect(ws().editingTabId).toBeNull();
    expect(ws().editorViewMode).toBe("preview");
    expect([...ws().expandedFolders]).toEqual(["/p/docs", "/p/src"]);
    expect(ws().recentlyClosed).toEqual([]);
  });

  it.each([
    ["the saved active tab was read", ["ok1", "ok2"], "/p/ok2.md", "/p/ok2.md"],
    ["the saved active tab failed", ["ok1", "bad"], "/p/bad.md", "/p/ok1.md"],
    ["the settings tab was active", ["ok1"], "__settings__", "/p/ok1.md"],
    ["every read failed", ["bad"], "/p/bad.md", null],
  ])("when %s the active tab is %s", async (_label, names, savedActive, active) => {
    invoke.mockImplementation(async (_cmd: string, args: { path: string }) => {
      if (args.path.includes("bad")) throw "No such file";
      return "fresh";
    });
    store({
      tabs: [
        { id: "__settings__", path: "", name: "Settings", type: "settings" },
        ...names.map((n) => ({ id: `/p/${n}.md`, path: `/p/${n}.md`, name: `${n}.md` })),
      ],
      activeTabId: savedActive,
      editingTabId: null,
      editorViewMode: "raw",
      expandedFolders: [],
    });
    await restoreSession("/p");
    expect(ws().tabs.map((t) => t.id)).toEqual(names.filter((n) => n !== "bad").map((n) => `/p/${n}.md`));
    expect(ws().activeTabId).toBe(active);
  });

  it.each([
    ["no session", undefined],
    ["an empty tab list", { tabs: [], activeTabId: null, editingTabId: null, editorViewMode: "split", expandedFolders: ["/p/x"] }],
  ])("with %s the window is left without tabs, layout or folders", async (_label, session) => {
    if (session) store(session);
    useWorkspaceStore.setState({
      tabs: [tab("/p/old.md")],
      activeTabId: "/p/old.md",
      editorViewMode: "split",
      expandedFolders: new Set(["/p/y"]),
      recentlyClosed: [tab("/p/c.md")],
    });
    await restoreSession("/p");
    expect(invoke).not.toHaveBeenCalled();
    expect(ws()).toMatchObject({ tabs: [], activeTabId: null, editingTabId: null, editorViewMode: "raw", recentlyClosed: [] });
    expect(ws().expandedFolders.size).toBe(0);
  });

  it("a record without a layout restores the raw layout and never rejects on odd data", async () => {
    store({ tabs: [{ id: "/p/a.md", path: "/p/a.md", name: "a.md" }, null, 7] as never, activeTabId: null });
    await expect(restoreSession("/p")).resolves.toBeUndefined();
    expect(ws().tabs.map((t) => t.id)).toEqual(["/p/a.md"]);
    expect(ws().editorViewMode).toBe("raw");
    expect(ws().expandedFolders.size).toBe(0);
  });

  it("a round trip through saving brings the same tabs back", async () => {
    useWorkspaceStore.setState({
      tabs: [tab("/p/a.md"), tab("/p/b.md", { editedContent: "lost on purpose" })],
      activeTabId: "/p/b.md",
      editorViewMode: "split",
      expandedFolders: new Set(["/p/docs"]),
    });
    saveCurrentSession();
    useWorkspaceStore.setState({ tabs: [], activeTabId: null });
    await restoreSession("/p");
    expect(ws().tabs.map((t) => [t.id, t.editedContent])).toEqual([
      ["/p/a.md", undefined],
      ["/p/b.md", undefined],
    ]);
    expect(ws().activeTabId).toBe("/p/b.md");
    expect(ws().editorViewMode).toBe("split");
  });
});
