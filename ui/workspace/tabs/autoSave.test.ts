import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { startAutoSave } from "./autoSave";

const tab = (id: string, editedContent?: string): Tab => ({
  id,
  path: id,
  name: id,
  content: "saved",
  ...(editedContent === undefined ? {} : { editedContent }),
});

const ws = () => useWorkspaceStore.getState();
const save = vi.fn(async () => {});
let stop: () => void = () => {};

beforeEach(() => {
  vi.useFakeTimers();
  save.mockClear();
  useSettingsStore.setState({ autoSave: "off", autoSaveDelay: 5000 });
  useWorkspaceStore.setState({ tabs: [tab("a"), tab("b")], activeTabId: "a", previewTabId: null, editingTabId: null });
});

afterEach(() => {
  stop();
  vi.useRealTimers();
});

const start = () => {
  stop = startAutoSave(save);
};

describe("saving after a pause", () => {
  beforeEach(() => useSettingsStore.setState({ autoSave: "afterDelay" }));

  it("typing every second saves only once the edits pause for the whole delay", () => {
    start();
    for (let i = 1; i <= 6; i++) {
      ws().updateTabEditedContent("a", "x".repeat(i));
      vi.advanceTimersByTime(1000);
    }
    expect(save).not.toHaveBeenCalled();
    vi.advanceTimersByTime(4000);
    expect(save).toHaveBeenCalledTimes(1);
    expect(save).toHaveBeenCalledWith("a");
  });

  it("switching away drops the pending save and coming back arms the full delay", () => {
    start();
    ws().updateTabEditedContent("a", "edit");
    vi.advanceTimersByTime(3000);
    ws().setActiveTab("b");
    vi.advanceTimersByTime(5000);
    expect(save).not.toHaveBeenCalled();
    ws().setActiveTab("a");
    vi.advanceTimersByTime(4999);
    expect(save).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(save).toHaveBeenCalledWith("a");
  });

  it.each([
    ["the edits are undone", () => ws().updateTabEditedContent("a", "saved")],
    ["the mode changes", () => useSettingsStore.setState({ autoSave: "off" })],
  ])("nothing is saved when %s", (_label, change) => {
    start();
    ws().updateTabEditedContent("a", "edit");
    vi.advanceTimersByTime(2000);
    change();
    vi.advanceTimersByTime(10000);
    expect(save).not.toHaveBeenCalled();
  });

  it("a new delay re-arms the pending save with it", () => {
    start();
    ws().updateTabEditedContent("a", "edit");
    useSettingsStore.setState({ autoSaveDelay: 1000 });
    vi.advanceTimersByTime(1000);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it("a modified tab that is already active when the mechanism starts is saved", () => {
    useWorkspaceStore.setState({ tabs: [tab("a", "edit")] });
    start();
    vi.advanceTimersByTime(5000);
    expect(save).toHaveBeenCalledWith("a");
  });
});

describe("saving on switching tabs", () => {
  beforeEach(() => useSettingsStore.setState({ autoSave: "onFocusChange" }));

  it("saves the tab left behind, once, and only when it is modified", () => {
    start();
    ws().updateTabEditedContent("a", "edit");
    ws().setActiveTab("b");
    expect(save.mock.calls).toEqual([["a"]]);
    ws().setActiveTab("a");
    expect(save).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(60000);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it("closing the modified tab saves nothing", () => {
    start();
    ws().updateTabEditedContent("a", "edit");
    ws().closeTab("a");
    expect(ws().activeTabId).toBe("b");
    expect(save).not.toHaveBeenCalled();
  });

  it("with saving off, switching saves nothing", () => {
    useSettingsStore.setState({ autoSave: "off" });
    start();
    ws().updateTabEditedContent("a", "edit");
    ws().setActiveTab("b");
    vi.advanceTimersByTime(60000);
    expect(save).not.toHaveBeenCalled();
  });
});
