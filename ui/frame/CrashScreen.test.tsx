import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { AppErrorBoundary, buildErrorReport, CrashScreen } from "./CrashScreen";
import { installFakeChannel } from "../lib/testing/bridge";

function Thrower({ value }: { value: unknown }): never {
  throw value;
}

let consoleError: MockInstance<typeof console.error>;
beforeEach(() => {
  consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function stubClipboard(writeText: ((text: string) => Promise<void>) | undefined) {
  Object.defineProperty(navigator, "clipboard", { configurable: true, value: writeText ? { writeText } : undefined });
}

describe("AppErrorBoundary", () => {
  it("replaces the whole tree with the crash screen and logs the error with its component stack", () => {
    const error = new Error("kaboom");
    render(
      <AppErrorBoundary>
        <header>Title bar</header>
        <Thrower value={error} />
      </AppErrorBoundary>,
    );
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(screen.queryByText("Title bar")).toBeNull();
    expect(
      screen.getByText(
        "An unexpected error occurred. You can try reloading the application or copy the error details to report the issue.",
      ),
    ).toBeTruthy();
    expect(screen.getByText("Reload app")).toBeTruthy();
    expect(screen.getByText("Error details")).toBeTruthy();
    const logged = consoleError.mock.calls.find((c) => c[0] === "[AppErrorBoundary]")!;
    expect(logged[1]).toBe(error);
    expect((logged[2] as { componentStack: string }).componentStack).toContain("Thrower");
    expect(screen.getByText(/kaboom/, { selector: "pre" })).toBeTruthy();
  });

  it("reloads through the shell, the one reload a loaded page is let through", async () => {
    const channel = installFakeChannel("zunta-1");
    localStorage.setItem("zunta-storage-zunta-1", "{}");
    render(
      <AppErrorBoundary>
        <Thrower value="x" />
      </AppErrorBoundary>,
    );
    await act(async () => {
      fireEvent.click(screen.getByText("Reload app"));
    });
    expect(channel.calls.map((c) => c.cmd)).toEqual(["plugin:webview|reload"]);
    expect(localStorage.getItem("zunta-storage-zunta-1")).toBeNull();
  });

  it("shows its children while nothing throws", () => {
    render(
      <AppErrorBoundary>
        <p>fine</p>
      </AppErrorBoundary>,
    );
    expect(screen.getByText("fine")).toBeTruthy();
  });

  it("keeps logging global errors while the crash screen shows", () => {
    render(
      <AppErrorBoundary>
        <Thrower value="x" />
      </AppErrorBoundary>,
    );
    const reason = new Error("late");
    const event = Object.assign(new Event("unhandledrejection"), { reason });
    window.dispatchEvent(event);
    expect(consoleError).toHaveBeenCalledWith("[Unhandled Rejection]", reason);
  });
});

describe("error report", () => {
  it.each([
    [
      "a full error",
      Object.assign(new Error("m"), { stack: "S1\nS2" }),
      { componentStack: "\n    at C" },
      "Error: m\n\nStack:\nS1\nS2\n\nComponent Stack:\n\n    at C",
    ],
    ["an error without a stack", { message: "m" }, { componentStack: "C" }, "Error: m\n\n\nComponent Stack:\nC"],
    ["a thrown text", "just text", null, "Error: Unknown error\n\n"],
  ])("for %s", (_name, error, info, expected) => {
    expect(buildErrorReport(error, info as never)).toBe(expected);
  });
});

describe("CrashScreen", () => {
  it("copies the report, shows Copied! for two seconds, then the label again", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    stubClipboard(writeText);
    const error = { message: "m", stack: "S" };
    render(<CrashScreen error={error} errorInfo={null} onReload={() => {}} />);
    await act(async () => {
      fireEvent.click(screen.getByText("Copy error details"));
    });
    expect(writeText).toHaveBeenCalledWith("Error: m\n\nStack:\nS\n");
    expect(screen.getByText("Copied!")).toBeTruthy();
    act(() => void vi.advanceTimersByTime(2000));
    expect(screen.getByText("Copy error details")).toBeTruthy();
  });

  it.each([
    ["refuses the write", () => Promise.reject(new Error("denied"))],
    ["does not exist", undefined],
  ])("keeps its label when the clipboard %s", async (_name, writeText) => {
    stubClipboard(writeText);
    render(<CrashScreen error={new Error("m")} errorInfo={null} onReload={() => {}} />);
    await act(async () => {
      fireEvent.click(screen.getByText("Copy error details"));
    });
    expect(screen.getByText("Copy error details")).toBeTruthy();
  });

  it("shows an empty details block for a thrown text and reloads on request", () => {
    const onReload = vi.fn();
    const { container } = render(<CrashScreen error="plain" errorInfo={null} onReload={onReload} />);
    expect(container.querySelector("pre")!.textContent).toBe("");
    fireEvent.click(screen.getByText("Reload app"));
    expect(onReload).toHaveBeenCalledOnce();
  });

  it("takes its colours from the theme variables with fixed fallbacks", () => {
    const { container } = render(<CrashScreen error="x" errorInfo={null} onReload={() => {}} />);
    const page = container.firstElementChild as HTMLElement;
    expect(page.style.background).toContain("var(--theme-bg-primary, #1e1e1e)");
    expect(page.style.color).toContain("var(--theme-text-primary, #ccc)");
  });
});
