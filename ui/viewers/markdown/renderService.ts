import { runRequest } from "./renderJob";
import type { RenderReply, RenderRequest } from "./renderJob";

type Job = { request: RenderRequest; onReply: (reply: RenderReply) => void };
type Request = RenderRequest extends infer R ? (R extends RenderRequest ? Omit<R, "id"> : never) : never;

// One worker serves the window's views, and stays while it is idle: starting one compiles its
// script on the page's thread, which is too long a task to pay for every document. But after a
// long text rendered in it the engine keeps the worker's heap at its peak (over a gigabyte for a
// megabyte of text) until the worker ends, so it is ended then, and a fresh one is started once
// the page has had time to settle, for the next document to find ready. A long text rendered in
// parts leaves most of its heap in the parts' workers, which end with it. Texts of middling length leave a heap
// worth freeing too, though not at once: that worker is renewed when no view uses it.
const LONG_TEXT = 256 * 1024;
const WORN_TEXT = 32 * 1024;
// How long after a long text the fresh worker is started: past the frames that finish its view.
const FRESH_DELAY = 2000;
// A text this short renders on the page in a few milliseconds, sooner than a worker starts.
const PAGE_TEXT = 4096;

let nextId = 1;
let worker: Worker | null = null;
let running: Job | null = null;
const queue: Job[] = [];
let startWorker: (() => Promise<Worker>) | null = null;
let starting: Promise<Worker> | null = null;
let users = 0;
// The longest text the worker has rendered since it started.
let worn = 0;
let freshTimer: ReturnType<typeof setTimeout> | null = null;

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

/**
 * Sets how a worker is made; without one (no Worker in the page) requests run on the page. Set
 * once as the page starts; the work in hand, if any, is dropped.
 */
export function setWorkerFactory(factory: (() => Promise<Worker>) | null): void {
  stopWorker();
  running = null;
  queue.length = 0;
  ahead.clear();
  warming = false;
  startWorker = factory;
}

function stopWorker(): void {
  worker?.terminate();
  worker = null;
  starting = null;
  worn = 0;
  if (freshTimer !== null) clearTimeout(freshTimer);
  freshTimer = null;
}

/** Ends the worker and, while the page has a way to make one, starts a fresh one a while later. */
function renewWorker(): void {
  stopWorker();
  const factory = startWorker;
  if (!factory) return;
  freshTimer = setTimeout(() => {
    freshTimer = null;
    if (startWorker === factory && !workerAlive()) warmUp();
  }, FRESH_DELAY);
}

function finished(reply: RenderReply): boolean {
  return reply.type === "done" || reply.type === "error";
}

function endIfIdle(): void {
  if (users === 0 && running === null && queue.length === 0 && worn > WORN_TEXT) renewWorker();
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
        worn = Math.max(worn, job.request.source.length);
        // A text rendered in parts leaves its trees in the parts' workers, which end with it: its
        // heap is worth freeing once no view uses it, not before the next document.
        if (worn > LONG_TEXT && !(event.data.type === "done" && event.data.split)) renewWorker();
        pump();
      }
      job.onReply(event.data);
    };
    created.onerror = (event) => {
      event.preventDefault();
      const job = running;
      running = null;
      // Not renewed: a worker that fails to start would fail again, every time.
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

/** Queues a job; the answer takes it out of the queue, or stops the worker when it is the one being worked on. */
function enqueue(job: Job): (stopRunning: boolean) => void {
  queue.push(job);
  pump();
  return (stopRunning) => {
    const queued = queue.indexOf(job);
    if (queued !== -1) queue.splice(queued, 1);
    if (running === job && stopRunning) {
      running = null;
      if (startWorker) renewWorker();
      pump();
    }
  };
}

/**
 * Queues a request; `onReply` gets its replies in order. The answer ends it: cancels the request,
 * ending the worker when it is the one being worked on, so closing a view ends its work.
 */
export function submit(request: Request, onReply: (reply: RenderReply) => void): () => void {
  const job: Job = { request: { ...request, id: nextId++ } as RenderRequest, onReply };
  if (startWorker && request.source.length <= PAGE_TEXT) {
    const made = request.type === "render" ? ahead.get(request.source)?.replies : null;
    if (made) for (const reply of made) onReply({ ...reply, id: job.request.id });
    else runRequest(job.request, onReply);
    return () => {};
  }
  const cancel = enqueue(job);
  return () => cancel(true);
}

interface Ahead {
  /** The worker's replies once it has answered with the end. */
  replies: RenderReply[] | null;
  holds: number;
  waiting: (() => void)[];
  cancel: (stopRunning: boolean) => void;
}

// Short texts rendered in the worker ahead of the views that will show them, by their text: a
// view given one of them shows it at once, without rendering it on the page. Each is kept only
// while someone holds it.
const ahead = new Map<string, Ahead>();

const isLong = (job: Job | null) => job !== null && job.request.source.length > PAGE_TEXT;

// A worker's first render also loads the pipeline and the formulas' code, which takes longer than
// rendering a few short texts on the page: until it has done one, they are rendered on the page.
const WARM_TEXT = "# a\n\n*b* `c` [d](#e)\n\n- f\n\n> $g_1 = \\frac{1}{N}\\sum_i h_i$\n";
let warmWorker: Worker | null = null;
let warming = false;

/** Starts the worker, and its first render, for short texts soon rendered ahead of their views. */
export function warmUp(): void {
  if (warming || !startWorker || (worker !== null && warmWorker === worker)) return;
  warming = true;
  enqueue({
    request: { type: "render", source: WARM_TEXT, leadingLimit: WARM_TEXT.length, id: nextId++ },
    onReply: (reply) => {
      if (!finished(reply)) return;
      warming = false;
      if (reply.type === "done") warmWorker = worker;
    },
  });
}

/**
 * Renders a short text in the worker, for a view about to show it to get at once: a page drawing
 * many short texts (a notebook's cells) keeps their rendering off its thread. `onReady` is called
 * once the render is there (or has failed: the view then renders on the page); the answer lets go
 * of it, and ends it if it has not run yet. Answers null where the worker cannot take it now (not
 * started and warm yet, which this sees to, or busy with a long text): the view renders on the
 * page then.
 */
export function renderAhead(source: string, onReady: () => void): (() => void) | null {
  if (!startWorker || source.length > PAGE_TEXT || isLong(running) || queue.some(isLong)) return null;
  if (!worker || warmWorker !== worker) {
    warmUp();
    return null;
  }
  let entry = ahead.get(source);
  if (!entry) {
    const made: Ahead = { replies: null, holds: 0, waiting: [], cancel: () => {} };
    const replies: RenderReply[] = [];
    made.cancel = enqueue({
      request: { type: "render", source, leadingLimit: source.length, id: nextId++ },
      onReply: (reply) => {
        if (ahead.get(source) !== made) return;
        replies.push(reply);
        if (!finished(reply)) return;
        // A failed one is let go: its view renders on the page.
        if (reply.type === "done") made.replies = replies;
        else ahead.delete(source);
        for (const ready of made.waiting.splice(0)) ready();
      },
    });
    ahead.set(source, made);
    entry = made;
  }
  return hold(source, entry, onReady);
}

/**
 * Renders a short text on the page now, kept as `renderAhead` keeps the worker's: the view given
 * it then only puts its markup in, so rendering and drawing can be two tasks. Answers null where
 * views render on the page anyway (no worker in the page) or the text is not short; the answer
 * lets go of it.
 */
export function renderHere(source: string): (() => void) | null {
  if (!startWorker || source.length > PAGE_TEXT) return null;
  let entry = ahead.get(source);
  if (!entry) {
    const replies: RenderReply[] = [];
    runRequest({ type: "render", source, leadingLimit: source.length, id: nextId++ }, (reply) => replies.push(reply));
    // A failed one is not kept: its view renders it again and shows the failure.
    if (replies[replies.length - 1]?.type !== "done") return null;
    entry = { replies, holds: 0, waiting: [], cancel: () => {} };
    ahead.set(source, entry);
  }
  return hold(source, entry, () => {});
}

function hold(source: string, held: Ahead, onReady: () => void): () => void {
  held.holds += 1;
  let called = false;
  const ready = () => {
    if (called) return;
    called = true;
    onReady();
  };
  if (held.replies) queueMicrotask(ready);
  else held.waiting.push(ready);
  let released = false;
  return () => {
    if (released) return;
    released = true;
    called = true;
    held.holds -= 1;
    if (held.holds > 0 || ahead.get(source) !== held) return;
    ahead.delete(source);
    // A short render already in the worker ends in moments: it is left to end, unused.
    held.cancel(false);
  };
}
