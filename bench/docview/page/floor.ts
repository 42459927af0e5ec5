import { nextFrame } from "./measure";

/**
 * The engine's own time for a rendered document: its final markup set into an empty container of
 * the same page and laid out, up to the first frame.
 */
export async function layoutFloor(host: HTMLElement, markup: string): Promise<number> {
  host.replaceChildren();
  await nextFrame();
  const container = document.createElement("div");
  host.append(container);
  const start = performance.now();
  container.innerHTML = markup;
  await nextFrame();
  const ms = performance.now() - start;
  host.replaceChildren();
  return ms;
}

/**
 * A beat every 10 ms; `stop` answers the longest gap between two beats, the longest task meanwhile.
 * `gaps` lists the gaps over 50 ms as "start+length" in ms from the start, to find the tasks.
 */
export function startHeartbeat(): { stop: () => number; gaps: () => string } {
  let longest = 0;
  const origin = performance.now();
  let beat = origin;
  const gaps: string[] = [];
  const note = (now: number) => {
    longest = Math.max(longest, now - beat);
    if (now - beat > 50) gaps.push(`${Math.round(beat - origin)}+${Math.round(now - beat)}`);
    beat = now;
  };
  const timer = window.setInterval(() => note(performance.now()), 10);
  return {
    stop() {
      window.clearInterval(timer);
      note(performance.now());
      return longest;
    },
    gaps: () => gaps.join(" "),
  };
}

/** Watches the frames the engine renders; `stop` answers the longest time between two of them. */
export function startFrameWatch(): { stop: () => number; gaps: () => string } {
  let longest = 0;
  const start = performance.now();
  let last = start;
  const over: string[] = [];
  let watching = true;
  const onFrame = (now: number) => {
    longest = Math.max(longest, now - last);
    if (now - last > 100) over.push(`${Math.round(last - start)}+${Math.round(now - last)}`);
    last = now;
    if (watching) requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
  return {
    stop() {
      watching = false;
      return Math.max(longest, performance.now() - last);
    },
    /** The gaps over 100 ms, "start+length" in ms from the watch's start. */
    gaps: () => over.join(" "),
  };
}
