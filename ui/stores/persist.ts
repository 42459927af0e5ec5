// Synchronous persistence of a zustand store in local storage: the record
// `{state, version}` is written whole after every change, and loaded when the
// store is created, before anything renders. Each store supplies its own rules
// for reading a stored record.

import type { StateCreator, StoreApi } from "zustand";
import { isPlainObject } from "./storedValues";

export interface LoadedRecord<S> {
  state: Partial<S>;
  /** Write the record back at once (a converted record). */
  write: boolean;
}

export interface PersistOptions<S> {
  /** Storage key, worked out once when the store is created. */
  key: string;
  version: number;
  /** The `state` member of the stored record, members in stored order. */
  select: (state: S) => Record<string, unknown>;
  /** Reads the stored text; null leaves the initial state. */
  load: (raw: string) => LoadedRecord<S> | null;
  /** How a loaded state is laid over the current one. */
  merge: (current: S, loaded: Partial<S>) => S;
  /** Follow what other windows write under the same key. */
  followOtherWindows?: boolean;
}

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readStored(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function loadRecord<S>(options: PersistOptions<S>, raw: string | null): LoadedRecord<S> | null {
  if (raw === null) return null;
  try {
    return options.load(raw);
  } catch {
    // An odd record that the conversion cannot handle leaves the initial state.
    return null;
  }
}

export function parseRecord(raw: string): { state: Record<string, unknown>; version: unknown } | null {
  let record: unknown;
  try {
    record = JSON.parse(raw);
  } catch {
    return null;
  }
  if (!isPlainObject(record) || !isPlainObject(record.state)) return null;
  return { state: record.state, version: record.version };
}

export function persistSync<S extends object>(
  initializer: StateCreator<S, [], []>,
  options: PersistOptions<S>,
): StateCreator<S, [], []> {
  return (_set, get, api: StoreApi<S>) => {
    const baseSetState = api.setState as (partial: unknown, replace?: boolean) => void;
    // The stored text as this window last read or wrote it.
    let lastText: string | null = readStored(options.key);

    const writeState = (state: S) => {
      const text = JSON.stringify({ state: options.select(state), version: options.version });
      const target = storage();
      if (!target) throw new Error("localStorage is not available");
      target.setItem(options.key, text);
      lastText = text;
    };

    // Takes over what another window wrote since this one last looked.
    const takeOver = (text: string | null) => {
      if (text === null || text === lastText) return;
      lastText = text;
      const other = loadRecord(options, text);
      if (!other) return;
      try {
        baseSetState(options.merge(api.getState(), other.state), true);
      } catch {
        // An odd record from another window is not taken over.
      }
    };

    const setState = ((partial: unknown, replace?: boolean) => {
      if (options.followOtherWindows) takeOver(readStored(options.key));
      baseSetState(partial, replace);
      writeState(api.getState());
    }) as typeof api.setState;
    api.setState = setState;

    const initial = initializer(setState, get, api);
    const loaded = loadRecord(options, lastText);
    let state = initial;
    let merged = false;
    try {
      if (loaded) state = options.merge(initial, loaded.state);
      merged = loaded !== null;
    } catch {
      // Whatever the record holds, the page starts; the stored text stays.
    }
    if (merged && loaded?.write) {
      try {
        writeState(state);
      } catch {
        // Start-up goes on with the converted state in memory.
      }
    }

    if (options.followOtherWindows && typeof window !== "undefined") {
      window.addEventListener("storage", (event: StorageEvent) => {
        if (event.key === options.key) takeOver(event.newValue);
      });
    }
    return state;
  };
}
