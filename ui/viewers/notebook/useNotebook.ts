import { useEffect, useMemo, useState } from "react";
import { usePrinting } from "../../lib/printing";
import { textPartEnd } from "../shared/textParts";
import { NotebookStore } from "./notebookStore";
import type { NotebookReply, NotebookRequest } from "./notebookStore";
import { startNotebookWorker } from "./notebookWorker";

// A text this short is read on the page in a few milliseconds, sooner than a worker starts.
export const WORKER_TEXT = 256 * 1024;
// The text's parts go to the worker as many in a task as fit in a few milliseconds.
const POST_TASK_MS = 8;


/**
 * The model of a notebook's text. A large text is read in a worker, which hands the cells over
 * in parts, so no task of the page's is long; a short one, or one in a page without workers, is
 * read on the page at once. A new text starts a new model: nothing of the old one's comes into
 * it. For a printout, whatever has not come yet is read on the page at once. The worker ends once
 * it has handed everything over, and when the view goes.
 */
export function useNotebookStore(content: string): NotebookStore {
  const inWorker = content.length > WORKER_TEXT && typeof Worker !== "undefined";
  const store = useMemo(() => (inWorker ? new NotebookStore() : NotebookStore.whole(content)), [inWorker, content]);
  const printing = usePrinting();
  if (printing) store.fillFrom(content);
  // Only a new status renders the viewer again (the cells that come meanwhile reach the drawing
  // through the store), in a task of its own and with its effects after it has painted: a store
  // read through useSyncExternalStore would render at once, in the task that took the reply in.
  const [, setChanges] = useState(0);
  const status = store.status;
  useEffect(() => {
    let shown = status;
    const check = () => {
      if (store.status === shown) return;
      shown = store.status;
      setChanges((changes) => changes + 1);
    };
    check();
    return store.subscribe(check);
  }, [store, status]);

  useEffect(() => {
    if (!inWorker || store.complete) return;
    let live = true;
    let worker: Worker | null = null;
    let timer: number | undefined;
    const end = () => {
      window.clearTimeout(timer);
      worker?.terminate();
      worker = null;
    };
    // Without a worker the page reads the text itself, in a task of its own.
    const onPage = () => {
      end();
      timer = window.setTimeout(() => {
        if (live && store.fillFrom(content)) store.notify();
      }, 0);
    };
    const stop = () => {
      live = false;
      end();
    };
    let made: Worker;
    try {
      made = startNotebookWorker();
    } catch {
      onPage();
      return stop;
    }
    worker = made;
    made.onmessage = (event: MessageEvent<NotebookReply>) => {
      if (!live) return;
      store.accept(event.data);
      if (store.complete) end();
    };
    made.onerror = (event) => {
      event.preventDefault();
      if (live) onPage();
    };
    let offset = 0;
    const post = () => {
      const began = performance.now();
      while (live && worker === made && offset < content.length && performance.now() - began < POST_TASK_MS) {
        const next = textPartEnd(content, offset);
        made.postMessage({ part: content.slice(offset, next), last: next === content.length } satisfies NotebookRequest);
        offset = next;
      }
      if (live && worker === made && offset < content.length) timer = window.setTimeout(post, 0);
    };
    post();
    return stop;
  }, [inWorker, store, content]);
  return store;
}
