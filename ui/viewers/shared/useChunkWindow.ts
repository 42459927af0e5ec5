import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { RefObject } from "react";
import { registerPrintRows, usePrinting } from "../../lib/printing";

/** Rows per block: blocks are drawn whole, or replaced by a spacer of their measured height. */
export const CHUNK_SIZE = 100;

export interface ChunkWindow {
  chunkCount: number;
  /** First and last block drawn; every block outside is a spacer. */
  first: number;
  last: number;
  /** Height of a block that is not drawn: measured when it was, else estimated. */
  spacerHeight: (chunk: number) => number;
}

/**
 * Which blocks of a long list lie near the visible part of a scrolling box. Blocks are measured
 * after they are drawn, so rows may wrap or differ in height. Drawn blocks carry `data-chunk`.
 * While the page prints, every block is drawn.
 */
export function useChunkWindow(
  scrollRef: RefObject<HTMLElement | null>,
  listRef: RefObject<HTMLElement | null>,
  itemCount: number,
  estimatedItemHeight: number,
  resetKey: unknown,
  printLimit: number,
): ChunkWindow {
  const chunkCount = Math.ceil(itemCount / CHUNK_SIZE);
  const printing = usePrinting();
  const owner = useRef({});
  useEffect(() => registerPrintRows(owner.current, itemCount, printLimit), [itemCount, printLimit]);
  const heights = useRef<number[]>([]);
  const [range, setRange] = useState<[number, number]>([0, 1]);

  const lastReset = useRef(resetKey);
  if (lastReset.current !== resetKey) {
    lastReset.current = resetKey;
    heights.current = [];
  }

  const estimate = useCallback(
    (chunk: number) => heights.current[chunk] ?? Math.max(0, Math.min(CHUNK_SIZE, itemCount - chunk * CHUNK_SIZE)) * estimatedItemHeight,
    [itemCount, estimatedItemHeight],
  );

  const update = useCallback(() => {
    const scroll = scrollRef.current;
    const list = listRef.current;
    if (!scroll || !list) return;
    const listTop = list.getBoundingClientRect().top - scroll.getBoundingClientRect().top + scroll.scrollTop;
    const margin = Math.max(scroll.clientHeight, 400);
    const top = scroll.scrollTop - listTop - margin;
    const bottom = scroll.scrollTop + scroll.clientHeight - listTop + margin;
    let first = -1;
    let last = 0;
    let offset = 0;
    for (let chunk = 0; chunk < chunkCount; chunk += 1) {
      const height = estimate(chunk);
      if (offset > bottom) break;
      if (first < 0 && offset + height >= top) first = chunk;
      last = chunk;
      offset += height;
    }
    if (first < 0) first = Math.max(0, chunkCount - 1);
    setRange((previous) => (previous[0] === first && previous[1] === last ? previous : [first, last]));
  }, [scrollRef, listRef, chunkCount, estimate]);

  // Record the height of every drawn block; a change can move the window.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list || printing) return;
    let changed = false;
    for (const element of list.querySelectorAll<HTMLElement>("[data-chunk]")) {
      const chunk = Number(element.dataset.chunk);
      const height = element.offsetHeight;
      if (height > 0 && Math.abs((heights.current[chunk] ?? -10) - height) > 1) {
        heights.current[chunk] = height;
        changed = true;
      }
    }
    if (changed) update();
  });

  useLayoutEffect(update, [update, resetKey]);

  useEffect(() => {
    const scroll = scrollRef.current;
    if (!scroll) return;
    let frame = 0;
    const onScroll = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        update();
      });
    };
    scroll.addEventListener("scroll", onScroll, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(onScroll);
    observer?.observe(scroll);
    return () => {
      scroll.removeEventListener("scroll", onScroll);
      observer?.disconnect();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [scrollRef, update]);

  if (printing) return { chunkCount, first: 0, last: chunkCount - 1, spacerHeight: estimate };
  const first = Math.min(range[0], Math.max(0, chunkCount - 1));
  const last = Math.min(range[1], chunkCount - 1);
  return { chunkCount, first, last, spacerHeight: estimate };
}
