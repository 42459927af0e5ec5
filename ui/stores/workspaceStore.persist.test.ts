import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeChannel, removeFakeChannel } from "../lib/testing/bridge";

vi.mock("../i18n", () => ({ default: { t: (key: string) => key } }));

async function loadFor(label: string, stored?: [string, string]) {
  vi.resetModules();
  localStorage.clear();
  installFakeChannel(label);
  if (stored) localStorage.setItem(...stored);
  return import("./workspaceStore");
}

afterEach(() => {
  removeFakeChannel();
  localStorage.clear();
});

describe("workspace store record", () => {
  it("stores the main window under zunta-storage and a further window under its own key", async () => {
    const main = await loadFor("main");
    expect(main.workspaceStorageKey).toBe("zunta-storage");
    const other = await loadFor("zunta-1765800000000");
    expect(other.workspaceStorageKey).toBe("zunta-storage-zunta-1765800000000");
    other.useWorkspaceStore.getState().toggleSidebar();
    expect(JSON.parse(localStorage.getItem("zunta-storage-zunta-1765800000000")!).state.sidebarCollapsed).toBe(true);
    expect(localStorage.getItem("zunta-storage")).toBeNull();
  });

  it("loads only the four stored fields of a version 0 record", async () => {
    const record = {
      state: { selectedFolder: "/p", sidebarWidth: 350, sidebarCollapsed: true, lastSessionFolder: "/q", tabs: [{ id: "x" }], error: "e" },
      version: 0,
    };
    const { useWorkspaceStore } = await loadFor("main", ["zunta-storage", JSON.stringify(record)]);
    const s = useWorkspaceStore.getState();
    expect([s.selectedFolder, s.sidebarWidth, s.sidebarCollapsed, s.lastSessionFolder]).toEqual(["/p", 350, true, "/q"]);
    expect(s.tabs).toEqual([]);
    expect(s.error).toBeNull();
    expect(s.expandedFolders).toEqual(new Set());
  });

  it.each([
    ["another version", JSON.stringify({ state: { selectedFolder: "/p" }, version: 1 })],
    ["text that is not JSON", "{{"],
  ])("keeps the initial values for %s", async (_name, text) => {
    const { useWorkspaceStore } = await loadFor("main", ["zunta-storage", text]);
    expect(useWorkspaceStore.getState().selectedFolder).toBeNull();
    expect(localStorage.getItem("zunta-storage")).toBe(text);
  });

  it("keeps the initial value of a stored member of the wrong type", async () => {
    const record = { state: { selectedFolder: 42, sidebarWidth: "wide", sidebarCollapsed: "yes", lastSessionFolder: "/q" }, version: 0 };
    const { useWorkspaceStore } = await loadFor("main", ["zunta-storage", JSON.stringify(record)]);
    const s = useWorkspaceStore.getState();
    expect([s.selectedFolder, s.sidebarWidth, s.sidebarCollapsed, s.lastSessionFolder]).toEqual([null, 280, false, "/q"]);
  });
});
