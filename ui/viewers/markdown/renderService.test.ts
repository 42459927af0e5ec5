import { afterEach, describe, expect, it, vi } from "vitest";
import { runRequest } from "./renderJob";
import type { RenderReply, RenderRequest } from "./renderJob";
import { renderAhead, renderHere, retainRenderer, setWorkerFactory, submit, workerAlive } from "./renderService";

// Counted, to tell a render on the page from one handed over.
vi.mock("./renderJob", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./renderJob")>();
  return { ...actual, runRequest: vi.fn(actual.runRequest) };
});

/** Answers every request at once with its end, as a worker that has rendered it. */
class AnsweringWorker {
  static made: AnsweringWorker[] = [];
  /** Answers as a worker that rendered the text in parts. */
  static split = false;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  constructor() {
    AnsweringWorker.made.push(this);
  }
  postMessage(request: RenderRequest) {
    queueMicrotask(() => {
      if (!this.terminated) this.onmessage?.({ data: { id: request.id, type: "done", headings: [], ...(AnsweringWorker.split ? { split: true } : {}) } } as MessageEvent);
    });
  }
  terminate() {
    this.terminated = true;
  }
}

function rendered(source: string): Promise<RenderReply> {
  return new Promise((resolve) => submit({ type: "render", source, leadingLimit: 8192 }, (reply) => reply.type === "done" && resolve(reply)));
}

afterEach(() => {
  setWorkerFactory(null);
  AnsweringWorker.made = [];
  AnsweringWorker.split = false;
});

describe("the render worker's life", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  const answering = () => setWorkerFactory(() => Promise.resolve(new AnsweringWorker() as unknown as Worker));
  const live = () => AnsweringWorker.made.filter((made) => !made.terminated);

  it("is started once for the window's short texts and kept while idle, with no view left", async () => {
    answering();
    const first = retainRenderer();
    const second = retainRenderer();
    await rendered("x".repeat(10_000));
    await rendered("y".repeat(10_000));
    first();
    second();
    second();
    expect(workerAlive()).toBe(true);
    const next = retainRenderer();
    await rendered("z".repeat(10_000));
    expect(AnsweringWorker.made.length).toBe(1);
    expect(live()).toHaveLength(1);
    next();
  });

  it("ends once a long text is rendered, though its view stays, and a fresh one is ready for the next", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    answering();
    const release = retainRenderer();
    await rendered("x".repeat(300 * 1024));
    expect(workerAlive()).toBe(false);
    expect(AnsweringWorker.made[0].terminated).toBe(true);
    vi.advanceTimersByTime(2000);
    await vi.waitFor(() => expect(workerAlive()).toBe(true));
    await rendered("y".repeat(10_000));
    expect(AnsweringWorker.made.length).toBe(2);
    expect(live()).toEqual([AnsweringWorker.made[1]]);
    release();
    expect(workerAlive()).toBe(true);
  });

  it("stays after a long text rendered in parts while a view uses it, and is renewed once none does", async () => {
    answering();
    AnsweringWorker.split = true;
    const release = retainRenderer();
    await rendered("x".repeat(300 * 1024));
    await rendered("y".repeat(10_000));
    expect(AnsweringWorker.made.length).toBe(1);
    expect(workerAlive()).toBe(true);
    release();
    expect(AnsweringWorker.made[0].terminated).toBe(true);
  });

  it("is renewed once idle after a text of middling length, and at once when its text is let go mid-render", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    answering();
    const release = retainRenderer();
    await rendered("x".repeat(100 * 1024));
    expect(live()).toHaveLength(1);
    release();
    expect(live()).toHaveLength(0);
    vi.advanceTimersByTime(2000);
    await vi.waitFor(() => expect(live()).toHaveLength(1));

    // A worker that never answers, as one deep in a long parse.
    setWorkerFactory(() => Promise.resolve(new SlowWorker() as unknown as Worker));
    const cancel = submit({ type: "render", source: "x".repeat(300 * 1024), leadingLimit: 8192 }, () => {});
    await vi.waitFor(() => expect(SlowWorker.made[0]?.requests).toHaveLength(1));
    cancel();
    expect(SlowWorker.made[0].terminated).toBe(true);
    vi.advanceTimersByTime(2000);
    await vi.waitFor(() => expect(SlowWorker.made).toHaveLength(2));
    expect(SlowWorker.made[1].terminated).toBe(false);
    SlowWorker.made = [];
  });

  it("is not started again once the page has no way to make one, nor after it failed", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    answering();
    await rendered("x".repeat(300 * 1024));
    setWorkerFactory(null);
    vi.advanceTimersByTime(5000);
    await Promise.resolve();
    expect(AnsweringWorker.made.length).toBe(1);
    expect(workerAlive()).toBe(false);

    // One whose script fails: each fresh one would fail the same way.
    let made = 0;
    setWorkerFactory(() => {
      made += 1;
      const failing = new AnsweringWorker();
      failing.postMessage = () => queueMicrotask(() => failing.onerror?.({ preventDefault() {}, message: "no script" } as ErrorEvent));
      return Promise.resolve(failing as unknown as Worker);
    });
    const failed = await new Promise<RenderReply>((resolve) =>
      submit({ type: "render", source: "x".repeat(10_000), leadingLimit: 8192 }, (reply) => reply.type === "error" && resolve(reply)),
    );
    expect(failed).toMatchObject({ type: "error", message: "no script" });
    vi.advanceTimersByTime(10_000);
    await Promise.resolve();
    expect(made).toBe(1);
    expect(workerAlive()).toBe(false);
  });
});

/** Answers each request with its end only when the test says, as a worker busy with it would. */
class SlowWorker {
  static made: SlowWorker[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  requests: RenderRequest[] = [];
  constructor() {
    SlowWorker.made.push(this);
  }
  terminated = false;
  postMessage(request: RenderRequest) {
    this.requests.push(request);
  }
  terminate() {
    this.terminated = true;
  }
  /** Ends the request being worked on. */
  answer() {
    const request = this.requests.find((sent) => !this.answered.has(sent));
    if (!request) return;
    this.answered.add(request);
    this.onmessage?.({ data: { id: request.id, type: "done", headings: [] } } as MessageEvent);
  }
  private answered = new Set<RenderRequest>();
}

/** The kinds of replies a view asking for `source` gets before `submit` returns. */
function atOnce(source: string): string[] {
  const replies: string[] = [];
  submit({ type: "render", source, leadingLimit: 8192 }, (reply) => replies.push(reply.type));
  return replies;
}

const sources = (worker: SlowWorker) => worker.requests.map((request) => request.source);

describe("short texts rendered ahead", () => {
  afterEach(() => {
    SlowWorker.made = [];
  });

  async function warmWorker(): Promise<SlowWorker> {
    setWorkerFactory(() => Promise.resolve(new SlowWorker() as unknown as Worker));
    expect(renderAhead("# a", () => {})).toBeNull();
    await vi.waitFor(() => expect(SlowWorker.made[0]?.requests).toHaveLength(1));
    const worker = SlowWorker.made[0];
    // Until the worker has rendered once, short texts stay on the page.
    expect(renderAhead("# a", () => {})).toBeNull();
    worker.answer();
    return worker;
  }

  it("are rendered in the worker once it is warm; a view given one has it at once, until it is let go", async () => {
    const release = retainRenderer();
    const worker = await warmWorker();
    const ready = vi.fn();
    const first = renderAhead("# a", ready)!;
    const second = renderAhead("# a", ready)!;
    await vi.waitFor(() => expect(sources(worker).slice(1)).toEqual(["# a"]));
    // Not there yet: the view renders it on the page.
    expect(atOnce("# a")).toEqual(["part", "done"]);
    worker.answer();
    await Promise.resolve();
    expect(ready).toHaveBeenCalledTimes(2);
    expect(atOnce("# a")).toEqual(["done"]);
    first();
    first();
    expect(atOnce("# a")).toEqual(["done"]);
    second();
    expect(atOnce("# a")).toEqual(["part", "done"]);
    release();
  });

  it("are left to the page while a long text is in the worker, and one let go before its turn never reaches it", async () => {
    const release = retainRenderer();
    const worker = await warmWorker();
    const ready = vi.fn();
    const early = renderAhead("# early", ready)!;
    const late = renderAhead("# late", ready)!;
    await vi.waitFor(() => expect(sources(worker).slice(1)).toEqual(["# early"]));
    early();
    late();
    worker.answer();
    submit({ type: "render", source: "x".repeat(10_000), leadingLimit: 8192 }, () => {});
    expect(renderAhead("# b", ready)).toBeNull();
    await vi.waitFor(() => expect(sources(worker).slice(1)).toEqual(["# early", "x".repeat(10_000)]));
    expect(ready).not.toHaveBeenCalled();
    worker.answer();
    expect(renderAhead("# b", ready)).not.toBeNull();
    release();
  });
});

describe("short texts rendered on the page ahead of their views", () => {
  const pageRenders = (source: string) => vi.mocked(runRequest).mock.calls.filter(([request]) => request.source === source).length;

  it("are what their views get, rendered once however many hold them, until the last lets go", () => {
    setWorkerFactory(() => Promise.resolve(new SlowWorker() as unknown as Worker));
    const source = "# here\n\n$x^2$ and *y*\n";
    const before = pageRenders(source);
    const first = renderHere(source)!;
    const second = renderHere(source)!;
    expect(pageRenders(source)).toBe(before + 1);
    const got: RenderReply[] = [];
    submit({ type: "render", source, leadingLimit: 8192 }, (reply) => got.push(reply));
    expect(pageRenders(source)).toBe(before + 1);
    const direct: RenderReply[] = [];
    runRequest({ type: "render", source, leadingLimit: source.length, id: 0 }, (reply) => direct.push(reply));
    expect(got.map(({ id: _, ...reply }) => reply)).toEqual(direct.map(({ id: _, ...reply }) => reply));

    first();
    first();
    atOnce(source);
    expect(pageRenders(source)).toBe(before + 2);
    second();
    atOnce(source);
    expect(pageRenders(source)).toBe(before + 3);
    // Nothing of it reached a worker.
    expect(SlowWorker.made).toEqual([]);
  });

  it("are left to the view where views render on the page anyway, and for a text that is not short", () => {
    expect(renderHere("# a")).toBeNull();
    setWorkerFactory(() => Promise.resolve(new SlowWorker() as unknown as Worker));
    expect(renderHere("x".repeat(5000))).toBeNull();
  });
});
