// Parses and transforms Markdown away from the page's thread, so a long or hostile document
// never stops the window from answering. A long text is cut in parts, each rendered by a worker
// this one starts (from its own script), so the parse takes the machine's cores.
import { runRequest } from "./renderJob";
import type { RenderReply, RenderRequest } from "./renderJob";
import { PART_WEIGHT } from "./renderJob";
import { isPartRequest, partAnswerer, renderInParts } from "./splitRender";
import type { PartPort, PartRequest } from "./splitRender";

const partCount = () => Math.max(0, Math.min(8, (navigator.hardwareConcurrency || 1) - 1));
const answerPart = partAnswerer();
const spawn = (): PartPort => new Worker(self.location.href) as unknown as PartPort;

self.onmessage = (event: MessageEvent<RenderRequest | PartRequest>) => {
  const message = event.data;
  if (isPartRequest(message)) {
    answerPart(message, (reply) => self.postMessage(reply));
    return;
  }
  let leading = false;
  const post = (reply: RenderReply) => {
    leading ||= reply.type === "leading";
    self.postMessage(reply);
  };
  if (message.type !== "render" || typeof Worker === "undefined") {
    runRequest(message, post);
    return;
  }
  renderInParts(message, post, spawn, { count: partCount(), pieceWeight: PART_WEIGHT }).then(
    (done) => {
      if (done) return;
      // Rendered whole; its leading blocks, if they went out, are on the page already.
      runRequest(leading ? { ...message, leadingLimit: Infinity } : message, post);
    },
    (error: unknown) => post({ id: message.id, type: "error", message: error instanceof Error ? error.message : String(error) }),
  );
};
