import { afterEach, describe, expect, it } from "vitest";
import type { RenderReply, RenderRequest } from "./renderJob";
import { retainRenderer, setWorkerFactory, submit, workerAlive } from "./renderService";

/** Answers every request at once with its end, as a worker that has rendered it. */
class AnsweringWorker {
  static made: AnsweringWorker[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  constructor() {
    AnsweringWorker.made.push(this);
  }
  postMessage(request: RenderRequest) {
    queueMicrotask(() => {
      if (!this.terminated) this.onmessage?.({ data: { id: request.id, type: "done", headings: [] } } as MessageEvent);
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
});

describe("the render worker's life", () => {
  it("stays for the views that use it, and ends as soon as the last has gone", async () => {
    setWorkerFactory(() => Promise.resolve(new AnsweringWorker() as unknown as Worker));
    const first = retainRenderer();
    const second = retainRenderer();
    await rendered("x".repeat(10_000));
    await rendered("y".repeat(10_000));
    expect(AnsweringWorker.made.length).toBe(1);
    first();
    expect(workerAlive()).toBe(true);
    second();
    second();
    expect(workerAlive()).toBe(false);
    expect(AnsweringWorker.made[0].terminated).toBe(true);
  });

  it("ends once a long text is rendered, though its view stays, and starts afresh for the next", async () => {
    setWorkerFactory(() => Promise.resolve(new AnsweringWorker() as unknown as Worker));
    const release = retainRenderer();
    await rendered("x".repeat(300 * 1024));
    expect(workerAlive()).toBe(false);
    expect(AnsweringWorker.made[0].terminated).toBe(true);
    await rendered("y".repeat(10_000));
    expect(AnsweringWorker.made.length).toBe(2);
    expect(workerAlive()).toBe(true);
    release();
    expect(workerAlive()).toBe(false);
  });
});
