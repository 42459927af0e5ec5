import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../document/ContentPanel", () => ({ ContentPanel: () => <div data-testid="content-panel" /> }));

import "../i18n";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { MainLayout } from "./MainLayout";

afterEach(cleanup);

describe("main layout", { timeout: 20000 }, () => {
  beforeEach(() => {
    useWorkspaceStore.setState({ sidebarWidth: 280, sidebarCollapsed: false, tabs: [], activeTabId: null, editingTabId: null });
  });

  it.each([
    [350, 350],
    [620, 500],
    [120, 200],
  ])("dragging the handle to %i px sets the width %i", (x, width) => {
    const { container } = render(<MainLayout />);
    const layout = container.firstElementChild!;
    fireEvent.mouseDown(container.querySelector(".resize-handle")!);
    fireEvent.mouseMove(layout, { clientX: x });
    expect(useWorkspaceStore.getState().sidebarWidth).toBe(width);
  });

  it("leaving the layout ends the drag", () => {
    const { container } = render(<MainLayout />);
    const layout = container.firstElementChild!;
    fireEvent.mouseDown(container.querySelector(".resize-handle")!);
    fireEvent.mouseLeave(layout);
    fireEvent.mouseMove(layout, { clientX: 400 });
    expect(useWorkspaceStore.getState().sidebarWidth).toBe(280);
  });

  it("the collapsed rail's Search opens the search tab and expands the sidebar in one press", () => {
    useWorkspaceStore.setState({ sidebarCollapsed: true });
    const { container } = render(<MainLayout />);
    expect(container.querySelector(".resize-handle")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /search/i }));
    expect(useWorkspaceStore.getState().activeTabId).toBe("__search__");
    expect(useWorkspaceStore.getState().sidebarCollapsed).toBe(false);
    expect(container.querySelector(".resize-handle")).not.toBeNull();
  });

  it("the shortcuts work only while the layout is shown", () => {
    const { unmount } = render(<MainLayout />);
    const press = () => {
      const event = new KeyboardEvent("keydown", { key: "b", ctrlKey: true, cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(press()).toBe(true);
    expect(useWorkspaceStore.getState().sidebarCollapsed).toBe(true);
    unmount();
    expect(press()).toBe(false);
    expect(useWorkspaceStore.getState().sidebarCollapsed).toBe(true);
  });
});
