// Both pages report the time from having the text to the first frame painted after rendering it.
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

export function afterPaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}
