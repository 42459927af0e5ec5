// Drawing a long notebook: the cells that fill the first screen at once, the others as they come
// near the view, a slice at a time between frames, so the window answers throughout. A cell
// costs tens of milliseconds to draw (its Markdown, its colours, its layout): drawing all of a
// large notebook would keep the page busy for minutes for cells nobody looks at.
//
// The cells sit in groups of about the square root of their number: a group far from the view is
// one box of its cells' height, so the first render makes a few dozen elements rather than one
// per cell, and the engine, which walks every child of an element whose content changed, walks
// one group's cells for a slice rather than the whole notebook's.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { RefObject } from "react";
import { flushSync } from "react-dom";
import { usePrinting } from "../../lib/printing";
import { estimatedHeight } from "./NotebookModel";
import type { NotebookStore } from "./notebookStore";

// Each slice is sized so that drawing, committing and laying it out takes about this long.
const SLICE_MS = 30;
// One cell at first: the first slices also pay for starting the Markdown and colouring code.
const FIRST_BUDGET = 1;
const MIN_BUDGET = 2_000;
const MAX_BUDGET = 400_000;
// The first render fills at most a window's height with at most this much text; the observer
// asks for the rest of the view and the screen below it.
const FIRST_SCREENS = 1;
const FIRST_WEIGHT = 3_000;

/** Cells per group: about the square root of their number. */
export const groupSize = (cells: number) => Math.max(10, Math.ceil(Math.sqrt(cells)));

/** How many leading cells the first render draws: at least one, of those already there. */
function firstCellCount(store: NotebookStore, heights: number[], viewHeight: number): number {
  const there = Math.min(heights.length, store.cells.length);
  let filled = 0;
  let weight = 0;
  let count = 0;
  while (count < there && (count === 0 || (filled < viewHeight * FIRST_SCREENS && weight < FIRST_WEIGHT))) {
    filled += heights[count];
    weight += store.weights[count];
    count += 1;
  }
  return count;
}

/** What is drawn of one notebook; changed in place, each change followed by a render. */
interface Plan {
  store: NotebookStore;
  count: number;
  /** 1 for each cell drawn. */
  marks: Uint8Array;
  /** 1 for each group whose cells have boxes of their own. */
  open: Uint8Array;
  /** Per group, raised whenever the group changes, so only changed groups render again. */
  stamps: Uint32Array;
}

export interface CellSlices {
  heights: number[];
  /** Cells per group. */
  size: number;
  marks: Uint8Array;
  open: Uint8Array;
  stamps: Uint32Array;
  /** Asks for a spacer's cell to be drawn, as it comes near the view. */
  want: (index: number) => void;
  /** Gives a group's cells boxes of their own, as the group comes near the view. */
  openGroup: (group: number) => void;
  /** Draws a cell at once (a link's target in it), its group opened. */
  drawNow: (index: number) => void;
}

/** A place in the column: a group and a box in it. */
interface Anchor {
  group: number;
  box: number;
  top: number;
}

/** The first child whose bottom is below `top`. */
function firstBelow(children: HTMLCollection, top: number): number {
  let low = 0;
  let high = children.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (children[middle].getBoundingClientRect().bottom <= top) low = middle + 1;
    else high = middle;
  }
  return low;
}

/** The first box whose bottom is below the top of the scrolling area, and its offset. */
function anchorOf(scroller: HTMLElement | null, column: HTMLElement | null): Anchor | null {
  if (!scroller || !column || column.children.length === 0) return null;
  const top = scroller.getBoundingClientRect().top;
  const group = firstBelow(column.children, top);
  const boxes = column.children[group].children;
  if (boxes.length === 0) return null;
  const box = firstBelow(boxes, top);
  return { group, box, top: boxes[box].getBoundingClientRect().top };
}

/**
 * Cells drawn above the view change its content's height: the scroll position follows, so what
 * is in view stays where it is.
 */
function keepAnchor(scroller: HTMLElement | null, column: HTMLElement | null, anchor: Anchor | null): void {
  const box = anchor && column?.children[anchor.group]?.children[anchor.box];
  if (!scroller || !box) return;
  const moved = box.getBoundingClientRect().top - anchor.top;
  if (Math.abs(moved) >= 1) scroller.scrollTop += moved;
}

/**
 * A notebook read on the page is drawn with its leading cells at once. One that came from the
 * worker has its leading cells drawn in the slices right after its first frame: that frame holds
 * only the boxes, so the task that takes the head in stays short.
 */
function initial(store: NotebookStore, heights: number[]): Plan & { leading: number[] } {
  const count = store.status === "ready" ? store.count : 0;
  const size = groupSize(count);
  const marks = new Uint8Array(count);
  const open = new Uint8Array(Math.ceil(count / size));
  const first = count > 0 ? firstCellCount(store, heights, typeof window === "undefined" ? 800 : window.innerHeight || 800) : 0;
  open.fill(1, 0, Math.ceil(first / size));
  const leading = Array.from({ length: first }, (_, index) => index);
  if (store.readOnPage) marks.fill(1, 0, first);
  return { store, count, marks, open, stamps: new Uint32Array(open.length), leading: store.readOnPage ? [] : leading };
}

/**
 * Which cells of a notebook are drawn, and which groups are open. The leading cells at once, the
 * others in slices as they come near the view; a cell whose model has not come yet is drawn
 * once it comes. While the page prints, every cell is drawn. A new notebook starts afresh:
 * nothing of the old one is drawn again.
 */
export function useCellSlices(
  store: NotebookStore,
  fontSize: number,
  scroller: RefObject<HTMLElement | null>,
  column: RefObject<HTMLElement | null>,
  /** What must be readied before the cell is drawn, to be done in a task of its own; null for nothing. */
  prepare: (cell: number) => (() => void) | null,
  /**
   * Starts what the cell needs made off the page before it is drawn, calling back once that is
   * there; answers the let-go (once the cell is drawn), or null for nothing to wait for.
   */
  ahead: (cell: number, onReady: () => void) => (() => void) | null,
  /** Called whenever every cell asked for is drawn, once some are. */
  onIdle: () => void,
): CellSlices {
  const printing = usePrinting();
  const count = store.status === "ready" ? store.count : 0;
  const heights = useMemo(() => {
    const made = new Array<number>(count);
    for (let index = 0; index < count; index += 1) made[index] = estimatedHeight(store.fixed[index], store.lines[index], fontSize);
    return made;
  }, [store, count, fontSize]);
  const [drawn, setDrawn] = useState(() => ({ plan: initial(store, heights), version: 0 }));
  const wanted = useRef<number[]>(drawn.plan.leading);
  const groupsWanted = useRef<number[]>([]);
  const wake = useRef<() => void>(() => {});

  // A new notebook, or its head come: its leading cells are drawn in this same render, none of
  // the old one's.
  let current = drawn.plan;
  if (current.store !== store || current.count !== count) {
    const made = initial(store, heights);
    current = made;
    wanted.current = made.leading;
    groupsWanted.current = [];
    setDrawn({ plan: made, version: 0 });
  }
  // A printout holds every cell, and they stay drawn after it.
  if (printing) {
    current.marks.fill(1);
    current.open.fill(1);
  }

  useEffect(() => {
    const { marks, open, stamps } = current;
    const size = groupSize(marks.length);
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let budget = FIRST_BUDGET;
    // Cells wanted before their model came.
    const waiting: number[] = [];
    // Cells whose content is being made off the page, held until they are drawn; and those of them made.
    const holds = new Map<number, () => void>();
    const made = new Set<number>();
    // Cells marked in this step, not yet on the page: theirs is let go once they are.
    const drawing = new Set<number>();
    const letGo = (index: number) => {
      holds.get(index)?.();
      holds.delete(index);
      made.delete(index);
    };
    const take = (): number => {
      while (wanted.current.length > 0) {
        const index = wanted.current.shift()!;
        if (marks[index]) {
          if (holds.has(index) && !drawing.has(index)) letGo(index);
          continue;
        }
        if (index < store.cells.length) return index;
        waiting.push(index);
      }
      return -1;
    };
    const step = () => {
      timer = undefined;
      if (!live) return;
      let changed = false;
      for (const group of groupsWanted.current.splice(0)) {
        if (open[group]) continue;
        open[group] = 1;
        stamps[group] += 1;
        changed = true;
      }
      let load = 0;
      let prepared = false;
      const drawn: number[] = [];
      while (load < budget) {
        const index = take();
        if (index < 0) break;
        if (!holds.has(index)) {
          const release = ahead(index, () => {
            if (!live) return;
            if (marks[index]) return letGo(index);
            made.add(index);
            wanted.current.unshift(index);
            wake.current();
          });
          if (release) {
            holds.set(index, release);
            continue;
          }
        } else if (!made.has(index)) continue;
        // A Markdown cell rendered on the page is a slice of its own: rendering it costs more
        // than its weight tells.
        const alone = !made.has(index) && store.cells[index].kind === "markdown";
        if (alone && drawn.length > 0) {
          wanted.current.unshift(index);
          break;
        }
        const work = made.has(index) ? null : prepare(index);
        if (work) {
          wanted.current.unshift(index);
          if (!changed) {
            work();
            prepared = true;
          }
          break;
        }
        marks[index] = 1;
        stamps[Math.floor(index / size)] += 1;
        load += store.weights[index];
        changed = true;
        drawn.push(index);
        drawing.add(index);
        if (alone) break;
      }
      if (!changed) {
        if (prepared) timer = setTimeout(step, 0);
        else if (holds.size === 0 && waiting.length === 0 && marks.includes(1)) onIdle();
        return;
      }
      const anchor = anchorOf(scroller.current, column.current);
      const started = performance.now();
      flushSync(() => setDrawn((previous) => (previous.plan === current ? { plan: current, version: previous.version + 1 } : previous)));
      // The drawn cells have taken what was made for them.
      for (const index of drawn) letGo(index);
      drawing.clear();
      // Keeping the anchor lays the page out: that is part of the slice's cost.
      keepAnchor(scroller.current, column.current, anchor);
      const spent = performance.now() - started;
      if (load > 0 && spent > 0) budget = Math.max(MIN_BUDGET, Math.min(MAX_BUDGET, (load * SLICE_MS) / spent));
      timer = setTimeout(step, 0);
    };
    wake.current = () => {
      if (live && timer === undefined) timer = setTimeout(step, 0);
    };
    const unsubscribe = store.subscribe(() => {
      if (waiting.length === 0) return;
      wanted.current.unshift(...waiting.splice(0));
      wake.current();
    });
    wake.current();
    return () => {
      live = false;
      unsubscribe();
      clearTimeout(timer);
      for (const index of [...holds.keys()]) letGo(index);
    };
  }, [store, current, scroller, column, prepare, ahead, onIdle]);

  const { marks, open, stamps } = current;
  const want = useCallback(
    (index: number) => {
      if (marks[index]) return;
      wanted.current.push(index);
      wake.current();
    },
    [marks],
  );
  const openGroup = useCallback(
    (group: number) => {
      if (open[group]) return;
      groupsWanted.current.push(group);
      wake.current();
    },
    [open],
  );
  const drawNow = useCallback(
    (index: number) => {
      if (marks[index] || index >= store.cells.length) return;
      const group = Math.floor(index / groupSize(marks.length));
      open[group] = 1;
      marks[index] = 1;
      stamps[group] += 1;
      flushSync(() => setDrawn((previous) => (previous.plan === current ? { plan: current, version: previous.version + 1 } : previous)));
    },
    [store, current, marks, open, stamps],
  );
  return { heights, size: groupSize(count), marks, open, stamps, want, openGroup, drawNow };
}
