// Reads a large notebook away from the page's thread: the page gets the model in parts, each a
// short task for it to take in, and draws the leading cells while the rest come.
import { notebookReplies } from "./notebookStore";
import type { NotebookReply, NotebookRequest } from "./notebookStore";

let parts: string[] = [];

self.onmessage = (event: MessageEvent<NotebookRequest>) => {
  parts.push(event.data.part);
  if (!event.data.last) return;
  const content = parts.join("");
  parts = [];
  notebookReplies(content, (reply: NotebookReply, transfer: Transferable[]) => self.postMessage(reply, { transfer }));
};
