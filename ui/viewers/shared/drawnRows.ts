import { useEffect, useState } from "react";
import { usePrinting } from "../../lib/printing";
import { afterFrame } from "../../lib/scheduling";

// A view of many thousands of rows draws them a stretch at a time, each stretch in a task of its
// own after a frame: drawn at once, a 3 MB patch of 100,000 rows held the window for 20 s, and
// a properties file of 30,000 entries for 6 s. Every row is drawn in the end, and all of them at
// once for a printout. The engine's part of each stretch grows with the rows already drawn
// (about 100 ms a stretch at 40,000 rows), so the stretches stay short.
const FIRST_ROWS = 600;
const STEP_ROWS = 300;
const FRAME_WAIT_MS = 100;

/** How many of `total` rows are drawn by now. */
export function useDrawnRows(total: number): number {
  const printing = usePrinting();
  const [drawn, setDrawn] = useState(FIRST_ROWS);
  useEffect(() => {
    if (printing || drawn >= total) return;
    return afterFrame(() => setDrawn((rows) => rows + STEP_ROWS), FRAME_WAIT_MS);
  }, [drawn, total, printing]);
  return printing ? total : drawn;
}

/**
 * For items of `counts` rows each, in order, the rows drawn of each item the `drawn` rows reach,
 * the last of them cut where the rows end; once every row is drawn, every item (empty ones too).
 */
export function reachedRows(counts: readonly number[], drawn: number): number[] {
  const total = counts.reduce((sum, count) => sum + count, 0);
  const reached: number[] = [];
  for (let index = 0, before = 0; index < counts.length && (drawn >= total || before < drawn); before += counts[index], index += 1) {
    reached.push(Math.min(counts[index], drawn - before));
  }
  return reached;
}
