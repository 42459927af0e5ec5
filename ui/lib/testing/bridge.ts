// Test helpers: a stand-in for the shell's injected bridge and command
// channel, so page code can be tested without the shell.

import { vi } from "vitest";
import type { ZuntaBridge } from "../window";
import { resetWindowLabelForTests } from "../window";
import { resetIpcForTests } from "../ipc";

export interface RecordedCall {
  cmd: string;
  args: unknown;
  headers: Record<string, string>;
}

/** A handler returns the reply value, or throws a string to answer with an error. */
export type CommandHandler = (args: unknown) => unknown;

export interface FakeChannel {
  calls: RecordedCall[];
  bridge: ZuntaBridge;
  /** Sends an event to the page as the shell does. */
  emit(name: string, payload: unknown): void;
  handle(cmd: string, handler: CommandHandler): void;
}

function decodeBody(body: unknown): unknown {
  if (typeof body === "string") return JSON.parse(body);
  if (body instanceof ArrayBuffer) return new Uint8Array(body);
  return body;
}

/**
 * Installs `window.__ZUNTA__` with the given label and a fetch that answers
 * `ipc://localhost/` requests from the handlers (unknown commands: null).
 */
export function installFakeChannel(label = "main", handlers: Record<string, CommandHandler> = {}): FakeChannel {
  resetIpcForTests();
  resetWindowLabelForTests();
  const table = new Map(Object.entries(handlers));
  const calls: RecordedCall[] = [];
  const bridge: ZuntaBridge = {
    label,
    pending: [],
    onEvent: null,
    dispatch(name, payload) {
      if (typeof bridge.onEvent === "function") bridge.onEvent(name, payload);
      else bridge.pending!.push([name, payload]);
    },
  };
  window.__ZUNTA__ = bridge;
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      const prefix = "ipc://localhost/";
      if (!url.startsWith(prefix)) throw new TypeError(`unexpected request ${url}`);
      const cmd = decodeURIComponent(url.slice(prefix.length));
      const args = decodeBody(init.body);
      calls.push({ cmd, args, headers: { ...(init.headers as Record<string, string>) } });
      const handler = table.get(cmd);
      try {
        const value = handler ? handler(args) : null;
        return new Response(JSON.stringify(value ?? null), { status: 200 });
      } catch (error) {
        return new Response(JSON.stringify(String(error)), { status: 400 });
      }
    }),
  );
  return {
    calls,
    bridge,
    emit: (name, payload) => bridge.dispatch(name, payload),
    handle: (cmd, handler) => table.set(cmd, handler),
  };
}

export function removeFakeChannel(): void {
  resetIpcForTests();
  resetWindowLabelForTests();
  delete window.__ZUNTA__;
  vi.unstubAllGlobals();
}

/** Lets queued promise callbacks and fetch replies run. */
export async function settle(rounds = 5): Promise<void> {
  for (let i = 0; i < rounds; i++) await new Promise((resolve) => setTimeout(resolve, 0));
}
