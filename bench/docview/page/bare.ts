import { marked } from "marked";
import { afterPaint, fetchFixture } from "./measure";

window.runBench = async (kind) => {
  const text = await fetchFixture(kind);
  const host = document.getElementById("root")!;
  const start = performance.now();
  host.innerHTML = marked.parse(kind === "markdown" ? text : "```ts\n" + text + "\n```\n", { async: false });
  const built = performance.now() - start;
  await afterPaint();
  return { ms: performance.now() - start, built, nodes: host.getElementsByTagName("*").length };
};
