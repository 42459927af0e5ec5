import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../../ui/styles.css";
import { MarkdownViewer } from "../../../ui/document/markdown/MarkdownViewer";
import { CodeViewer } from "../../../ui/viewers/code/CodeViewer";
import { nextFrame, fetchFixture } from "./measure";
import { layoutFloor, startHeartbeat } from "./floor";
import { setWorkerFactory } from "../../../ui/document/markdown/renderService";
import type { RenderReply } from "../../../ui/document/markdown/renderJob";

// When the page receives the Markdown worker's replies, from the render's start: how soon the
// first part comes, and how long the worker works on before its last.
let renderStart = 0;
let replies: { leading?: number; firstPart?: number; lastPart?: number; parts: number } = { parts: 0 };
setWorkerFactory(async () => {
  const { startMarkdownWorker } = await import("../../../ui/document/markdown/markdownWorker");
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

window.runBench = async (kind, name) => {
  const text = await fetchFixture(kind, name);
  const host = document.getElementById("root")!;
  host.replaceChildren();
  const root = createRoot(host);
  const heartbeat = startHeartbeat();
  const start = performance.now();
  renderStart = start;
  replies = { parts: 0 };
  flushSync(() => {
    root.render(
      kind === "markdown" ? (
        <div className="themed-content" style={{ height: "100%", padding: "1.5rem" }}>
          <div style={{ maxWidth: "56rem", margin: "0 auto" }}>
            <MarkdownViewer content={text} currentFilePath="/bench/doc.md" />
          </div>
        </div>
      ) : (
        <CodeViewer content={text} language="typescript" fileName="big.ts" />
      ),
    );
  });
  const built = performance.now() - start;
  await nextFrame();
  const ms = performance.now() - start;
  // Then until the whole document is on screen: every section heading, or the coloured code.
  const sections = (text.match(/^## /gm) ?? []).length;
  // Cheap while the viewer is busy (its root carries the mark); the headings are counted after.
  const done = () =>
    kind === "markdown"
      ? host.querySelector(".markdown-preview[aria-busy]") === null && host.querySelectorAll(".markdown-preview h2").length >= sections
      : host.querySelector("code.hljs") !== null;
  while (!done()) {
    if (kind === "markdown" && !host.querySelector(".markdown-preview")) throw new Error("the viewer failed");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await nextFrame();
  const complete = performance.now() - start;
  const longest = heartbeat.stop();
  const gaps = heartbeat.gaps();
  const nodes = host.getElementsByTagName("*").length;
  if (kind !== "markdown") return { ms, built, complete, nodes, longest, gaps };
  const worker = replies;
  const markup = host.innerHTML;
  root.unmount();
  return { ms, built, complete, nodes, longest, gaps, worker, floor: await layoutFloor(host, markup) };
};
