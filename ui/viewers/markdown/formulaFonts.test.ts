import { afterEach, describe, expect, it, vi } from "vitest";
import { warmFormulaFonts } from "./formulaFonts";

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

/** A container in a page of its own (the warming is once per page), and what each layout saw. */
function setUp() {
  vi.useFakeTimers();
  const page = document.implementation.createHTMLDocument("page");
  const container = page.createElement("div");
  container.innerHTML = "<div class='md-document'><p>Text</p></div>";
  page.body.append(container);
  const laidOut: { samples: number; formulas: number }[] = [];
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    laidOut.push({ samples: this.childElementCount, formulas: this.querySelectorAll(".katex").length });
    return new DOMRect();
  });
  return { container, before: container.innerHTML, laidOut };
}

describe("warmFormulaFonts", () => {
  it("lays a sample per task out in the container, hidden, and leaves the container as it was", async () => {
    const { container, before, laidOut } = setUp();
    warmFormulaFonts(container);
    // Nothing in the caller's task.
    expect(container.innerHTML).toBe(before);
    await vi.advanceTimersByTimeAsync(0);
    const box = container.lastElementChild as HTMLElement;
    expect(box.getAttribute("aria-hidden")).toBe("true");
    expect(box.style.visibility).toBe("hidden");
    expect(box.querySelector("em, code")).not.toBeNull();
    await vi.runAllTimersAsync();
    expect(laidOut.map((layout) => layout.samples)).toEqual([1, 2, 3, 4, 5]);
    expect(laidOut.at(-1)!.formulas).toBe(4);
    expect(container.innerHTML).toBe(before);
    // Once per page.
    warmFormulaFonts(container);
    await vi.runAllTimersAsync();
    expect(laidOut.length).toBe(5);
  });

  it("stops at once when asked, its box gone", async () => {
    const { container, before, laidOut } = setUp();
    const stop = warmFormulaFonts(container);
    await vi.advanceTimersByTimeAsync(0);
    expect(container.innerHTML).not.toBe(before);
    stop();
    expect(container.innerHTML).toBe(before);
    await vi.runAllTimersAsync();
    expect(laidOut.length).toBe(1);
    expect(container.innerHTML).toBe(before);
  });
});
