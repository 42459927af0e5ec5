import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const calls = vi.hoisted(() => [] as string[]);
const shell = vi.hoisted(() => ({
  setWindowSize: vi.fn(async (w: number, h: number) => void calls.push(`size ${w}x${h}`)),
  centerWindow: vi.fn(async () => void calls.push("center")),
  showWindow: vi.fn(async () => void calls.push("show")),
  closeWindow: vi.fn(async () => void calls.push("close")),
  startDragging: vi.fn(async () => void calls.push("drag")),
  toggleMaximizeWindow: vi.fn(async () => void calls.push("maximize")),
}));
vi.mock("../lib/shell", () => shell);
const ipc = vi.hoisted(() => ({ invoke: vi.fn(async (..._args: unknown[]): Promise<unknown> => null) }));
vi.mock("../lib/ipc", () => ipc);

import { useSettingsStore } from "../stores/settingsStore";
import { WelcomeScreen, completeOnboarding, sizeAndShowWelcomeWindow } from "./WelcomeScreen";

afterEach(cleanup);

describe("welcome screen", { timeout: 20000 }, () => {
  beforeEach(() => {
    calls.length = 0;
    vi.clearAllMocks();
  });
  afterEach(() => {
    useSettingsStore.getState().setLanguage("en");
    useSettingsStore.setState({ onboardingCompleted: false, themeMode: "dark", telemetryEnabled: true });
  });

  it.each([
    [400, 520],
    [800, 800],
    [812, 812],
    [1400, 820],
  ])("content %i px high gives a window 520 by %i, then centres and shows it", async (content, height) => {
    await sizeAndShowWelcomeWindow(content);
    expect(calls).toEqual([`size 520x${height}`, "center", "show"]);
  });

  it("still centres and shows when sizing fails", async () => {
    shell.setWindowSize.mockRejectedValueOnce("refused");
    shell.centerWindow.mockRejectedValueOnce("refused");
    await sizeAndShowWelcomeWindow(900);
    expect(shell.showWindow).toHaveBeenCalledOnce();
  });

  it("sizes and shows the window once after the first layout", async () => {
    render(<WelcomeScreen />);
    await vi.waitFor(() => expect(calls).toContain("show"), { timeout: 5000 });
    expect(calls.filter((c) => c.startsWith("size"))).toHaveLength(1);
  });

  it("Get Started sets the working size and completes onboarding even when resizing fails", async () => {
    ipc.invoke.mockRejectedValueOnce("main window not found");
    await completeOnboarding();
    expect(ipc.invoke).toHaveBeenCalledWith("set_window_bounds", {
      width: 1200,
      height: 800,
      center: true,
      maximized: false,
      minWidth: 800,
      minHeight: 600,
    });
    expect(useSettingsStore.getState().onboardingCompleted).toBe(true);
  });

  it("stores each choice at once", () => {
    const { container } = render(<WelcomeScreen />);
    const modeButtons = container.querySelectorAll(".grid-cols-3 button");
    fireEvent.click(modeButtons[0]);
    expect(useSettingsStore.getState().themeMode).toBe("light");
    fireEvent.click(modeButtons[2]);
    expect(useSettingsStore.getState().themeMode).toBe("system");
    fireEvent.click(screen.getByRole("switch"));
    expect(useSettingsStore.getState().telemetryEnabled).toBe(false);
    fireEvent.change(container.querySelector("select")!, { target: { value: "de" } });
    expect(useSettingsStore.getState().language).toBe("de");
    const lightCards = container.querySelectorAll("[data-theme-id]");
    fireEvent.click([...lightCards].find((c) => c.getAttribute("data-theme-id") === "github-light")!);
    expect(useSettingsStore.getState().selectedThemeLight).toBe("github-light");
    expect(useSettingsStore.getState().selectedThemeDark).toBe("vscode-dark");
    expect(useSettingsStore.getState().onboardingCompleted).toBe(false);
  });

  it("the close button closes without completing onboarding and never moves the window", () => {
    const { container } = render(<WelcomeScreen />);
    const close = container.querySelector(".titlebar-btn-close")!;
    fireEvent.mouseDown(close, { button: 0 });
    fireEvent.click(close);
    expect(calls).toContain("close");
    expect(calls).not.toContain("drag");
    expect(useSettingsStore.getState().onboardingCompleted).toBe(false);
  });
});
