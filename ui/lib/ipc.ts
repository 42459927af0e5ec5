// The page's side of the command channel: every backend and shell command
// goes through `invoke`, every event from the shell through `listen`.

import { readReply } from "./replyReader";
import { getBridge } from "./window";

export interface InvokeOptions {
  headers?: Record<string, string>;
}

/** An argument object, or raw bytes for the commands that take them. */
export type InvokeArgs = Record<string, unknown> | ArrayBuffer | ArrayBufferView | number[];

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

const CHANNEL_URL = "ipc://localhost/";
// How long queued calls wait for the shell's bridge once the page has loaded;
// only a page opened outside the shell ever waits that long.
const BRIDGE_WAIT_MS = 5000;
const POLL_MS = 10;
export const CHANNEL_UNAVAILABLE = "Command channel not available";

interface QueuedCall {
  send: () => void;
  fail: (reason: string) => void;
}

const queue: QueuedCall[] = [];
let pollTimer: ReturnType<typeof setTimeout> | null = null;
let waitStarted = 0;

function flushQueue(): void {
  pollTimer = null;
  if (getBridge()) {
    for (const call of queue.splice(0)) call.send();
    return;
  }
  const loaded = typeof document === "undefined" || document.readyState === "complete";
  if (loaded && Date.now() - waitStarted > BRIDGE_WAIT_MS) {
    for (const call of queue.splice(0)) call.fail(CHANNEL_UNAVAILABLE);
    return;
  }
  pollTimer = setTimeout(flushQueue, POLL_MS);
}

function whenChannelReady(call: QueuedCall): void {
  // Calls made while earlier ones still wait keep their order behind them.
  if (getBridge() && queue.length === 0) {
    call.send();
    return;
  }
  if (queue.length === 0) waitStarted = Date.now();
  queue.push(call);
  if (pollTimer === null) pollTimer = setTimeout(flushQueue, POLL_MS);
}

function jsonReplacer(_key: string, value: unknown): unknown {
  if (value instanceof Map) return Object.fromEntries(value);
  if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
  if (ArrayBuffer.isView(value)) {
    return Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
  }
  return value;
}

function encodeBody(args: InvokeArgs): { body: string | ArrayBuffer; contentType: string } {
  if (args instanceof ArrayBuffer) return { body: args, contentType: "application/octet-stream" };
  if (ArrayBuffer.isView(args)) {
    const bytes = new Uint8Array(args.buffer, args.byteOffset, args.byteLength).slice();
    return { body: bytes.buffer, contentType: "application/octet-stream" };
  }
  if (Array.isArray(args)) {
    return { body: new Uint8Array(args).buffer, contentType: "application/octet-stream" };
  }
  return { body: JSON.stringify(args, jsonReplacer) ?? "{}", contentType: "application/json" };
}

function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

async function send<T>(cmd: string, args: InvokeArgs, options?: InvokeOptions): Promise<T> {
  const { body, contentType } = encodeBody(args);
  let response: Response;
  try {
    response = await fetch(CHANNEL_URL + encodeURIComponent(cmd), {
      method: "POST",
      body,
      headers: { ...options?.headers, "Content-Type": contentType },
    });
  } catch (error) {
    throw errorText(error);
  }
  let text: string | null;
  let value: unknown;
  try {
    ({ text, value } = await readReply(response));
  } catch (error) {
    throw errorText(error);
  }
  if (response.ok) return value as T;
  // Errors are always texts, whatever reached the page.
  throw typeof value === "string" ? value : text || `Command ${cmd} failed with status ${response.status}`;
}

/**
 * Calls a command by name. Resolves with the reply's JSON value (null for
 * commands without one); rejects with the error text as a plain string.
 */
export function invoke<T = unknown>(cmd: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    whenChannelReady({
      send: () => {
        send<T>(cmd, args, options).then(resolve, reject);
      },
      fail: reject,
    });
  });
}

interface ListenerEntry {
  event: string;
  id: number;
  handler: EventCallback<unknown>;
}

const listeners = new Set<ListenerEntry>();

function deliverEvent(name: string, payload: unknown): void {
  for (const entry of [...listeners]) {
    if (entry.event !== name || !listeners.has(entry)) continue;
    try {
      entry.handler({ event: name, id: entry.id, payload });
    } catch (error) {
      console.error("[ipc] event handler failed:", name, error);
    }
  }
}

function installEventSink(): void {
  const bridge = getBridge();
  if (!bridge || bridge.onEvent === deliverEvent) return;
  bridge.onEvent = deliverEvent;
  const pending = bridge.pending ? bridge.pending.splice(0) : [];
  for (const [name, payload] of pending) deliverEvent(name, payload);
}

/**
 * Subscribes to an event sent to this window. The handler is registered
 * before the shell confirms, so nothing sent in between is missed; the
 * returned function ends the subscription.
 */
export async function listen<T = unknown>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const entry: ListenerEntry = { event, id: -1, handler: handler as EventCallback<unknown> };
  listeners.add(entry);
  installEventSink();
  try {
    entry.id = await invoke<number>("plugin:event|listen", { event });
  } catch (error) {
    listeners.delete(entry);
    throw error;
  }
  // The bridge may have appeared only while the call was queued.
  installEventSink();
  return () => {
    if (!listeners.delete(entry)) return;
    invoke("plugin:event|unlisten", { event, eventId: entry.id }).catch(() => {});
  };
}

/** Tests only: drop queued calls and local listeners. */
export function resetIpcForTests(): void {
  queue.splice(0);
  if (pollTimer !== null) clearTimeout(pollTimer);
  pollTimer = null;
  listeners.clear();
}
