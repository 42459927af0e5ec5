import ReplyWorker from "./reply.worker?worker";

export function startReplyWorker(): Worker {
  return new ReplyWorker();
}
