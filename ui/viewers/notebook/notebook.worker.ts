// Reads a large notebook away from the page's thread: the page gets the model in parts, each a
// short task for it to take in, and draws the leading cells while the rest come.
import { notebookReplies } from "./notebookStore";
import type { NotebookReply, NotebookRequest } from "./notebookStore";
import { TextParts } from "../shared/textParts";

const parts = new TextParts();

self.onmessage = (event: MessageEvent<NotebookRequest>) => {
  const content = parts.add(event.data.part, event.data.last);
  if (content === null) return;
  notebookReplies(content, (reply: NotebookReply, transfer: Transferable[]) => self.postMessage(reply, { transfer }));
};
