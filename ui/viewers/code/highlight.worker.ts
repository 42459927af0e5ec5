// Colours a large text away from the page's thread, so the page stays responsive meanwhile.
import { markupChunks } from "./chunks";
import { highlightSections } from "./highlight";
import { TextParts } from "../shared/textParts";

/** A part of the text; the text is coloured once its `last` part has come. */
export interface HighlightRequest {
  part: string;
  last: boolean;
  language: string | undefined;
}

/** Blocks of markup in order, `last` on the final batch; null chunks when the text stays plain. */
export interface HighlightBatch {
  chunks: string[] | null;
  last: boolean;
}

// Blocks per message: the page takes each message in one task, so it gets a few megabytes at once.
const BATCH = 16;

const parts = new TextParts();

self.onmessage = (event: MessageEvent<HighlightRequest>) => {
  const content = parts.add(event.data.part, event.data.last);
  if (content === null) return;
  const markup = highlightSections(content, event.data.language);
  if (markup === null) {
    self.postMessage({ chunks: null, last: true } satisfies HighlightBatch);
    return;
  }
  const chunks = markupChunks(markup);
  for (let start = 0; start < chunks.length; start += BATCH) {
    self.postMessage({ chunks: chunks.slice(start, start + BATCH), last: start + BATCH >= chunks.length } satisfies HighlightBatch);
  }
};
