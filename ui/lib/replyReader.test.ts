import { describe, expect, it, vi } from "vitest";
import { LARGE_REPLY, parseReply, readReply, setReplyWorkerFactory } from "./replyReader";

const encoder = new TextEncoder();

/** A streamed reply of the given chunks. */
function streamed(chunks: Uint8Array[], status = 200): Response {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
  return new Response(body, { status });
}

/** The text's bytes cut at every offset in turn, and a byte at a time. */
function cutsOf(text: string): Uint8Array[][] {
  const bytes = encoder.encode(text);
  const ways = [[bytes], [...bytes].map((byte) => new Uint8Array([byte]))];
  for (let at = 1; at < bytes.length; at += 1) ways.push([bytes.subarray(0, at), bytes.subarray(at)]);
  return ways;
}

describe("readReply", () => {
  it.each([
    ["an empty reply", "", null],
    ["null", "null", null],
    ["a small string", '"# Title"', "# Title"],
    ["escapes and characters beyond the first plane", '"\\ud83d\\ude00 😀 ü\\n\\"\\\\"', '😀 😀 ü\n"\\'],
    ["an object", '{"name":"a\\"b","children":[]}', { name: 'a"b', children: [] }],
    ["a text that is no JSON", "Bad gateway", "Bad gateway"],
  ])("reads %s cut anywhere, characters split inside their bytes", async (_name, text, expected) => {
    for (const chunks of cutsOf(text)) {
      const reply = await readReply(streamed(chunks));
      expect(reply.value).toEqual(expected);
      expect(reply.text).toBe(text);
    }
  });

  it("replaces bytes that are no UTF-8 and drops a leading byte-order mark, as a whole read does", async () => {
    const bytes = new Uint8Array([0xef, 0xbb, 0xbf, 0x22, 0x61, 0xff, 0x62, 0x22]);
    const whole = await new Response(bytes).text();
    const reply = await readReply(streamed([bytes.subarray(0, 2), bytes.subarray(2, 6), bytes.subarray(6)]));
    expect(reply.text).toBe(whole);
    expect(reply.value).toBe("a\uFFFDb");
  });

  it("keeps an error reply's text", async () => {
    const reply = await readReply(streamed([encoder.encode('"Failed to read file: No such')], 400));
    expect(reply).toEqual({ text: '"Failed to read file: No such', value: '"Failed to read file: No such' });
  });

  it("without a worker, decodes, joins, parses and hands on a large reply in tasks of their own, a small one at once", async () => {
    const text = 'const a = "ü";\t// 😀\n'.repeat(Math.ceil(LARGE_REPLY / 10));
    const bytes = encoder.encode(JSON.stringify(text));
    const chunks: Uint8Array[] = [];
    for (let at = 0; at < bytes.length; at += 8191) chunks.push(bytes.subarray(at, at + 8191));
    const timers = vi.spyOn(globalThis, "setTimeout");
    try {
      expect((await readReply(streamed([encoder.encode('"small"')]))).value).toBe("small");
      expect(timers).not.toHaveBeenCalled();
      expect((await readReply(streamed(chunks))).value).toBe(text);
      expect(timers.mock.calls.length).toBeGreaterThanOrEqual(3);
    } finally {
      timers.mockRestore();
    }
  });

  it("reads a reply without a body as empty, and rejects when the body fails while it is read", async () => {
    expect((await readReply(new Response(null, { status: 200 }))).value).toBeNull();
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(encoder.encode('"a'));
        controller.error(new TypeError("Load failed"));
      },
    });
    await expect(readReply(new Response(body))).rejects.toThrow("Load failed");
  });
});

/** A worker that runs the reply worker's steps here, recording what it was given. */
function fakeWorker(fail = false) {
  const posted: Array<Uint8Array | null> = [];
  const worker = {
    onmessage: null as ((event: MessageEvent<unknown>) => void) | null,
    onerror: null as (() => void) | null,
    terminate: vi.fn(),
    postMessage(message: Uint8Array | null) {
      posted.push(message);
      if (message !== null) return;
      setTimeout(() => {
        if (fail) return worker.onerror?.();
        const parts = posted.filter((chunk): chunk is Uint8Array => chunk !== null);
        const bytes = new Uint8Array(parts.reduce((sum, chunk) => sum + chunk.byteLength, 0));
        let at = 0;
        for (const chunk of parts) {
          bytes.set(chunk, at);
          at += chunk.byteLength;
        }
        worker.onmessage?.({ data: parseReply(new TextDecoder().decode(bytes)) } as MessageEvent<unknown>);
      }, 0);
    },
  };
  return { worker, posted };
}

describe("readReply with a worker", () => {
  const large = "line of a file 😀\n".repeat(LARGE_REPLY / 8);
  const chunksOf = (text: string) => {
    const bytes = encoder.encode(text);
    const chunks: Uint8Array[] = [];
    for (let at = 0; at < bytes.length; at += 65535) chunks.push(bytes.subarray(at, at + 65535));
    return chunks;
  };

  it("hands a large text's chunks to the worker in order, takes its value and ends it", async () => {
    const { worker, posted } = fakeWorker();
    setReplyWorkerFactory(async () => worker as unknown as Worker);
    try {
      const chunks = chunksOf(JSON.stringify(large));
      expect(await readReply(streamed(chunks))).toEqual({ text: null, value: large });
      expect(posted).toEqual([...chunks, null]);
      expect(worker.terminate).toHaveBeenCalled();
    } finally {
      setReplyWorkerFactory(null);
    }
  });

  it.each([
    ["a worker that fails", () => Promise.resolve(fakeWorker(true).worker as unknown as Worker)],
    ["a worker that cannot start", () => Promise.reject(new Error("no worker"))],
  ])("reads the text here with %s", async (_name, factory) => {
    setReplyWorkerFactory(factory);
    try {
      const json = JSON.stringify(large);
      expect(await readReply(streamed(chunksOf(json)))).toEqual({ text: json, value: large });
    } finally {
      setReplyWorkerFactory(null);
    }
  });

  it("keeps other large replies, and errors, on this thread", async () => {
    const factory = vi.fn(async () => fakeWorker().worker as unknown as Worker);
    setReplyWorkerFactory(factory);
    try {
      const object = JSON.stringify({ children: [large] });
      expect((await readReply(streamed(chunksOf(object)))).value).toEqual({ children: [large] });
      const error = JSON.stringify(large);
      expect(await readReply(streamed(chunksOf(error), 400))).toEqual({ text: error, value: large });
      expect(factory).not.toHaveBeenCalled();
    } finally {
      setReplyWorkerFactory(null);
    }
  });
});
