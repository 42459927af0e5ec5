import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { rememberHeadings } from "./pipeline";
import type { Slice } from "./sliceDom";
import { retainRenderer, setWorkerFactory, submit } from "./renderService";
import type { RenderReply } from "./renderJob";
import { afterFrame, inTurn } from "../../lib/scheduling";

if (typeof Worker !== "undefined") {
  setWorkerFactory(() => import("./markdownWorker").then(({ startMarkdownWorker }) => startMarkdownWorker()));
}

// A document longer than this paints its first blocks at once and the rest right after; 8 KB
// fills a tall window with dense prose and keeps that first frame short.
export const FIRST_PAINT_LIMIT = 8 * 1024;
// A commit and the frame the engine renders after it stay within about this long. The frame's own
// part grows with the document (the engine visits all of it for each change, even what it skips
// laying out), so each commit is sized by what the last one cost, its frame included: late in a
// long document commits get smaller, early they may be larger. Where the frame alone comes near
// that, a commit still does half the frame's time in work, or the render would crawl. A commit
// and its frame are one stretch the window does not answer in: together under the 50 ms a task
// may take.
const FRAME_MS = 40;
const MIN_TASK_MS = 10;
const FIRST_TASK_CHARS = 64 * 1024;
const MAX_TASK_CHARS = 256 * 1024;
// A page the engine does not render (hidden) has no frames: the next commit comes after this.
const FRAME_WAIT_MS = 100;

// The most markup a slice holds: a slice is laid out whole when any of it comes into view, which
// must stay a short task: a 24 KB slice of code blocks and tables took 50 to 76 ms to make and lay
// out on a busy machine. A single larger block is a slice of its own.
export const SLICE_CHARS = 12 * 1024;
// An edited long text is rendered once its typing has paused this long: each render of it takes
// the machine's cores for a second or more, and one a key would leave the keys waiting.
const REVISION_SETTLE_MS = 300;
const REVISION_SETTLE_CHARS = 64 * 1024;
// Nothing to show after this long: the text is shown as it is until the render arrives.
const PROVISIONAL_MS = 3000;
const PROVISIONAL_CHARS = 16 * 1024;

/**
 * A render that has not ended in this long is given up: five minutes, and twenty more per
 * megabyte, well past what a loaded machine takes for a real document.
 */
export function renderBound(source: string): number {
  return 300_000 + (source.length / 1048576) * 1_200_000;
}

const sliceSize = (slice: Slice) => slice.blocks.reduce((sum, block) => sum + block.length, 0);

/** Cuts a run of blocks into slices of at most `SLICE_CHARS` each, keyed from `first` on. */
export function cutSlices(blocks: string[], prefix: string, first: number): Slice[] {
  const slices: Slice[] = [];
  let current: string[] = [];
  let size = 0;
  for (const block of blocks) {
    if (current.length > 0 && size + block.length > SLICE_CHARS) {
      slices.push({ key: `${prefix}${first + slices.length}`, blocks: current });
      current = [];
      size = 0;
    }
    current.push(block);
    size += block.length;
  }
  if (current.length > 0) slices.push({ key: `${prefix}${first + slices.length}`, blocks: current });
  return slices;
}

interface View {
  source: string | null;
  slices: Slice[];
  complete: boolean;
  error: string | null;
  provisional: string | null;
}

const EMPTY: View = { source: null, slices: [], complete: false, error: null, provisional: null };

/**
 * The rendered slices of a Markdown source. The tree is made off the page's thread and handed
 * over in parts; the parts are committed a slice at a time, each slice sized to a short task, so
 * the window answers throughout. A long text shows its leading blocks until the whole has caught
 * up with them. When the source changes, nothing more of the old render is committed; a finished
 * old render stays on view until the new one is whole (the view is of one document: an edited or
 * reloaded text is committed whole at once, or its leading blocks alone would take the view back
 * to the top for as long as the rest takes), an unfinished one goes.
 */
export function useRenderedSlices(source: string): { slices: Slice[]; busy: boolean; error: string | null; provisional: string | null } {
  const [view, setView] = useState<View>(EMPTY);
  const latest = useRef(view);
  latest.current = view;
  useEffect(() => retainRenderer(), []);

  useEffect(() => {
    let live = true;
    const revising = latest.current.complete && latest.current.error === null && latest.current.source !== null;
    const pending: string[] = [];
    const pendingEnds: number[] = [];
    const committed: Slice[] = [];
    let leadingEnd = -1;
    let done = false;
    let budget = revising ? Infinity : FIRST_TASK_CHARS;
    // The next step, waiting; calling it cancels it.
    let timer: (() => void) | undefined;
    let shownAnything = false;
    // Replies given while the effect itself runs (no worker) are shown with the effect's render.
    let settingUp = true;
    const commit = (next: Omit<View, "source">) => {
      if (settingUp) show(next);
      else flushSync(() => show(next));
    };

    const show = (next: Omit<View, "source">) => {
      if (!live) return;
      shownAnything = true;
      setView({ source, ...next });
    };

    const step = () => {
      timer = undefined;
      if (!live) return;
      if (pending.length === 0) {
        if (done) commit({ slices: committed.slice(), complete: true, error: null, provisional: null });
        return;
      }
      let take = 0;
      const reaching = leadingEnd >= 0;
      if (reaching) {
        // The first slice of the whole replaces the leading blocks: it must reach as far.
        while (take < pending.length && pendingEnds[take] < leadingEnd) take += 1;
        if (take === pending.length && !done) return;
        take = Math.min(pending.length, take + 1);
      } else {
        let load = 0;
        while (take < pending.length && (take === 0 || load < budget)) load += pending[take++].length;
      }
      const blocks = pending.splice(0, take);
      const ends = pendingEnds.splice(0, take);
      const slices = cutSlices(blocks, "s", committed.length);
      // A short last slice waits for the blocks after it, unless it ends the text.
      const last = slices[slices.length - 1];
      let held = false;
      if (!reaching && slices.length > 1 && !(done && pending.length === 0) && sliceSize(last) < SLICE_CHARS / 2) {
        slices.pop();
        pending.unshift(...last.blocks);
        pendingEnds.unshift(...ends.slice(ends.length - last.blocks.length));
        blocks.length -= last.blocks.length;
        held = pending.length === last.blocks.length;
      }
      committed.push(...slices);
      leadingEnd = -1;
      const complete = done && pending.length === 0;
      const started = performance.now();
      commit({ slices: committed.slice(), complete, error: null, provisional: null });
      const spent = performance.now() - started;
      const load = blocks.reduce((sum, block) => sum + block.length, 0);
      // What was held back alone goes on with the next part or the end.
      if (pending.length === 0 || held) return;
      timer = afterFrame(() => {
        const frame = performance.now() - started - spent;
        if (spent > 0) budget = Math.max(SLICE_CHARS, Math.min(MAX_TASK_CHARS, (load * Math.max(MIN_TASK_MS, FRAME_MS - frame, frame / 2)) / spent));
        step();
      }, FRAME_WAIT_MS);
    };

    const schedule = () => {
      if (timer !== undefined) return;
      timer = inTurn(step);
    };

    const onReply = (reply: RenderReply) => {
      if (!live) return;
      switch (reply.type) {
        case "leading": {
          if (revising) return;
          leadingEnd = reply.end;
          // Half a slice's markup or more fills the first screen; the rest goes in a slice per
          // task after it: laying all of them out with the page's first formulas was one long task.
          const leading = cutSlices(reply.blocks, "l", 0);
          let first = 0;
          for (let size = 0; first < leading.length && (first === 0 || size < SLICE_CHARS / 2); first += 1) size += sliceSize(leading[first]);
          const shownLeading = leading.splice(0, first);
          commit({ slices: shownLeading.slice(), complete: false, error: null, provisional: null });
          const next = () => {
            timer = undefined;
            if (!live) return;
            shownLeading.push(leading.shift()!);
            commit({ slices: shownLeading.slice(), complete: false, error: null, provisional: null });
            if (leading.length > 0) timer = afterFrame(next, FRAME_WAIT_MS);
            // The whole waited for them.
            else if (pending.length > 0 || done) step();
          };
          if (leading.length > 0) timer = afterFrame(next, FRAME_WAIT_MS);
          return;
        }
        case "part":
          pending.push(...reply.blocks);
          pendingEnds.push(...reply.ends);
          if (revising) return;
          // The first slice goes on the page at once; the rest between frames.
          if (committed.length === 0 && timer === undefined) step();
          else schedule();
          return;
        case "done":
          rememberHeadings(source, reply.headings);
          done = true;
          if (timer === undefined) step();
          return;
        case "error":
          timer?.();
          timer = undefined;
          show({ slices: [], complete: true, error: reply.message, provisional: null });
          return;
      }
    };

    let cancel = () => {};
    const start = () => {
      cancel = submit({ type: "render", source, leadingLimit: FIRST_PAINT_LIMIT }, onReply);
    };
    const settling = revising && source.length > REVISION_SETTLE_CHARS ? setTimeout(start, REVISION_SETTLE_MS) : undefined;
    if (settling === undefined) start();
    settingUp = false;
    const provisional = setTimeout(() => {
      if (!shownAnything && !revising) show({ slices: [], complete: false, error: null, provisional: source.slice(0, PROVISIONAL_CHARS) });
    }, PROVISIONAL_MS);
    const bound = setTimeout(() => {
      if (done && pending.length === 0) return;
      cancel();
      timer?.();
      show({ slices: [], complete: true, error: "This document took too long to render.", provisional: null });
    }, renderBound(source));
    return () => {
      live = false;
      clearTimeout(settling);
      cancel();
      timer?.();
      clearTimeout(provisional);
      clearTimeout(bound);
    };
  }, [source]);

  const current = view.source === source;
  // An unfinished render of another text is never shown; a finished one stays until replaced.
  const shown = current || view.complete ? view : EMPTY;
  return {
    slices: shown.error === null ? shown.slices : [],
    busy: !current || !view.complete,
    error: current ? view.error : null,
    provisional: current ? view.provisional : null,
  };
}
