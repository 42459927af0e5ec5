import { runRequest } from "./renderJob";
import type { RenderReply, RenderRequest } from "./renderJob";

type Job = { request: RenderRequest; onReply: (reply: RenderReply) => void };
type Request = RenderRequest extends infer R ? (R extends RenderRequest ? Omit<R, "id"> : never) : never;

// The worker is ended as soon as no view uses it: its heap (the last tree, the formula memo) goes
// with it. While views stay, it stays, so the next render of a short text is quick; but after a
// long text the engine keeps the worker's heap at its peak (over a gigabyte for a megabyte of
// text) until the worker ends, so it is ended then, and the next render starts a new one.
const LONG_TEXT = 256 * 1024;
// A text this short renders on the page in a few milliseconds, sooner than a worker starts.
const PAGE_TEXT = 4096;

let nextId = 1;
let worker: Worker | null = null;
let running: Job | null = null;
const queue: Job[] = [];
let startWorker: (() => Promise<Worker>) | null = null;
let starting: Promise<Worker> | null = null;
let users = 0;

/** Keeps the worker while a view may render; answers the release. */
export function retainRenderer(): () => void {
  users += 1;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    users -= 1;
    endIfIdle();
  };
}

/** Sets how a worker is made; without one (no Worker in the page) requests run on the page. */
export function setWorkerFactory(factory: (() => Promise<Worker>) | null): void {
  stopWorker();
  startWorker = factory;
}

function stopWorker(): void {
  worker?.terminate();
  worker = null;
  starting = null;
}

function finished(reply: RenderReply): boolean {
  return reply.type === "done" || reply.type === "error";
}

function endIfIdle(): void {
  if (users === 0 && running === null && queue.length === 0) stopWorker();
}

/** Whether the worker is running (or starting). */
export function workerAlive(): boolean {
  return worker !== null || starting !== null;
}

function getWorker(factory: () => Promise<Worker>): Promise<Worker> {
  if (worker) return Promise.resolve(worker);
  if (starting) return starting;
  const made = factory().then((created) => {
    if (starting !== made) {
      created.terminate();
      throw new Error("superseded");
    }
    worker = created;
    starting = null;
    created.onmessage = (event: MessageEvent<RenderReply>) => {
      const job = running;
      if (!job || job.request.id !== event.data.id) return;
      if (finished(event.data)) {
        running = null;
        if (job.request.source.length > LONG_TEXT) stopWorker();
        pump();
      }
      job.onReply(event.data);
    };
    created.onerror = (event) => {
      event.preventDefault();
      const job = running;
      running = null;
      stopWorker();
      job?.onReply({ id: job.request.id, type: "error", message: event.message || "The document renderer stopped" });
      pump();
    };
    return created;
  });
  starting = made;
  return made;
}

function pump(): void {
  if (running !== null) return;
  const job = queue.shift();
  if (!job) {
    endIfIdle();
    return;
  }
  running = job;
  if (!startWorker) {
    runOnPage(job);
    return;
  }
  getWorker(startWorker).then(
    (ready) => {
      if (running === job) ready.postMessage(job.request);
    },
    (error: unknown) => {
      if (running !== job) return;
      running = null;
      job.onReply({ id: job.request.id, type: "error", message: error instanceof Error ? error.message : String(error) });
      pump();
    },
  );
}

// Without a worker: a short text at once; a long one's leading blocks at once, the rest after the
// next painted frame.
function runOnPage(job: Job): void {
  const replies: RenderReply[] = [];
  runRequest(job.request, (reply) => replies.push(reply));
  const deliver = (reply: RenderReply) => {
    if (running !== job) return;
    if (finished(reply)) running = null;
    job.onReply(reply);
    if (running === null) pump();
  };
  if (replies[0]?.type !== "leading") {
    for (const reply of replies) deliver(reply);
    return;
  }
  deliver(replies.shift()!);
  const later = () => {
    for (const reply of replies) deliver(reply);
  };
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => setTimeout(later, 0));
  else setTimeout(later, 0);
}

/**
 * Queues a request; `onReply` gets its replies in order. The answer ends it: cancels the request,
 * ending the worker when it is the one being worked on, so closing a view ends its work.
 */
export function submit(request: Request, onReply: (reply: RenderReply) => void): () => void {
  const job: Job = { request: { ...request, id: nextId++ } as RenderRequest, onReply };
  if (startWorker && request.source.length <= PAGE_TEXT) {
    runRequest(job.request, onReply);
    return () => {};
  }
  queue.push(job);
  pump();
  return () => {
    const queued = queue.indexOf(job);
    if (queued !== -1) queue.splice(queued, 1);
    if (running === job) {
      running = null;
      if (startWorker) stopWorker();
      pump();
    }
  };
}
