// Damaged stored records, through the real loaders and the screens that read
// them: nothing crashes, and the valid rest is kept and opened.

import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../i18n";
import { installFakeChannel, removeFakeChannel } from "../lib/testing/bridge";
import type { FileNode } from "../lib/types";
import { FolderPicker } from "../workspace/home/FolderPicker";
import { TabBar } from "../workspace/tabs/TabBar";
import { PROJECTS_STORAGE_KEY, readProjects, useProjectsStore } from "./projectsStore";
import { useSettingsStore } from "./settingsStore";
import { WORKSPACE_INITIAL, useWorkspaceStore } from "./workspaceStore";

const NOW = 1_700_000_000_000;
const OK = { id: "/ok", path: "/ok", name: "ok", lastOpenedAt: NOW, isFavorite: false, fileTypeFilter: null };
const okSession = (tabs: unknown) => ({ ...OK, session: { tabs, activeTabId: "/ok/a.md", editingTabId: null, editorViewMode: "raw", expandedFolders: [] } });
const A_TAB = { id: "/ok/a.md", path: "/ok/a.md", name: "a.md" };
const record = (projects: unknown) => JSON.stringify({ state: { projects }, version: 2 });
const tree = (path: string): FileNode => ({ name: "x", path, isDirectory: true, isArchive: false, isHidden: false, children: [], extension: null });

/** What another window writes under the key; taken over through the store's own loader. */
function storeWrites(text: string) {
  localStorage.setItem(PROJECTS_STORAGE_KEY, text);
  act(() => {
    window.dispatchEvent(new StorageEvent("storage", { key: PROJECTS_STORAGE_KEY, newValue: text }));
  });
}

const listed = () => [...document.querySelectorAll("[data-project]")].map((e) => e.getAttribute("data-project"));
const flush = async () => {
  for (let i = 0; i < 10; i++) await act(async () => {});
};

beforeEach(() => {
  localStorage.clear();
  useProjectsStore.setState({ projects: [] });
  useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set() });
  useSettingsStore.setState({ language: "en", tabsEnabled: true, rememberOpenTabs: true });
  installFakeChannel("main", {
    read_directory_tree: (a) => tree((a as { path: string }).path),
    read_file_content: () => "text",
    scan_folder_file_types: () => ({ extensions: [{ extension: "md", count: 1 }] }),
  });
});
afterEach(() => {
  cleanup();
  removeFakeChannel();
});

describe("a damaged projects record", () => {
  const obj = { a: 1 };
  it.each([
    ["a path that is an object", { ...OK, id: "/x", path: obj }],
    ["a name that is an object", { ...OK, id: "/x", path: "/x", name: obj }],
    ["an empty id", { ...OK, id: "", path: "/x" }],
    ["a missing name", { id: "/x", path: "/x" }],
    ["a null entry", null],
    ["a list entry", [OK]],
    ["a number entry", 7],
    ["a second entry for the same path", { ...OK, name: "copy" }],
  ])("drops %s and lists the valid rest", (_name, bad) => {
    render(<FolderPicker />);
    storeWrites(record([OK, bad]));
    expect(listed()).toEqual(["/ok"]);
    expect(screen.getByText("ok")).toBeTruthy();
  });

  it.each([
    ["lastOpenedAt as text", { lastOpenedAt: "x" }, { lastOpenedAt: 0 }],
    ["lastOpenedAt as an object", { lastOpenedAt: {} }, { lastOpenedAt: 0 }],
    ["isFavorite as text", { isFavorite: "yes" }, { isFavorite: false }],
    ["a filter as text", { fileTypeFilter: "md" }, { fileTypeFilter: null }],
    ["a filter whose extensions are no list", { fileTypeFilter: { enabledExtensions: "md", scannedAt: 1 } }, { fileTypeFilter: null }],
    ["a filter with odd extensions", { fileTypeFilter: { enabledExtensions: ["md", 3, null], scannedAt: "x" } }, { fileTypeFilter: { enabledExtensions: ["md"], scannedAt: 0 } }],
    ["a session as text", { session: "x" }, {}],
    ["a session as a list", { session: [A_TAB] }, {}],
    ["huge values", { name: "n".repeat(100_000), lastOpenedAt: 1e308 }, { lastOpenedAt: 1e308 }],
  ])("gives %s its default and keeps the project", (_name, members, expected) => {
    render(<FolderPicker />);
    storeWrites(record([{ ...OK, ...members }]));
    expect(listed()).toEqual(["/ok"]);
    const project = useProjectsStore.getState().projects[0];
    expect(project).toMatchObject(expected);
    if ("session" in members) expect(project.session).toBeUndefined();
  });

  it.each([
    ["a list with a null", [null, A_TAB], 1],
    ["a list of odd entries", [A_TAB, { path: obj, name: "b.md" }, "c.md", 5, [], { name: "d.md" }], 1],
    ["text", "x", 0],
    ["an object", { 0: A_TAB }, 0],
    ["null", null, 0],
  ])("counts the session tabs of %s for the return to the session", (_name, tabs, count) => {
    useWorkspaceStore.setState({ lastSessionFolder: "/ok" });
    render(<FolderPicker />);
    storeWrites(record([okSession(tabs)]));
    expect(listed()).toEqual(["/ok"]);
    const button = screen.queryByText(/Return to session/);
    expect(button?.textContent ?? null).toBe(count ? `Return to session (${count} open tab)` : null);
  });

  it.each([
    ["a state whose projects are an object", JSON.stringify({ state: { projects: { a: OK } }, version: 2 })],
    ["a state whose projects are null", JSON.stringify({ state: { projects: null }, version: 2 })],
    ["a state that is a list", JSON.stringify({ state: [OK], version: 2 })],
    ["text that is not JSON", "{"],
  ])("%s leaves an empty list", (_name, text) => {
    useProjectsStore.setState({ projects: [] });
    render(<FolderPicker />);
    storeWrites(text);
    expect(listed()).toEqual([]);
    expect(screen.getByText("Select Folder")).toBeTruthy();
  });

  it("keeps the favourites and the most recent within the limit when a record holds too many", () => {
    const many = Array.from({ length: 200 }, (_, i) => ({ ...OK, id: `/p${i}`, path: `/p${i}`, lastOpenedAt: i, isFavorite: i === 3 }));
    const kept = readProjects(many);
    expect(kept).toHaveLength(50);
    expect(kept[0].path).toBe("/p3");
    expect(kept[1].path).toBe("/p199");
  });

  it("restores a damaged session into the tab bar: the valid tabs, odd members at their defaults", async () => {
    useWorkspaceStore.setState({ lastSessionFolder: "/ok" });
    render(
      <>
        <FolderPicker />
        <TabBar isEditableViewType={() => true} />
      </>,
    );
    storeWrites(
      record([
        {
          ...OK,
          session: {
            tabs: [null, A_TAB, { path: "/ok/b.md", name: 4, id: [] }, { path: "" }, "z", { ...A_TAB }],
            activeTabId: { a: 1 },
            editingTabId: "x",
            editorViewMode: "huge",
            expandedFolders: "x",
          },
        },
      ]),
    );
    fireEvent.click(screen.getByText(/Return to session/));
    await flush();
    const ws = useWorkspaceStore.getState();
    expect(ws.selectedFolder).toBe("/ok");
    expect(ws.tabs.map((t) => [t.id, t.name])).toEqual([
      ["/ok/a.md", "a.md"],
      ["/ok/b.md", "b.md"],
    ]);
    expect([ws.activeTabId, ws.editingTabId, ws.editorViewMode, [...ws.expandedFolders]]).toEqual(["/ok/a.md", null, "raw", []]);
    const shown = [...document.querySelectorAll<HTMLElement>("[data-tab-id]")].map((el) => el.dataset.tabId);
    expect(shown).toEqual(["/ok/a.md", "/ok/b.md"]);
  });
});

describe("damaged records at start", () => {
  async function startWith(records: Record<string, string>) {
    vi.resetModules();
    localStorage.clear();
    for (const [key, text] of Object.entries(records)) localStorage.setItem(key, text);
    const workspace = await import("./workspaceStore");
    const projects = await import("./projectsStore");
    return { workspace: workspace.useWorkspaceStore.getState(), projects: projects.useProjectsStore.getState().projects };
  }

  it("loads the valid projects of a record damaged in every member, and writes nothing until a change", async () => {
    const text = record([
      { ...OK, path: { a: 1 } },
      { ...OK, id: "/n", path: "/n", name: { a: 1 } },
      { ...OK, id: "/t", path: "/t", lastOpenedAt: "x", isFavorite: null, fileTypeFilter: [], session: { tabs: "x" }, extra: 1 },
      okSession([null, A_TAB]),
    ]);
    const { projects } = await startWith({ [PROJECTS_STORAGE_KEY]: text });
    expect(projects.map((p) => p.path)).toEqual(["/t", "/ok"]);
    expect(projects[0]).toMatchObject({ lastOpenedAt: 0, isFavorite: false, fileTypeFilter: null, extra: 1 });
    expect(projects[0].session?.tabs).toEqual([]);
    expect(projects[1].session?.tabs).toEqual([A_TAB]);
    expect(localStorage.getItem(PROJECTS_STORAGE_KEY)).toBe(text);
  });

  it.each([
    ["a folder that is an object", { selectedFolder: { a: 1 } }, { selectedFolder: null }],
    ["a width as text", { sidebarWidth: "wide" }, { sidebarWidth: 280 }],
    ["an oversized width", { sidebarWidth: 1e9 }, { sidebarWidth: 500 }],
    ["a negative width", { sidebarWidth: -5 }, { sidebarWidth: 200 }],
    ["a collapsed flag as text", { sidebarCollapsed: "yes" }, { sidebarCollapsed: false }],
    ["a last session that is a list", { lastSessionFolder: ["/ok"] }, { lastSessionFolder: null }],
  ])("the workspace record with %s takes the default for that member", async (_name, members, expected) => {
    const state = { selectedFolder: "/ok", sidebarWidth: 300, sidebarCollapsed: true, lastSessionFolder: "/ok", ...members };
    const { workspace } = await startWith({ "zunta-storage": JSON.stringify({ state, version: 0 }) });
    expect(workspace).toMatchObject({ ...state, ...expected });
  });

  it.each([
    ["a state of null", '{"state":null,"version":0}'],
    ["a list", "[1,2]"],
    ["a number", "5"],
  ])("the workspace record as %s leaves the initial values", async (_name, text) => {
    const { workspace } = await startWith({ "zunta-storage": text });
    expect(workspace).toMatchObject({ selectedFolder: null, sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null });
  });
});
