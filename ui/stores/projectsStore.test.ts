import { afterEach, describe, expect, it, vi } from "vitest";
import type { Project, ProjectSession } from "./projectsStore";

const KEY = "zunta-projects";

async function loadWith(stored?: string) {
  vi.resetModules();
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem(KEY, stored);
  return import("./projectsStore");
}

const stored = () => JSON.parse(localStorage.getItem(KEY)!) as { state: { projects: Project[] }; version: number };

const project = (n: number, extra: Partial<Project> = {}): Project => ({
  id: `/p/${n}`,
  path: `/p/${n}`,
  name: `${n}`,
  lastOpenedAt: 1000 + n,
  isFavorite: false,
  fileTypeFilter: null,
  ...extra,
});

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe("projects store", () => {
  it("adds a project once; opening it again only renews lastOpenedAt", async () => {
    vi.useFakeTimers({ now: 5000 });
    const { useProjectsStore } = await loadWith();
    const s = () => useProjectsStore.getState();
    const first = s().addProject("/home/u/a", "a");
    s().addProject("/home/u/b", "b");
    expect(first).toEqual({ id: "/home/u/a", path: "/home/u/a", name: "a", lastOpenedAt: 5000, isFavorite: false, fileTypeFilter: null });
    vi.setSystemTime(9000);
    const again = s().addProject("/home/u/a", "renamed");
    expect(again).toMatchObject({ name: "a", lastOpenedAt: 9000 });
    expect(s().projects.map((p) => p.path)).toEqual(["/home/u/a", "/home/u/b"]);
    expect(stored()).toEqual({ state: { projects: s().projects }, version: 2 });
  });

  it("writes the record as JSON text after an operation", async () => {
    vi.useFakeTimers({ now: 42 });
    const { useProjectsStore } = await loadWith();
    useProjectsStore.getState().addProject("/n", "n");
    expect(localStorage.getItem(KEY)).toBe(
      '{"state":{"projects":[{"id":"/n","path":"/n","name":"n","lastOpenedAt":42,"isFavorite":false,"fileTypeFilter":null}]},"version":2}',
    );
  });

  it("with 50 projects keeps the favourites and then the most recently opened", async () => {
    vi.useFakeTimers({ now: 1_000_000 });
    const list = Array.from({ length: 50 }, (_, i) => project(i, { isFavorite: i % 10 === 0 }));
    const { useProjectsStore } = await loadWith(JSON.stringify({ state: { projects: list }, version: 2 }));
    const added = useProjectsStore.getState().addProject("/new", "new");
    const kept = useProjectsStore.getState().projects;
    expect(kept).toHaveLength(50);
    expect(kept.slice(0, 5).map((p) => p.name)).toEqual(["40", "30", "20", "10", "0"]);
    expect(kept[5]).toEqual(added);
    // The oldest non-favourite is pushed out.
    expect(kept.some((p) => p.name === "1")).toBe(false);
  });

  it("keeps the order of projects with equal times when it sorts", async () => {
    vi.useFakeTimers({ now: 7 });
    const list = Array.from({ length: 50 }, (_, i) => project(i, { lastOpenedAt: 7 }));
    const { useProjectsStore } = await loadWith(JSON.stringify({ state: { projects: list }, version: 2 }));
    useProjectsStore.getState().addProject("/new", "new");
    expect(useProjectsStore.getState().projects.map((p) => p.name)).toEqual(list.map((p) => p.name));
  });

  it("drops the new project at once when all 50 are favourites, but still returns it", async () => {
    const list = Array.from({ length: 50 }, (_, i) => project(i, { isFavorite: true }));
    const { useProjectsStore } = await loadWith(JSON.stringify({ state: { projects: list }, version: 2 }));
    const added = useProjectsStore.getState().addProject("/new", "new");
    expect(added.path).toBe("/new");
    expect(useProjectsStore.getState().getProjectByPath("/new")).toBeUndefined();
  });

  it("changes a project by id and writes also when the id matches nothing", async () => {
    const { useProjectsStore } = await loadWith(JSON.stringify({ state: { projects: [project(1), project(2)] }, version: 2 }));
    const s = () => useProjectsStore.getState();
    const session: ProjectSession = { tabs: [{ id: "/p/1/a.md", path: "/p/1/a.md", name: "a.md" }], activeTabId: null, editingTabId: null, editorViewMode: "raw", expandedFolders: ["/p/1/x"] };
    s().toggleFavorite("/p/1");
    s().setFileTypeFilter("/p/1", { enabledExtensions: ["md", ""], scannedAt: 3 });
    s().saveSession("/p/1", session);
    expect(s().getProjectByPath("/p/1")).toMatchObject({ isFavorite: true, fileTypeFilter: { enabledExtensions: ["md", ""], scannedAt: 3 }, session });
    expect(s().getSession("/p/1")).toEqual(session);
    expect(s().getSession("/p/2")).toBeUndefined();
    expect(s().getSession("/nope")).toBeUndefined();
    s().removeProject("/p/2");
    expect(s().projects.map((p) => p.id)).toEqual(["/p/1"]);
    localStorage.removeItem(KEY);
    s().toggleFavorite("/nope");
    expect(stored().state.projects).toHaveLength(1);
  });

  it("takes a record of another version unchanged and writes it back as version 2", async () => {
    const { useProjectsStore } = await loadWith(JSON.stringify({ state: { projects: [project(1, { name: "kept" })] }, version: 1 }));
    expect(useProjectsStore.getState().projects[0].name).toBe("kept");
    expect(stored().version).toBe(2);
    expect(stored().state.projects[0].name).toBe("kept");
  });

  it.each([["{not json"], ['{"state":{"projects":"x"},"version":2}']])("starts with an empty list for %s", async (text) => {
    const { useProjectsStore } = await loadWith(text);
    expect(useProjectsStore.getState().projects).toEqual([]);
  });

  it("never drops a project another window saved, with or without its storage event", async () => {
    const { useProjectsStore } = await loadWith();
    const s = () => useProjectsStore.getState();
    s().addProject("/mine", "mine");
    // Another window adds a project and a session; its storage event has not arrived yet.
    const other = stored();
    other.state.projects.push(project(9, { session: { tabs: [], activeTabId: null, editingTabId: null, editorViewMode: "split", expandedFolders: [] } }));
    localStorage.setItem(KEY, JSON.stringify(other));
    s().toggleFavorite("/mine");
    expect(stored().state.projects.map((p) => p.path)).toEqual(["/mine", "/p/9"]);
    expect(stored().state.projects[1].session?.editorViewMode).toBe("split");

    const third = stored();
    third.state.projects.splice(0, 1);
    const text = JSON.stringify(third);
    localStorage.setItem(KEY, text);
    window.dispatchEvent(new StorageEvent("storage", { key: KEY, newValue: text }));
    expect(s().projects.map((p) => p.path)).toEqual(["/p/9"]);
  });
});
