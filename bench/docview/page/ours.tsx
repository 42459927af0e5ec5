import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../../ui/styles.css";
import { MarkdownViewer } from "../../../ui/viewers/markdown/MarkdownViewer";
import { CodeViewer } from "../../../ui/viewers/code/CodeViewer";
import { laidOut, nextFrame, fetchFixture } from "./measure";
import { layoutFloor, startFrameWatch, startHeartbeat } from "./floor";
import { setWorkerFactory } from "../../../ui/viewers/markdown/renderService";
import type { RenderReply } from "../../../ui/viewers/markdown/renderJob";
import { scrollToId } from "../../../ui/viewers/shared/anchors";
import { renderedHeadingsLater } from "../../../ui/document/toc/headings";
import { setPrinting } from "../../../ui/lib/printing";

// When the page receives the Markdown worker's replies, from the render's start: how soon the
// first part comes, and how long the worker works on before its last.
let renderStart = 0;
let replies: { leading?: number; firstPart?: number; lastPart?: number; parts: number } = { parts: 0 };
setWorkerFactory(async () => {
  const { startMarkdownWorker } = await import("../../../ui/viewers/markdown/markdownWorker");
  const worker = startMarkdownWorker();
  worker.addEventListener("message", (event: MessageEvent<RenderReply>) => {
    const at = performance.now() - renderStart;
    if (event.data.type === "leading") replies.leading = at;
    if (event.data.type !== "part") return;
    replies.firstPart ??= at;
    replies.lastPart = at;
    replies.parts += 1;
  });
  return worker;
});

const markdownView = (text: string) => (
  <div className="themed-content" style={{ height: "100%", padding: "1.5rem" }}>
    <div style={{ maxWidth: "56rem", margin: "0 auto" }}>
      <MarkdownViewer content={text} currentFilePath="/bench/doc.md" />
    </div>
  </div>
);

const markdownWhole = (host: HTMLElement) => host.querySelector(".markdown-preview[aria-busy]") === null && host.querySelector(".md-slice") !== null;

/**
 * A short document rendered whole and closed before the timed one, as in the program, whose
 * window has shown text before: the engine's first use of each font and each kind of element in
 * a fresh web process is timed apart (without `warm`), not in every run.
 */
async function warmUp(host: HTMLElement, name: string): Promise<void> {
  const text = await fetchFixture("markdown", name);
  const root = createRoot(host);
  flushSync(() => root.render(markdownView(text)));
  while (!markdownWhole(host)) await new Promise((resolve) => setTimeout(resolve, 100));
  await nextFrame();
  root.unmount();
  host.replaceChildren();
  await nextFrame();
}

window.runBench = async (kind, name, warm) => {
  const text = await fetchFixture(kind, name);
  const host = document.getElementById("root")!;
  host.replaceChildren();
  if (warm) await warmUp(host, warm);
  const root = createRoot(host);
  const heartbeat = startHeartbeat();
  const frames = startFrameWatch();
  const start = performance.now();
  renderStart = start;
  replies = { parts: 0 };
  flushSync(() => {
    root.render(kind === "markdown" ? markdownView(text) : <CodeViewer content={text} language="typescript" fileName="big.ts" />);
  });
  const built = performance.now() - start;
  await nextFrame();
  const ms = performance.now() - start;
  // Then until the whole document is on the page, or the code coloured. A long Markdown document
  // makes the nodes of its slices only near the view: it is whole once every slice is on the page,
  // as a box or made, which is when the viewer no longer marks itself busy. That it holds every
  // section is checked after, untimed.
  const sections = (text.match(/^## /gm) ?? []).length;
  const done = () => (kind === "markdown" ? markdownWhole(host) : host.querySelector("code.hljs") !== null);
  // Looked at in every frame: the first one laid out whole is timed, to the frame.
  while (!(await laidOut(done))) {
    if (kind === "markdown" && !host.querySelector(".markdown-preview")) throw new Error("the viewer failed");
  }
  const complete = performance.now() - start;
  const longest = heartbeat.stop();
  const frameGap = frames.stop();
  const gaps = heartbeat.gaps();
  const nodes = host.getElementsByTagName("*").length;
  if (kind !== "markdown") return { ms, built, complete, nodes, longest, gaps, frameGap };
  const worker = replies;
  const jump = await jumpToLastHeading(host, text);
  // Every slice made, as for a printout: the final markup, and the check that it is whole.
  setPrinting(true);
  const markup = host.innerHTML.replace('class="markdown-preview md-printing"', 'class="markdown-preview"');
  const shown = host.querySelectorAll(".markdown-preview h2").length;
  setPrinting(false);
  if (shown < sections) throw new Error(`the viewer holds ${shown} of the ${sections} sections`);
  root.unmount();
  return { ms, built, complete, nodes, longest, gaps, frameGap, worker, jump, floor: await layoutFloor(host, markup) };
};

/**
 * Jumps to the document's last heading as the table of contents does, and times it until the
 * heading is drawn in the view and stays in place (ten frames).
 */
async function jumpToLastHeading(host: HTMLElement, text: string): Promise<{ ms: number; longest: number; gaps: string } | null> {
  const headings = await renderedHeadingsLater(text);
  // The hostile documents have none.
  if (headings.length === 0) return null;
  const id = headings[headings.length - 1].id;
  const scroller = host.querySelector(".themed-content")!;
  const heartbeat = startHeartbeat();
  const start = performance.now();
  scrollToId(id, { behavior: "smooth", block: "start" });
  let landed = Number.NaN;
  let steady = 0;
  let previous = Number.NaN;
  while (steady < 10 && performance.now() - start < 30000) {
    await nextFrame();
    const element = document.getElementById(id);
    const top = element ? element.getBoundingClientRect().top - scroller.getBoundingClientRect().top : Number.NaN;
    if (top >= -2 && top < scroller.clientHeight && top === previous) {
      steady += 1;
    } else {
      steady = 0;
      landed = performance.now() - start;
    }
    previous = top;
  }
  return { ms: steady >= 10 ? landed : Number.NaN, longest: heartbeat.stop(), gaps: heartbeat.gaps() };
}
