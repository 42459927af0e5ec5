// Drawing a long notebook: the cells that fill the first screen at once, the others as they come
// near the view, a slice at a time between frames, so the window answers throughout. A cell
// costs tens of milliseconds to draw (its Markdown, its colours, its layout): drawing all of a
// large notebook would keep the page busy for minutes for cells nobody looks at.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { usePrinting } from "../../lib/printing";
import { cellKind, joinText, outputKind } from "./NotebookModel";
import type { NotebookCell, NotebookText } from "./NotebookModel";

// Each slice is sized so that drawing and committing it takes about this long.
const SLICE_MS = 30;
// Small at first: the first slices also pay for starting the Markdown and colouring code.
const FIRST_BUDGET = 4_000;
const MIN_BUDGET = 2_000;
const MAX_BUDGET = 400_000;
// The first render fills at most a window's height with at most this much text; the observer
// asks for the rest of the view and the screen below it.
const FIRST_SCREENS = 1;
const FIRST_WEIGHT = 3_000;

const LINE_EM = 1.6;

/** Lines a stored text takes, a line longer than `perLine` characters counted as it wraps. */
function lineCount(value: NotebookText | unknown, perLine: number): number {
  const parts = typeof value === "string" ? [value] : Array.isArray(value) ? value : [];
  let lines = 1;
  let column = 0;
  for (const part of parts) {
    if (typeof part !== "string") continue;
    for (let at = 0; at < part.length; at += 1) {
      if (part.charCodeAt(at) === 10) {
        lines += 1;
        column = 0;
      } else if (++column > perLine) {
        lines += 1;
        column = 0;
      }
    }
  }
  return lines;
}

/**
 * A cell's height before it is drawn, from its text: close enough that drawing it seldom moves
 * what is in view, and the scroll bar is about right from the start. Reads the texts without
 * joining them: it runs for every cell of the notebook before the first is drawn.
 */
export function estimateCellHeight(cell: NotebookCell, fontSize: number): number {
  const line = fontSize * LINE_EM;
  const strip = 26;
  if (cellKind(cell) !== "code") return Math.round(strip + 24 + lineCount(cell.source, 90) * line);
  let height = strip + 24 + lineCount(cell.source, Infinity) * line;
  for (const output of Array.isArray(cell.outputs) ? cell.outputs : []) {
    const { kind, text } = outputKind(output ?? {});
    if (kind === "image") height += 16 + 240;
    else if (kind === "html") height += 16 + 150;
    else if (kind === "text") height += 16 + lineCount(text, Infinity) * line;
    else if (kind === "error") height += 16 + (Array.isArray(output?.traceback) ? output.traceback.length : 1) * line;
  }
  return Math.round(height);
}

/** The work a cell's drawing stands for, in characters of text it lays out. */
export function cellWeight(cell: NotebookCell): number {
  let weight = 200 + joinText(cell.source).length;
  for (const output of Array.isArray(cell.outputs) ? cell.outputs : []) {
    const { kind, text } = outputKind(output ?? {});
    weight += kind === "text" ? joinText(text).length : 500;
  }
  return weight;
}

/** How many leading cells the first render draws: at least one. */
function firstCellCount(cells: NotebookCell[], heights: number[], viewHeight: number): number {
  let filled = 0;
  let weight = 0;
  let count = 0;
  while (count < heights.length && (count === 0 || (filled < viewHeight * FIRST_SCREENS && weight < FIRST_WEIGHT))) {
    filled += heights[count];
    weight += cellWeight(cells[count] ?? {});
    count += 1;
  }
  return count;
}

interface Drawn {
  cells: NotebookCell[];
  /** 1 for each cell drawn. */
  marks: Uint8Array;
  version: number;
}

export interface CellSlices {
  /** Whether the cell at this index is drawn; the others are spacers of their estimated height. */
  isDrawn: (index: number) => boolean;
  heights: number[];
  /** Asks for a spacer's cell to be drawn, as it comes near the view. */
  want: (index: number) => void;
}

/** The first cell box whose bottom is below the top of the scrolling area, and its offset. */
function anchorOf(scroller: HTMLElement | null, column: HTMLElement | null): { index: number; top: number } | null {
  if (!scroller || !column || column.children.length === 0) return null;
  const top = scroller.getBoundingClientRect().top;
  const boxes = column.children;
  let low = 0;
  let high = boxes.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (boxes[middle].getBoundingClientRect().bottom <= top) low = middle + 1;
    else high = middle;
  }
  return { index: low, top: boxes[low].getBoundingClientRect().top };
}

/**
 * Cells drawn above the view change its content's height: the scroll position follows, so what
 * is in view stays where it is.
 */
function keepAnchor(scroller: HTMLElement | null, column: HTMLElement | null, anchor: { index: number; top: number } | null): void {
  const box = anchor && column?.children[anchor.index];
  if (!scroller || !box) return;
  const moved = box.getBoundingClientRect().top - anchor.top;
  if (Math.abs(moved) >= 1) scroller.scrollTop += moved;
}

function initial(cells: NotebookCell[], heights: number[]): Drawn {
  const marks = new Uint8Array(cells.length);
  const first = firstCellCount(cells, heights, typeof window === "undefined" ? 800 : window.innerHeight || 800);
  marks.fill(1, 0, first);
  return { cells, marks, version: 0 };
}

/**
 * Which cells of a notebook are drawn. The leading ones at once, the rest in slices; cells that
 * come near the view jump the queue. While the page prints, every cell is drawn. A new list of
 * cells starts afresh: nothing of the old one is drawn again.
 */
export function useCellSlices(
  cells: NotebookCell[],
  fontSize: number,
  scroller: HTMLElement | null,
  column: HTMLElement | null,
): CellSlices {
  const printing = usePrinting();
  const heights = useMemo(() => cells.map((cell) => estimateCellHeight(cell ?? {}, fontSize)), [cells, fontSize]);
  const [drawn, setDrawn] = useState<Drawn>(() => initial(cells, heights));
  const wanted = useRef<number[]>([]);
  const wake = useRef<() => void>(() => {});
  const boxes = useRef({ scroller, column });
  boxes.current = { scroller, column };

  // A new notebook: its leading cells are drawn in this same render, none of the old one's.
  let current = drawn;
  if (drawn.cells !== cells) {
    current = initial(cells, heights);
    wanted.current = [];
    setDrawn(current);
  }
  // A printout holds every cell, and they stay drawn after it.
  if (printing) current.marks.fill(1);

  useEffect(() => {
    const marks = current.marks;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let budget = FIRST_BUDGET;
    const take = (): number => {
      while (wanted.current.length > 0) {
        const index = wanted.current.shift()!;
        if (!marks[index]) return index;
      }
      return -1;
    };
    const step = () => {
      timer = undefined;
      if (!live) return;
      let load = 0;
      let index = take();
      if (index < 0) return;
      while (index >= 0) {
        marks[index] = 1;
        load += cellWeight(cells[index] ?? {});
        if (load >= budget) break;
        index = take();
      }
      const { scroller, column } = boxes.current;
      const anchor = anchorOf(scroller, column);
      const started = performance.now();
      flushSync(() => setDrawn((previous) => (previous.marks === marks ? { ...previous, version: previous.version + 1 } : previous)));
      const spent = performance.now() - started;
      keepAnchor(scroller, column, anchor);
      if (spent > 0) budget = Math.max(MIN_BUDGET, Math.min(MAX_BUDGET, (load * SLICE_MS) / spent));
      timer = setTimeout(step, 0);
    };
    wake.current = () => {
      if (live && timer === undefined) timer = setTimeout(step, 0);
    };
    wake.current();
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [cells, current.marks]);

  const marks = current.marks;
  const want = useCallback(
    (index: number) => {
      if (marks[index]) return;
      wanted.current.push(index);
      wake.current();
    },
    [marks],
  );
  return { isDrawn: (index) => marks[index] === 1, heights, want };
}
