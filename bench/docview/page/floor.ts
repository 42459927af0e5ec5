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

/** A beat every 10 ms; `stop` answers the longest gap between two beats, the longest task meanwhile. */
export function startHeartbeat(): { stop: () => number } {
  let longest = 0;
  let beat = performance.now();
  const timer = window.setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - beat);
    beat = now;
  }, 10);
  return {
    stop() {
      window.clearInterval(timer);
      return Math.max(longest, performance.now() - beat);
    },
  };
}
