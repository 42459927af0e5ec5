import { cleanup, act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const shell = vi.hoisted(() => ({
  closeWindow: vi.fn(() => Promise.resolve()),
  confirmDialog: vi.fn(() => Promise.resolve(true)),
  createWindow: vi.fn(() => Promise.resolve()),
  isWindowMaximized: vi.fn(() => Promise.resolve(false)),
  minimizeWindow: vi.fn(() => Promise.resolve()),
  onWindowResized: vi.fn((_cb: () => void) => Promise.resolve(() => {})),
  onCloseRequested: vi.fn((_cb: () => void) => Promise.resolve(() => {})),
  takeCloseRequest: vi.fn(() => Promise.resolve(true)),
  startDragging: vi.fn(() => Promise.resolve()),
  toggleMaximizeWindow: vi.fn(() => Promise.resolve()),
}));
vi.mock("../lib/shell", () => shell);

const label = vi.hoisted(() => ({ value: "main" }));
vi.mock("../lib/window", () => ({
  getWindowLabel: () => label.value,
  isMainWindow: () => label.value === "main",
  getWindowStorageKey: (key: string) => (label.value === "main" ? key : `${key}-${label.value}`),
}));

import i18n from "../i18n";
import { useWorkspaceStore, type Tab } from "../stores/workspaceStore";
import { TitleBar, answerCloseRequests, closeFromTitleBar } from "./TitleBar";

afterEach(cleanup);

const tab = (id: string, content: string, editedContent?: string) =>
  ({ id, path: id, name: id, content, editedContent }) as Tab;

describe("title bar", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    label.value = "main";
  });
  afterEach(() => {
    vi.useRealTimers();
    useWorkspaceStore.setState({ tabs: [] });
  });

  describe("close", () => {
    it("asks once with the count of modified tabs; declining keeps the window and saves nothing", async () => {
      useWorkspaceStore.setState({ tabs: [tab("a", "x", "y"), tab("b", "x", "z"), tab("c", "x", "x"), tab("d", "x")] });
      shell.confirmDialog.mockResolvedValueOnce(false);
      const save = vi.fn();
      await closeFromTitleBar(save);
      expect(shell.confirmDialog).toHaveBeenCalledOnce();
      expect(shell.confirmDialog.mock.calls[0]).toEqual([
        expect.stringContaining("2"),
        expect.objectContaining({ kind: "warning" }),
      ]);
      expect(save).not.toHaveBeenCalled();
      expect(shell.closeWindow).not.toHaveBeenCalled();
    });

    it("accepting saves the session, then closes", async () => {
      useWorkspaceStore.setState({ tabs: [tab("a", "x", "y")] });
      const order: string[] = [];
      shell.closeWindow.mockImplementationOnce(async () => void order.push("close"));
      await closeFromTitleBar(() => order.push("save"));
      expect(order).toEqual(["save", "close"]);
    });

    it("closes without asking when nothing is modified", async () => {
      useWorkspaceStore.setState({ tabs: [tab("a", "x", "x"), tab("b", "x")] });
      const save = vi.fn();
      await closeFromTitleBar(save);
      expect(shell.confirmDialog).not.toHaveBeenCalled();
      expect(save).toHaveBeenCalledOnce();
      expect(shell.closeWindow).toHaveBeenCalledOnce();
    });

    it("a further window forgets its workspace before its close button closes it", async () => {
      label.value = "zunta-7";
      localStorage.setItem("zunta-storage-zunta-7", "{}");
      localStorage.setItem("zunta-storage", "{}");
      await closeFromTitleBar(vi.fn());
      expect(localStorage.getItem("zunta-storage-zunta-7")).toBeNull();
      expect(localStorage.getItem("zunta-storage")).not.toBeNull();
      localStorage.clear();
    });

    it("a close from the window system is taken at once and asks the same question, once while it is open", async () => {
      useWorkspaceStore.setState({ tabs: [tab("a", "x", "y")] });
      await answerCloseRequests(vi.fn());
      const request = shell.onCloseRequested.mock.calls[0][0];
      let answer!: (value: boolean) => void;
      shell.confirmDialog.mockImplementationOnce(() => new Promise<boolean>((resolve) => (answer = resolve)));
      request();
      request();
      await vi.waitFor(() => expect(shell.confirmDialog).toHaveBeenCalledOnce());
      expect(shell.takeCloseRequest).toHaveBeenCalledTimes(2);
      await act(async () => answer(false));
      expect(shell.closeWindow).not.toHaveBeenCalled();
      // Declined, the next request asks again; accepted, the window closes.
      request();
      await vi.waitFor(() => expect(shell.closeWindow).toHaveBeenCalledOnce());
      expect(shell.confirmDialog).toHaveBeenCalledTimes(2);
    });

    it("a request the shell has answered already (the page hung) is left alone when the page comes back", async () => {
      await answerCloseRequests(vi.fn());
      shell.takeCloseRequest.mockResolvedValueOnce(false);
      shell.onCloseRequested.mock.calls[0][0]();
      await act(async () => {});
      expect(shell.closeWindow).not.toHaveBeenCalled();
    });

    it("a failed confirmation keeps the window open", async () => {
      useWorkspaceStore.setState({ tabs: [tab("a", "x", "y")] });
      shell.confirmDialog.mockRejectedValueOnce("dialog refused");
      await closeFromTitleBar(vi.fn());
      expect(shell.closeWindow).not.toHaveBeenCalled();
    });
  });

  describe("presses on the bar", () => {
    function pressAt(target: Element, time: number) {
      vi.setSystemTime(time);
      fireEvent.mouseDown(target, { button: 0 });
    }

    it.each([
      [299, 1, 1],
      [300, 2, 0],
    ])("two presses %i ms apart: %i moves, %i maximize toggles", (gap, drags, toggles) => {
      vi.useFakeTimers({ toFake: ["Date"] });
      const { container } = render(<TitleBar />);
      const bar = container.querySelector(".titlebar")!;
      pressAt(bar, 1_000_000);
      pressAt(bar, 1_000_000 + gap);
      expect(shell.startDragging).toHaveBeenCalledTimes(drags);
      expect(shell.toggleMaximizeWindow).toHaveBeenCalledTimes(toggles);
    });

    it("a press on the name moves the window; presses on buttons and secondary presses never do", () => {
      const { container } = render(<TitleBar />);
      fireEvent.mouseDown(container.querySelector(".titlebar")!, { button: 2 });
      for (const button of container.querySelectorAll(".titlebar-controls button")) fireEvent.mouseDown(button, { button: 0 });
      expect(shell.startDragging).not.toHaveBeenCalled();
      fireEvent.mouseDown(screen.getByText("Zunta"), { button: 0 });
      expect(shell.startDragging).toHaveBeenCalledOnce();
    });
  });

  it("shows Restore once the window is maximized, also after a resize by the window manager", async () => {
    let onResize: () => void = () => {};
    shell.onWindowResized.mockImplementation((cb) => {
      onResize = cb;
      return Promise.resolve(() => {});
    });
    const { container } = render(<TitleBar />);
    const button = () => container.querySelector(".titlebar-btn-maximize")!;
    await act(async () => {});
    expect(button().getAttribute("aria-label")).toBe(i18n.t("titleBar.maximize"));
    shell.isWindowMaximized.mockResolvedValue(true);
    await act(async () => onResize());
    expect(button().getAttribute("aria-label")).toBe(i18n.t("titleBar.restore"));
    shell.isWindowMaximized.mockResolvedValue(false);
  });

  it("New Window asks for a hidden, undecorated window labelled by its creation time", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_700_000_000_123);
    const { container } = render(<TitleBar />);
    fireEvent.click(container.querySelectorAll(".titlebar-controls button")[0]);
    expect(shell.createWindow).toHaveBeenCalledWith(
      expect.objectContaining({
        label: "zunta-1700000000123",
        title: "Zunta",
        width: 1200,
        height: 800,
        minWidth: 800,
        minHeight: 600,
        decorations: false,
        visible: false,
      }),
    );
  });

  it.each([
    ["zunta-42", "zunta-storage-zunta-42", false],
    ["main", "zunta-storage", true],
  ])("window %s: its workspace entry on unload", (windowLabel, key, kept) => {
    label.value = windowLabel;
    localStorage.setItem(key, '{"state":{},"version":0}');
    const { unmount } = render(<TitleBar />);
    window.dispatchEvent(new Event("beforeunload"));
    expect(localStorage.getItem(key) !== null).toBe(kept);
    unmount();
    localStorage.clear();
  });
});
