import { useLayoutEffect, useState } from "react";

/** Rows drawn when the viewport has no height yet (no layout, or not on screen). */
export const FALLBACK_ROWS = 60;
/** Rows drawn beyond each edge of the viewport, so that scrolling and Tab find them ready. */
export const OVERSCAN_ROWS = 8;

/**
 * The half-open range [start, end) of rows to draw for a viewport scrolled to
 * `scrollTop` and `viewportHeight` high, rows being `rowHeight` high.
 */
export function windowRange(
  scrollTop: number,
  viewportHeight: number,
  rowHeight: number,
  count: number,
  overscan: number = OVERSCAN_ROWS,
): { start: number; end: number } {
  if (count <= 0) return { start: 0, end: 0 };
  if (!(rowHeight > 0)) return { start: 0, end: Math.min(count, FALLBACK_ROWS) };
  const inView = viewportHeight > 0 ? Math.ceil(viewportHeight / rowHeight) + 1 : FALLBACK_ROWS;
  // Past the end when the list shrank below a scroll position the browser has not clamped yet.
  const first = Math.min(Math.floor(Math.max(0, scrollTop) / rowHeight), Math.max(0, count - inView));
  return { start: Math.max(0, first - overscan), end: Math.min(count, first + inView + overscan) };
}

/** Indices of the rows to draw: the window, plus rows that must stay in the page wherever they are. */
export function drawnRows(range: { start: number; end: number }, pinned: number[]): number[] {
  const drawn: number[] = [];
  for (let index = range.start; index < range.end; index++) drawn.push(index);
  const extra = pinned.filter((index) => index >= 0 && (index < range.start || index >= range.end));
  if (extra.length === 0) return drawn;
  return [...new Set([...drawn, ...extra])].sort((a, b) => a - b);
}

function rootFontPx(): number {
  const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size : 16;
}

export interface Viewport {
  /** Scroll offset rounded down to a whole row: finer moves draw the same rows. */
  top: number;
  height: number;
  rowPx: number;
}

/** The scrolled window of a list of rows `rowRem` high, followed through scrolls and resizes. */
export function useRowViewport(scroller: HTMLElement | null, sizer: HTMLElement | null, rowRem: number): Viewport {
  const [view, setView] = useState<Viewport>({ top: 0, height: 0, rowPx: 0 });
  useLayoutEffect(() => {
    if (!scroller) return;
    const update = () => {
      const rowPx = rowRem * rootFontPx();
      const top = Math.floor(scroller.scrollTop / rowPx) * rowPx;
      const height = scroller.clientHeight;
      setView((old) => (old.top === top && old.height === height && old.rowPx === rowPx ? old : { top, height, rowPx }));
    };
    scroller.addEventListener("scroll", update, { passive: true });
    // The sizer's height changes with the row count and with the interface font size.
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(update) : null;
    // The observer's first call, after the engine's next layout, takes the first measure: read
    // here, a list just put on the page forced the page's whole layout into the commit's task.
    if (!observer) update();
    observer?.observe(scroller);
    if (sizer) observer?.observe(sizer);
    return () => {
      scroller.removeEventListener("scroll", update);
      observer?.disconnect();
    };
  }, [scroller, sizer, rowRem]);
  return view;
}
