// A large notebook in the notebook viewer alone: the first frame with a cell in it, the frame
// with every cell in view drawn, the same after a jump to the end, and the longest main-thread
// task meanwhile. The floors: the markup the viewer had then set into an empty container of the
// same page and laid out. Beside them JSON.parse of the text alone.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "./notebook.css";
import "../../../ui/i18n";
import { NotebookViewer } from "../../../ui/viewers/notebook/NotebookViewer";
import { layoutFloor, startFrameWatch, startHeartbeat } from "./floor";
import { nextFrame } from "./measure";

export interface NotebookResult {
  parse: number;
  first: number;
  view: number;
  end: number;
  longest: number;
  /** The longest time between two frames the engine rendered, from the render to the end drawn. */
  frameGap: number;
  /** The heartbeat's gaps over 50 ms, "start+length" in ms from the render. */
  gaps: string;
  /** The frame gaps over 100 ms, the same way. */
  frameGaps: string;
  viewFloor: number;
  endFloor: number;
  cells: number;
}

declare global {
  interface Window {
    runNotebook: () => Promise<NotebookResult>;
  }
}

/** The notebook's scrolling area. */
function scrollerOf(host: HTMLElement): HTMLElement | null {
  return host.querySelector("[data-notebook-scroller]");
}

/** No cell in view waits for its turn, and none of them still renders its Markdown. */
function settled(host: HTMLElement): boolean {
  const scroller = scrollerOf(host);
  if (!scroller) return false;
  const { top, bottom } = scroller.getBoundingClientRect();
  for (const element of scroller.querySelectorAll("[data-notebook-pending], .markdown-preview[aria-busy]")) {
    const box = element.getBoundingClientRect();
    if (box.bottom > top && box.top < bottom) return false;
  }
  return true;
}

const until = async (test: () => boolean, every: number) => {
  while (!test()) await new Promise((resolve) => setTimeout(resolve, every));
  await nextFrame();
};

window.runNotebook = async () => {
  const text = await (await fetch("/fixtures/notebook.ipynb")).text();
  const parseStart = performance.now();
  const cells = (JSON.parse(text) as { cells: unknown[] }).cells.length;
  const parse = performance.now() - parseStart;
  await nextFrame();

  const host = document.getElementById("root")!;
  host.replaceChildren();
  const root = createRoot(host);
  const heartbeat = startHeartbeat();
  const frames = startFrameWatch();
  const start = performance.now();
  flushSync(() => root.render(<NotebookViewer content={text} fileName="notebook.ipynb" />));
  await until(() => host.querySelector("[data-notebook-cell]:not([data-notebook-pending])") !== null, 5);
  const first = performance.now() - start;
  await until(() => settled(host), 20);
  const view = performance.now() - start;
  const viewMarkup = host.innerHTML;
  const scroller = scrollerOf(host)!;
  const jump = performance.now();
  scroller.scrollTop = scroller.scrollHeight;
  await until(() => settled(host) && host.querySelector("[data-notebook-group]:last-child > [data-notebook-cell]:last-child:not([data-notebook-pending])") !== null, 20);
  const end = performance.now() - jump;
  const longest = heartbeat.stop();
  const frameGap = frames.stop();
  const gaps = heartbeat.gaps();
  const frameGaps = frames.gaps();
  const endMarkup = host.innerHTML;
  root.unmount();
  return { parse, first, view, end, longest, frameGap, gaps, frameGaps, viewFloor: await layoutFloor(host, viewMarkup), endFloor: await layoutFloor(host, endMarkup), cells };
};
