import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FALLBACK_ROWS, drawnRows, useRowViewport, windowRange } from "./rowWindow";

describe("the drawn window", () => {
  // Rows 20 px high.
  it.each([
    ["top of a long list", 0, 200, 1000, 8, { start: 0, end: 19 }],
    ["scrolled into the middle", 2000, 200, 1000, 8, { start: 92, end: 119 }],
    ["a scroll between two rows draws the partly shown one", 2010, 200, 1000, 0, { start: 100, end: 111 }],
    ["the end of the list", 19800, 200, 1000, 8, { start: 981, end: 1000 }],
    ["scrolled past the end after the list shrank", 19800, 200, 30, 8, { start: 11, end: 30 }],
    ["a list shorter than the viewport", 0, 200, 5, 8, { start: 0, end: 5 }],
    ["a negative scroll (overscroll bounce)", -40, 200, 1000, 0, { start: 0, end: 11 }],
    ["no layout yet: a fallback row count", 0, 0, 1000, 8, { start: 0, end: FALLBACK_ROWS + 8 }],
    ["no rows", 500, 200, 0, 8, { start: 0, end: 0 }],
  ])("%s", (_name, scrollTop, height, count, overscan, expected) => {
    expect(windowRange(scrollTop, height, 20, count, overscan)).toEqual(expected);
  });

  it("falls back to a row count when the row height is unknown", () => {
    expect(windowRange(0, 300, 0, 1000)).toEqual({ start: 0, end: FALLBACK_ROWS });
    expect(windowRange(0, 300, Number.NaN, 10)).toEqual({ start: 0, end: 10 });
  });

  it.each([
    ["nothing pinned", [], [3, 4, 5]],
    ["pinned inside the window", [4], [3, 4, 5]],
    ["pinned above and below, in row order", [9, 0], [0, 3, 4, 5, 9]],
    ["a pinned row that no longer exists", [-1], [3, 4, 5]],
    ["the same row pinned twice", [8, 8], [3, 4, 5, 8]],
  ])("drawn rows: %s", (_name, pinned, expected) => {
    expect(drawnRows({ start: 3, end: 6 }, pinned)).toEqual(expected);
  });
});

describe("the viewport of a list", () => {
  // A scroller whose reads are counted: each read of its layout on mount forced a layout.
  function scroller(height: number, top: number) {
    const element = document.createElement("div");
    let reads = 0;
    Object.defineProperty(element, "clientHeight", { get: () => (reads++, height) });
    Object.defineProperty(element, "scrollTop", { get: () => (reads++, top) });
    return { element, reads: () => reads };
  }

  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("takes its first measure from the resize observer, not in the commit", () => {
    const observed: ResizeObserverCallback[] = [];
    vi.stubGlobal(
      "ResizeObserver",
      class {
        constructor(callback: ResizeObserverCallback) {
          observed.push(callback);
        }
        observe() {}
        disconnect() {}
      },
    );
    const { element, reads } = scroller(200, 40);
    const { result } = renderHook(() => useRowViewport(element, null, 1));
    expect(reads()).toBe(0);
    expect(result.current.height).toBe(0);
    act(() => observed[0]([], {} as ResizeObserver));
    expect(result.current).toEqual({ top: 32, height: 200, rowPx: 16 });
  });

  it("measures at once without a resize observer", () => {
    vi.stubGlobal("ResizeObserver", undefined);
    const { element } = scroller(200, 40);
    const { result } = renderHook(() => useRowViewport(element, null, 1));
    expect(result.current).toEqual({ top: 32, height: 200, rowPx: 16 });
  });
});
