import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useGlobalErrorLogging } from "./errorLogging";

function Logger(): null {
  useGlobalErrorLogging();
  return null;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("useGlobalErrorLogging", () => {
  it("logs uncaught errors and unhandled rejections while mounted, and only logs", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { unmount } = render(<Logger />);
    const error = new Error("boom");
    const withError = new ErrorEvent("error", { error, message: "boom", cancelable: true });
    window.dispatchEvent(withError);
    window.dispatchEvent(new ErrorEvent("error", { message: "Script error." }));
    const rejection = Object.assign(new Event("unhandledrejection", { cancelable: true }), { reason: "no network" });
    window.dispatchEvent(rejection);
    expect(log.mock.calls).toEqual([
      ["[Global Error]", error],
      ["[Global Error]", "Script error."],
      ["[Unhandled Rejection]", "no network"],
    ]);
    expect(withError.defaultPrevented).toBe(false);
    expect(rejection.defaultPrevented).toBe(false);

    unmount();
    window.dispatchEvent(Object.assign(new Event("unhandledrejection"), { reason: "later" }));
    expect(log).toHaveBeenCalledTimes(3);
  });
});
