// Colours a large text away from the page's thread, so the page stays responsive meanwhile.
import { markupChunks } from "./chunks";
import { highlightCode } from "./highlight";

export interface HighlightRequest {
  content: string;
  language: string | undefined;
}

/** Blocks of markup in order, `last` on the final batch; null chunks when the text stays plain. */
export interface HighlightBatch {
  chunks: string[] | null;
  last: boolean;
}

// Blocks per message: the page takes each message in one task, so it gets a few megabytes at once.
const BATCH = 16;

self.onmessage = (event: MessageEvent<HighlightRequest>) => {
  const markup = highlightCode(event.data.content, event.data.language);
  if (markup === null) {
    self.postMessage({ chunks: null, last: true } satisfies HighlightBatch);
    return;
  }
  const chunks = markupChunks(markup);
  for (let start = 0; start < chunks.length; start += BATCH) {
    self.postMessage({ chunks: chunks.slice(start, start + BATCH), last: start + BATCH >= chunks.length } satisfies HighlightBatch);
  }
};
