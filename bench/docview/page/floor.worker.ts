// The floor of code colouring: highlight.js alone, in a worker, on the same text.
import hljs from "highlight.js";

self.onmessage = (event: MessageEvent<{ content: string; language: string }>) => {
  const start = performance.now();
  const markup = hljs.highlight(event.data.content, { language: event.data.language, ignoreIllegals: true }).value;
  self.postMessage({ markup, ms: performance.now() - start });
};
