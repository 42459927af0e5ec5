import MarkdownIt from "markdown-it";
import { marked } from "marked";
import { nextFrame, fetchFixture } from "./measure";

// ?engine=markdown-it renders with markdown-it, otherwise with marked.
const engine = new URLSearchParams(location.search).get("engine");
const markdownIt = new MarkdownIt({ html: true, linkify: true });
const render = (text: string) => (engine === "markdown-it" ? markdownIt.render(text) : marked.parse(text, { async: false }));

window.runBench = async (kind) => {
  const text = await fetchFixture(kind);
  const host = document.getElementById("root")!;
  const start = performance.now();
  host.innerHTML = render(kind === "markdown" ? text : "```ts\n" + text + "\n```\n");
  const built = performance.now() - start;
  await nextFrame();
  return { ms: performance.now() - start, built, nodes: host.getElementsByTagName("*").length };
};
