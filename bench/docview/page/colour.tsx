// Colouring a large source file: the code viewer until the page holds the colours of the whole
// file, against highlight.js alone in a worker of the same page (the floor), with the longest
// main-thread task seen meanwhile.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../../ui/styles.css";
import { CodeViewer } from "../../../ui/viewers/code/CodeViewer";
import FloorWorker from "./floor.worker?worker";
import { fetchFixture, nextFrame } from "./measure";

export interface ColourResult {
  /** highlight.js's own call inside the worker, and from posting the text to having the markup back. */
  floor: number;
  floorRoundTrip: number;
  /** The viewer: its first frame, and the frame with the whole file's colours in the page. */
  first: number;
  whole: number;
  /** Longest gap between heartbeats on the page's thread while the viewer coloured, and while idle. */
  longestTask: number;
  idleGap: number;
  workerLoad: number;
  gaps: string;
}

declare global {
  interface Window {
    runColour: () => Promise<ColourResult>;
  }
}

function floorOnce(worker: Worker, content: string): Promise<{ ms: number; roundTrip: number }> {
  return new Promise((resolve) => {
    const start = performance.now();
    worker.onmessage = (event: MessageEvent<{ ms: number }>) => resolve({ ms: event.data.ms, roundTrip: performance.now() - start });
    worker.postMessage({ content, language: "typescript" });
  });
}

/** Beats every few milliseconds; reports the longest time the thread could not beat. */
function heartbeat(): () => number {
  let longest = 0;
  const origin = performance.now();
  const gaps: string[] = [];
  let last = performance.now();
  let stopped = false;
  const beat = () => {
    if (stopped) return;
    const now = performance.now();
    longest = Math.max(longest, now - last);
    if (now - last > 50) gaps.push(`${Math.round(last - origin)}+${Math.round(now - last)}`);
    last = now;
    setTimeout(beat, 4);
  };
  setTimeout(beat, 4);
  return () => {
    stopped = true;
    (window as unknown as { benchGaps: string[] }).benchGaps = gaps;
    return longest;
  };
}

window.runColour = async () => {
  const content = await fetchFixture("code");
  // The floor, with the worker's script loaded and the grammar compiled first.
  const loadStart = performance.now();
  const worker = new FloorWorker();
  await floorOnce(worker, "const warm = 1;\n");
  const workerLoad = performance.now() - loadStart;
  // The machine's own noise: the longest gap while the page's thread has nothing to do.
  const idle = heartbeat();
  const floor = await floorOnce(worker, content);
  const idleGap = idle();
  worker.terminate();
  await nextFrame();

  const host = document.getElementById("root")!;
  const root = createRoot(host);
  const start = performance.now();
  flushSync(() => root.render(<CodeViewer content={content} language="typescript" fileName="big.ts" />));
  await nextFrame();
  const first = performance.now() - start;
  // From the first frame's paint on: laying out and painting that frame is the first frame's cost.
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const stop = heartbeat();
  while (host.querySelector("code.hljs .hljs-keyword") === null) await new Promise((resolve) => setTimeout(resolve, 10));
  await nextFrame();
  const whole = performance.now() - start;
  const longestTask = stop();
  root.unmount();
  return { idleGap, workerLoad, floor: floor.ms, floorRoundTrip: floor.roundTrip, first, whole, longestTask, gaps: (window as unknown as { benchGaps: string[] }).benchGaps.join(" ") };
};
