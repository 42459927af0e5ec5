// Reads a command reply without holding the page's thread. A file's text
// comes as a JSON string of several megabytes: read whole with
// `response.text()`, the engine decoded all of it in one task, and the parse
// and everything the caller then did with the value ran in the same one.
// Here a large text is decoded and parsed in a worker; any other reply (and
// a text when no worker can start) is decoded here and, when large, joined,
// parsed and handed on in tasks of their own.

// Smaller replies are read in the task that takes their last chunk.
export const LARGE_REPLY = 256 * 1024;
const QUOTE = 0x22;

/** The reply's JSON value; null for an empty reply, the text itself when it is not JSON. */
export function parseReply(text: string): unknown {
  if (text === "") return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

type WorkerFactory = () => Promise<Worker>;

let startWorker: WorkerFactory | null =
  typeof Worker === "undefined" ? null : () => import("./replyWorker").then(({ startReplyWorker }) => startReplyWorker());

/** Where large texts are parsed; null parses them on the page's thread. */
export function setReplyWorkerFactory(factory: WorkerFactory | null): void {
  startWorker = factory;
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** The reply's value from a worker, or undefined when the worker could not do it. */
async function parseInWorker(chunks: Uint8Array[]): Promise<{ value: unknown } | undefined> {
  let worker: Worker;
  try {
    worker = await startWorker!();
  } catch {
    return undefined;
  }
  try {
    return await new Promise<{ value: unknown } | undefined>((resolve) => {
      worker.onmessage = (event: MessageEvent<unknown>) => resolve({ value: event.data });
      worker.onerror = () => resolve(undefined);
      // Copied, not moved: the chunks are still here should the worker fail.
      for (const chunk of chunks) worker.postMessage(chunk);
      worker.postMessage(null);
    });
  } finally {
    worker.terminate();
  }
}

async function decodeAndParse(chunks: Uint8Array[], size: number): Promise<{ text: string; value: unknown }> {
  const decoder = new TextDecoder();
  const large = size > LARGE_REPLY;
  const parts: string[] = [];
  let decoded = 0;
  for (const chunk of chunks) {
    // About a large reply's worth of decoding per task.
    if (large && decoded > LARGE_REPLY) {
      decoded = 0;
      await nextTask();
    }
    parts.push(decoder.decode(chunk, { stream: true }));
    decoded += chunk.byteLength;
  }
  parts.push(decoder.decode());
  if (large) await nextTask();
  const text = parts.join("");
  if (!large) return { text, value: parseReply(text) };
  await nextTask();
  const value = parseReply(text);
  await nextTask();
  return { text, value };
}

/**
 * A reply's value, exactly as `parseReply` gives it for the whole body, and
 * the body's text (null when it was only read in a worker, which only a
 * successful reply ever is).
 */
export async function readReply(response: Response): Promise<{ text: string | null; value: unknown }> {
  const chunks: Uint8Array[] = [];
  let size = 0;
  if (response.body) {
    const stream = response.body.getReader();
    for (;;) {
      const { done, value } = await stream.read();
      if (done) break;
      chunks.push(value);
      size += value.byteLength;
    }
  } else {
    const whole = new Uint8Array(await response.arrayBuffer());
    chunks.push(whole);
    size = whole.byteLength;
  }
  const text = response.ok && size > LARGE_REPLY && chunks[0][0] === QUOTE;
  if (text && startWorker !== null) {
    const parsed = await parseInWorker(chunks);
    if (parsed !== undefined) return { text: null, value: parsed.value };
  }
  return decodeAndParse(chunks, size);
}
