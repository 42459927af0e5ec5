// Both pages report the time from having the text to the first frame laid out after rendering it.
export interface BenchResult {
  ms: number;
  /** Until the elements exist, before layout and paint. */
  built: number;
  /** Until everything is rendered, where the page paints in steps. */
  complete?: number;
  nodes: number;
  /** The longest gap between beats of a 10 ms heartbeat while rendering. */
  longest?: number;
  /** The gaps over 50 ms, "start+length" in ms from the render. */
  gaps?: string;
  /** The longest time between two frames the engine rendered while rendering. */
  frameGap?: number;
  /** The final markup alone set into an empty container and laid out. */
  floor?: number;
  /** A jump to the last heading once whole: until it is drawn in place, and the longest task meanwhile. */
  jump?: { ms: number; longest: number; gaps: string };
  /** When the Markdown worker's replies reached the page, from the render's start. */
  worker?: { leading?: number; firstPart?: number; lastPart?: number; parts: number };
}

declare global {
  interface Window {
    /** `warm` names a short document rendered whole first, untimed. */
    runBench: (kind: "markdown" | "code", name?: string, warm?: string) => Promise<BenchResult>;
  }
}

export async function fetchFixture(kind: "markdown" | "code", name?: string): Promise<string> {
  const response = await fetch(`/fixtures/${name ?? (kind === "markdown" ? "doc.md" : "big.ts")}`);
  return response.text();
}

/**
 * The next frame, with its layout done. Taken inside the frame callback rather than after it, so
 * work the page queues for later (the rest of a long document) is not counted.
 */
export function nextFrame(): Promise<void> {
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      document.body.getBoundingClientRect();
      resolve();
    }),
  );
}

/** In the next frame, whether `test` holds; if it does, with that frame's layout done. */
export function laidOut(test: () => boolean): Promise<boolean> {
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const holds = test();
      if (holds) document.body.getBoundingClientRect();
      resolve(holds);
    }),
  );
}
