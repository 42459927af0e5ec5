import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ViewerErrorBoundary } from "./ViewerErrorBoundary";
import { buildErrorReport } from "./errorReport";

let failures = 0;
function Failing({ text }: { text: string }) {
  if (text.startsWith("bad")) {
    failures += 1;
    throw new Error(`cannot show ${text}`);
  }
  return <p>shown {text}</p>;
}

function show(fileName: string, content: string) {
  return (
    <ViewerErrorBoundary fileName={fileName} content={content}>
      <Failing text={content} />
    </ViewerErrorBoundary>
  );
}

beforeEach(() => {
  failures = 0;
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("ViewerErrorBoundary", () => {
  it("shows the card, then the viewer again when the input changes", () => {
    const view = render(show("a.json", "bad one"));
    expect(screen.getByText("a.json")).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith("ViewerErrorBoundary caught error:", expect.any(Error), expect.stringContaining("File: a.json"));
    view.rerender(show("b.json", "good"));
    expect(screen.getByText("shown good")).toBeTruthy();
    view.rerender(show("a.json", "bad one"));
    expect(screen.queryByText("shown bad one")).toBeNull();
  });

  it("retries with the same input and fails again", () => {
    render(show("a.json", "bad"));
    const before = failures;
    fireEvent.click(screen.getByRole("button", { name: /retry/i }));
    expect(failures).toBeGreaterThan(before);
    expect(screen.getByRole("button", { name: /retry/i })).toBeTruthy();
  });

  it("shows the plain text and offers no plain view without content", () => {
    const view = render(show("a.json", "bad <b>text</b>"));
    fireEvent.click(screen.getByRole("button", { name: /plain text|viewRaw/i }));
    expect(document.querySelector(".code-viewer-text code")?.textContent).toBe("bad <b>text</b>");
    view.unmount();
    render(
      <ViewerErrorBoundary fileName="x" content="">
        <Failing text="bad" />
      </ViewerErrorBoundary>,
    );
    expect(screen.queryByRole("button", { name: /plain text|viewRaw/i })).toBeNull();
  });

  it("copies the report and reverts the label after two seconds", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    render(show("a.json", "bad"));
    const button = screen.getByRole("button", { name: /copy|reportError/i });
    const label = button.textContent;
    await act(async () => {
      fireEvent.click(button);
    });
    expect(writeText).toHaveBeenCalledWith(expect.stringMatching(/^File: a.json\nError: cannot show bad\n\nStack:\n/));
    expect(button.textContent).not.toBe(label);
    await act(async () => {
      vi.advanceTimersByTime(2000);
    });
    expect(button.textContent).toBe(label);
  });
});

describe("error report", () => {
  it.each([
    [null, { message: "m" }, null, "File: unknown\nError: m\n\n"],
    ["f", {}, null, "File: f\nError: Unknown error\n\n"],
    ["f", { message: "m", stack: "s1\ns2" }, null, "File: f\nError: m\n\nStack:\ns1\ns2\n"],
    ["f", { message: "m" }, "at X", "File: f\nError: m\n\n\nComponent Stack:\nat X"],
  ])("%j %j %j", (file, error, componentStack, expected) => {
    expect(buildErrorReport(file, error, componentStack)).toBe(expected);
  });
});
