import HighlightWorker from "./highlight.worker?worker";

export function startHighlightWorker(): Worker {
  return new HighlightWorker();
}
