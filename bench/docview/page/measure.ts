// Both pages report the time from having the text to the first frame laid out after rendering it.
export interface BenchResult {
  ms: number;
  /** Until the elements exist, before layout and paint. */
  built: number;
  /** Until everything is rendered, where the page paints in steps. */
  complete?: number;
  nodes: number;
}

declare global {
  interface Window {
    runBench: (kind: "markdown" | "code") => Promise<BenchResult>;
  }
}

export async function fetchFixture(kind: "markdown" | "code"): Promise<string> {
  const response = await fetch(kind === "markdown" ? "/fixtures/doc.md" : "/fixtures/big.ts");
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
