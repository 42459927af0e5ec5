// The engine runs the timers that are due together back to back, without answering anything in
// between: two pieces of work set for the same moment (a commit for a part that came, slices
// made for the view after a frame) held the page for both. Work set here runs alone: work that
// finds other work has just run waits for the next turn, behind whatever else waited meanwhile.

let justRan = false;
const settle = () => {
  justRan = false;
};

/** Runs `work` in a task of its own soon, never right after other work set here; the answer cancels it. */
export function inTurn(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout>;
  const attempt = () => {
    if (justRan) {
      timer = setTimeout(attempt, 0);
      return;
    }
    justRan = true;
    // Set after the work's timers would be due, so it runs after them and before the next work.
    try {
      work();
    } finally {
      setTimeout(settle, 0);
    }
  };
  timer = setTimeout(attempt, 0);
  return () => clearTimeout(timer);
}

/**
 * Runs `then` in its turn (see `inTurn`) once the next frame has been rendered, or after `waitMs`
 * without one when given (a page the engine does not render has no frames). A timer set while
 * the frame starts would come due before the ones that waited through the frame; the turn comes
 * after them.
 */
export function afterFrame(then: () => void, waitMs?: number): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let frame: number | undefined;
  let turn: (() => void) | undefined;
  const run = () => {
    if (frame !== undefined) cancelAnimationFrame(frame);
    clearTimeout(timer);
    turn = inTurn(then);
  };
  if (typeof requestAnimationFrame === "function") {
    frame = requestAnimationFrame(() => {
      frame = undefined;
      clearTimeout(timer);
      timer = setTimeout(run, 0);
    });
    if (waitMs !== undefined) timer = setTimeout(run, waitMs);
  } else timer = setTimeout(run, waitMs ?? 0);
  return () => {
    if (frame !== undefined) cancelAnimationFrame(frame);
    clearTimeout(timer);
    turn?.();
  };
}
