// Decodes and parses a large command reply off the page's thread: the page
// posts its chunks as they arrive and an empty message after the last.

import { parseReply } from "./replyReader";

const decoder = new TextDecoder();
const parts: string[] = [];

self.onmessage = (event: MessageEvent<Uint8Array | null>) => {
  if (event.data !== null) {
    parts.push(decoder.decode(event.data, { stream: true }));
    return;
  }
  parts.push(decoder.decode());
  self.postMessage(parseReply(parts.join("")));
};
