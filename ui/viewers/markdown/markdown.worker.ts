// Parses and transforms Markdown away from the page's thread, so a long or hostile document
// never stops the window from answering.
import { runRequest } from "./renderJob";
import type { RenderRequest } from "./renderJob";

self.onmessage = (event: MessageEvent<RenderRequest>) => {
  runRequest(event.data, (reply) => self.postMessage(reply));
};
