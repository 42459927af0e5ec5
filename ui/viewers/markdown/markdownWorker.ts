import MarkdownWorker from "./markdown.worker?worker";

export function startMarkdownWorker(): Worker {
  return new MarkdownWorker();
}
