import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../../ui/styles.css";
import { MarkdownViewer } from "../../../ui/document/markdown/MarkdownViewer";
import { CodeViewer } from "../../../ui/viewers/code/CodeViewer";
import { nextFrame, fetchFixture } from "./measure";
import { layoutFloor, startHeartbeat } from "./floor";

window.runBench = async (kind, name) => {
  const text = await fetchFixture(kind, name);
  const host = document.getElementById("root")!;
  host.replaceChildren();
  const root = createRoot(host);
  const heartbeat = startHeartbeat();
  const start = performance.now();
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
  const nodes = host.getElementsByTagName("*").length;
  if (kind !== "markdown") return { ms, built, complete, nodes, longest };
  const markup = host.innerHTML;
  root.unmount();
  return { ms, built, complete, nodes, longest, floor: await layoutFloor(host, markup) };
};
