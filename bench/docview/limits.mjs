// The targets a long document's lines are held to, and how a figure is printed against one.

/** The first screen of a long Markdown document, from the double click. */
export const FIRST_SCREEN_MS = 500;
/** Whole, as a multiple of the engine laying out the final markup at once (the floor). */
export const WHOLE_TO_FLOOR = 1.5;
/** The longest main-thread task from the click to whole: the Long Tasks threshold. */
export const TASK_MS = 50;
/** The longest time without a frame from the click to whole: a blink. */
export const FRAME_GAP_MS = 100;

const verdict = (met) => (met ? "met" : "MISSED");

/** "123 ms (limit 50 ms: MISSED)". */
export const withinMs = (value, limit) => `${value.toFixed(0)} ms (limit ${limit} ms: ${verdict(value <= limit)})`;

/** "1.23x the floor (target 1.5x: met)". */
export const toFloor = (value, floor) => `${(value / floor).toFixed(2)}x the floor (target ${WHOLE_TO_FLOOR}x: ${verdict(value <= WHOLE_TO_FLOOR * floor)})`;
