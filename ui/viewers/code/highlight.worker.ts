// Colours a large text away from the page's thread, so the page stays responsive meanwhile.
import { markupChunks } from "./chunks";
import { highlightCode } from "./highlight";

export interface HighlightRequest {
  content: string;
  language: string | undefined;
}

self.onmessage = (event: MessageEvent<HighlightRequest>) => {
  const markup = highlightCode(event.data.content, event.data.language);
  self.postMessage(markup === null ? null : markupChunks(markup));
};
