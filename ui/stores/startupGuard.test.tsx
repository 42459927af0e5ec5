// A page that crashes while it starts: after two crashes in a row the next
// start sets the stored session aside and opens the home screen, once saying so.

import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../lib/shell", () => ({
  showWindow: vi.fn(async () => {}),
  onWindowMoved: vi.fn(async () => () => {}),
  onWindowResized: vi.fn(async () => () => {}),
  isWindowMaximized: vi.fn(async () => false),
  setWindowBackground: vi.fn(),
}));
vi.mock("../lib/ipc", () => ({ invoke: vi.fn(async () => null), listen: vi.fn(async () => () => {}) }));
vi.mock("../frame/TitleBar", () => ({ TitleBar: () => null }));
// A home screen that breaks on any stored session, as a damaged one would. Mocks
// outlive a module reset, so it reaches the stores of the current start through `live`.
const live = vi.hoisted(() => ({
  stores: null as null | {
    projects: typeof import("./projectsStore").useProjectsStore;
    workspace: typeof import("./workspaceStore").useWorkspaceStore;
  },
}));
vi.mock("../frame/workspaceSlots", () => {
  function HomeScreen() {
    const projects = live.stores!.projects((s) => s.projects);
    const error = live.stores!.workspace((s) => s.error);
    if (projects.some((p) => p.session)) throw new Error("a stored session that breaks the page");
    return (
      <div data-testid="home">
        {projects.map((p) => p.name).join(",")}|{error}
      </div>
    );
  }
  return { HomeScreen, restoreSession: async () => {} };
});
vi.mock("../frame/MainLayout", () => ({ MainLayout: () => null }));

const SETTINGS = JSON.stringify({ state: { onboardingCompleted: true, language: "en" }, version: 21 });
const WORKSPACE = JSON.stringify({ state: { selectedFolder: null, sidebarWidth: 300, sidebarCollapsed: false, lastSessionFolder: "/ok" }, version: 0 });
const session = { tabs: [{ id: "/ok/a.md", path: "/ok/a.md", name: "a.md" }], activeTabId: null, editingTabId: null, editorViewMode: "raw", expandedFolders: [] };
const project = { id: "/ok", path: "/ok", name: "ok", lastOpenedAt: 1, isFavorite: true, fileTypeFilter: null };
const PROJECTS = JSON.stringify({ state: { projects: [{ ...project, session }] }, version: 2 });

/** One start of the page, in the order main.tsx imports it. */
async function start() {
  cleanup();
  vi.resetModules();
  await import("./startupGuard");
  const { AppErrorBoundary } = await import("../frame/CrashScreen");
  const { App, resetFrameState } = await import("../frame/App");
  live.stores = {
    projects: (await import("./projectsStore")).useProjectsStore,
    workspace: (await import("./workspaceStore")).useWorkspaceStore,
  };
  resetFrameState();
  render(
    <AppErrorBoundary>
      <App />
    </AppErrorBoundary>,
  );
  for (let i = 0; i < 5; i++) await act(async () => {});
}

const crashed = () => screen.queryByText("Something went wrong") !== null;
const asideKeys = (key: string) => Object.keys(localStorage).filter((k) => k.startsWith(`${key}.set-aside.`));
const guard = () => localStorage.getItem("zunta-startup");

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
  localStorage.setItem("zunta-settings", SETTINGS);
  localStorage.setItem("zunta-storage", WORKSPACE);
  localStorage.setItem("zunta-projects", PROJECTS);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("start-up crash guard", { timeout: 30000 }, () => {
  it("sets the session aside after two crashed starts, says so once, and keeps every record", async () => {
    await start();
    expect(crashed()).toBe(true);
    expect(JSON.parse(guard()!)).toEqual({ crashes: 1, level: 0 });
    await start();
    expect(crashed()).toBe(true);
    expect(JSON.parse(guard()!)).toEqual({ crashes: 2, level: 0 });

    await start();
    expect(crashed()).toBe(false);
    expect(screen.getByTestId("home").textContent).toBe(
      "ok|Zunta failed to start twice in a row, so it opened without your last session. The session was set aside, not deleted.",
    );
    // Nothing was deleted: both records are kept whole under keys of their own.
    expect(asideKeys("zunta-projects").map((k) => localStorage.getItem(k))).toEqual([PROJECTS]);
    expect(asideKeys("zunta-storage").map((k) => localStorage.getItem(k))).toEqual([WORKSPACE]);
    expect(JSON.parse(localStorage.getItem("zunta-projects")!).state.projects).toEqual([project]);
    expect(guard()).toBeNull();

    await start();
    expect(screen.getByTestId("home").textContent).toBe("ok|");
  });

  it("a start that settles forgets the crashes before it", async () => {
    localStorage.setItem("zunta-projects", JSON.stringify({ state: { projects: [project] }, version: 2 }));
    localStorage.setItem("zunta-startup", JSON.stringify({ crashes: 1, level: 0 }));
    await start();
    expect(crashed()).toBe(false);
    expect(guard()).toBeNull();
    const { noteStartupCrash } = await import("./startupGuard");
    noteStartupCrash();
    expect(guard()).toBeNull();
  });

  it("when the start still crashes after the session was set aside, sets the projects record aside too", async () => {
    localStorage.setItem("zunta-startup", JSON.stringify({ crashes: 2, level: 1 }));
    await start();
    expect(localStorage.getItem("zunta-projects")).toBeNull();
    expect(asideKeys("zunta-projects").map((k) => localStorage.getItem(k))).toEqual([PROJECTS]);
    expect(screen.getByTestId("home").textContent).toMatch(/^\|Zunta failed to start/);
  });

  it.each([["not JSON", "{"], ["a list", "[2]"], ["odd members", '{"crashes":"2","level":null}']])(
    "reads a guard record that is %s as no crash",
    async (_name, text) => {
      localStorage.setItem("zunta-projects", JSON.stringify({ state: { projects: [project] }, version: 2 }));
      localStorage.setItem("zunta-startup", text);
      await start();
      expect(screen.getByTestId("home").textContent).toBe("ok|");
    },
  );
});
