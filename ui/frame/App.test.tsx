import { StrictMode } from "react";
import { cleanup, act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const events = vi.hoisted(() => ({ moved: [] as (() => void)[], resized: [] as (() => void)[] }));
const shell = vi.hoisted(() => ({
  showWindow: vi.fn(async () => {}),
  setWindowSize: vi.fn(async () => {}),
  centerWindow: vi.fn(async () => {}),
  closeWindow: vi.fn(async () => {}),
  confirmDialog: vi.fn(async () => true),
  createWindow: vi.fn(async () => {}),
  isWindowMaximized: vi.fn(async () => false),
  minimizeWindow: vi.fn(async () => {}),
  startDragging: vi.fn(async () => {}),
  toggleMaximizeWindow: vi.fn(async () => {}),
  setWindowBackground: vi.fn(),
  onWindowMoved: vi.fn(async (cb: () => void) => {
    events.moved.push(cb);
    return () => void events.moved.splice(events.moved.indexOf(cb), 1);
  }),
  onWindowResized: vi.fn(async (cb: () => void) => {
    events.resized.push(cb);
    return () => void events.resized.splice(events.resized.indexOf(cb), 1);
  }),
}));
vi.mock("../lib/shell", () => shell);

type Handler = (args: Record<string, unknown>) => unknown;
const commands = vi.hoisted(() => ({ handlers: {} as Record<string, Handler> }));
const ipc = vi.hoisted(() => ({
  invoke: vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
    const handler = commands.handlers[cmd];
    if (!handler) return null;
    return handler(args);
  }),
  listen: vi.fn(async () => () => {}),
}));
vi.mock("../lib/ipc", () => ipc);

import { useSettingsStore } from "../stores/settingsStore";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { useProjectsStore } from "../stores/projectsStore";
import { App, projectNameFromPath, resetFrameState } from "./App";

afterEach(cleanup);

const tree = { name: "docs", path: "/home/u/docs", isDirectory: true, isArchive: false, isHidden: false, children: [], extension: null };
const calledWith = (cmd: string) => ipc.invoke.mock.calls.filter((c) => c[0] === cmd).map((c) => c[1]);

async function mount() {
  const view = render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
  await act(async () => {});
  return view;
}

describe("interface root", { timeout: 20000 }, () => {
  beforeEach(() => {
    vi.clearAllMocks();
    resetFrameState();
    commands.handlers = {};
    useSettingsStore.setState({ onboardingCompleted: true, windowBounds: null });
    useWorkspaceStore.setState({ selectedFolder: null, folderTree: null });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    ["/home/u/docs", "docs"],
    ["C:\\work\\notes", "notes"],
    ["/", "Project"],
  ])("names a project after %s", (path, name) => {
    expect(projectNameFromPath(path)).toBe(name);
  });

  it("shows the welcome screen until onboarding is done, and then the title bar", async () => {
    useSettingsStore.setState({ onboardingCompleted: false });
    const { container } = await mount();
    expect(container.querySelector("[data-welcome-inner]")).not.toBeNull();
    expect(container.querySelector(".titlebar")).toBeNull();
    expect(calledWith("set_window_bounds")).toHaveLength(0);
    await act(async () => useSettingsStore.getState().setOnboardingCompleted(true));
    expect(container.querySelector(".titlebar")).not.toBeNull();
    expect(calledWith("set_window_bounds")).toHaveLength(1);
  });

  it("with nothing saved: shows the window once, then sets 1200 by 800 centred", async () => {
    await mount();
    expect(shell.showWindow).toHaveBeenCalledOnce();
    expect(calledWith("set_window_bounds")).toEqual([
      { width: 1200, height: 800, center: true, maximized: false, minWidth: 800, minHeight: 600 },
    ]);
    const showOrder = shell.showWindow.mock.invocationCallOrder[0];
    const boundsOrder = ipc.invoke.mock.invocationCallOrder[ipc.invoke.mock.calls.findIndex((c) => c[0] === "set_window_bounds")];
    expect(showOrder).toBeLessThan(boundsOrder);
  });

  it("with saved bounds: their size and maximized state, not centred, position never sent", async () => {
    useSettingsStore.setState({ windowBounds: { width: 1000, height: 700, x: 40, y: 50, maximized: true } });
    await mount();
    expect(calledWith("set_window_bounds")).toEqual([
      { width: 1000, height: 700, center: false, maximized: true, minWidth: 800, minHeight: 600 },
    ]);
  });

  it.each([
    ["a size given as text", { width: "1000", height: 700, x: 0, y: 0, maximized: false }],
    ["an endless width", { width: Infinity, height: 700, x: 0, y: 0, maximized: false }],
    ["a maximized state that is not true or false", { width: 1000, height: 700, x: 0, y: 0, maximized: "yes" }],
    ["a list", [1000, 700]],
  ])("damaged saved bounds (%s) count as none: the default size, centred", async (_name, stored) => {
    useSettingsStore.setState({ windowBounds: stored as never });
    await mount();
    expect(calledWith("set_window_bounds")).toEqual([
      { width: 1200, height: 800, center: true, maximized: false, minWidth: 800, minHeight: 600 },
    ]);
  });

  it("reopens the stored folder before showing the window", async () => {
    let release!: () => void;
    commands.handlers.read_directory_tree = () => new Promise((r) => (release = () => r(tree)));
    useWorkspaceStore.setState({ selectedFolder: "/home/u/docs", folderTree: null });
    await mount();
    expect(calledWith("read_directory_tree")).toEqual([{ path: "/home/u/docs" }]);
    expect(shell.showWindow).not.toHaveBeenCalled();
    await act(async () => release());
    expect(useWorkspaceStore.getState().folderTree).toEqual(tree);
    expect(useProjectsStore.getState().getProjectByPath("/home/u/docs")?.name).toBe("docs");
    expect(shell.showWindow).toHaveBeenCalledOnce();
  });

  it("a folder that cannot be read resets the workspace and still shows the window", async () => {
    commands.handlers.read_directory_tree = () => Promise.reject("Directory does not exist");
    useWorkspaceStore.setState({ selectedFolder: "/gone", folderTree: null, lastSessionFolder: "/gone" });
    await mount();
    expect(useWorkspaceStore.getState().selectedFolder).toBeNull();
    expect(useWorkspaceStore.getState().lastSessionFolder).toBeNull();
    expect(shell.showWindow).toHaveBeenCalledOnce();
  });

  it("saves the bounds 600 ms after the last move or resize, but not right after setting them", async () => {
    vi.useFakeTimers();
    const bounds = { width: 900, height: 650, x: 1, y: 2, maximized: false };
    commands.handlers.get_window_bounds = () => bounds;
    await mount();
    for (let i = 0; i < 5; i++) await act(async () => {});
    expect(calledWith("set_window_bounds")).toHaveLength(1);
    // Within 800 ms of the bounds request settling, the window's own moves are not saved.
    act(() => events.resized.forEach((cb) => cb()));
    await act(async () => vi.advanceTimersByTime(700));
    expect(calledWith("get_window_bounds")).toHaveLength(0);
    await act(async () => vi.advanceTimersByTime(200));
    act(() => events.moved.forEach((cb) => cb()));
    await act(async () => vi.advanceTimersByTime(400));
    act(() => events.resized.forEach((cb) => cb()));
    await act(async () => vi.advanceTimersByTime(599));
    expect(calledWith("get_window_bounds")).toHaveLength(0);
    await act(async () => vi.advanceTimersByTime(1));
    expect(calledWith("get_window_bounds")).toHaveLength(1);
    expect(useSettingsStore.getState().windowBounds).toEqual(bounds);
  });

  it("cancels the native context menu", async () => {
    await mount();
    const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
  });
});
