// A notebook's model as the page holds it, filled from the replies of the notebook worker (or of
// the same work done on the page): the head with every cell's estimate first, together with the
// leading cells, then the other cells in order, in parts.
import { buildNotebook, cellEstimate, cellSize } from "./NotebookModel";
import type { CellModel } from "./NotebookModel";

/** A part of the file's text; the notebook is read once its `last` part has come. */
export interface NotebookRequest {
  part: string;
  last: boolean;
}

export type NotebookReply =
  | { type: "failed"; message: string | null }
  | { type: "broken"; message: string }
  | {
      type: "head";
      language: string;
      kernel: string;
      count: number;
      /** Per cell, the parts of its estimated height and its weight (see `cellEstimate`). */
      fixed: Float64Array;
      lines: Float64Array;
      weights: Float64Array;
      cells: CellModel[];
    }
  /** The cells after those already sent, in order. */
  | { type: "cells"; cells: CellModel[] };

// The head carries the cells that fill a first screen; the later parts are each one short task
// for the page to take in.
const HEAD_WEIGHT = 8_000;
const PART_CHARS = 256 * 1024;

/** Reads a notebook's text and replies with its model: the head, then the other cells in parts. */
export function notebookReplies(content: string, reply: (message: NotebookReply, transfer: Transferable[]) => void): void {
  const built = buildNotebook(content);
  if (built.status !== "ready") {
    reply(built.status === "failed" ? { type: "failed", message: built.message } : { type: "broken", message: built.message }, []);
    return;
  }
  const { cells, language, kernel } = built.notebook;
  const fixed = new Float64Array(cells.length);
  const lines = new Float64Array(cells.length);
  const weights = new Float64Array(cells.length);
  cells.forEach((cell, index) => {
    const estimate = cellEstimate(cell);
    fixed[index] = estimate.fixed;
    lines[index] = estimate.lines;
    weights[index] = estimate.weight;
  });
  let end = 0;
  let weight = 0;
  while (end < cells.length && (end === 0 || weight < HEAD_WEIGHT)) weight += weights[end++];
  reply({ type: "head", language, kernel, count: cells.length, fixed, lines, weights, cells: cells.slice(0, end) }, [fixed.buffer, lines.buffer, weights.buffer]);
  while (end < cells.length) {
    const start = end;
    let size = 0;
    while (end < cells.length && (end === start || size < PART_CHARS)) size += cellSize(cells[end++]);
    reply({ type: "cells", cells: cells.slice(start, end) }, []);
  }
}

let stores = 0;

export class NotebookStore {
  /** Tells one notebook's views from the next one's. */
  readonly id = ++stores;
  status: "loading" | "ready" | "failed" | "broken" = "loading";
  message: string | null = null;
  language = "";
  kernel = "";
  /** The notebook's number of cells; `cells` holds those received so far, from the first on. */
  count = 0;
  fixed: Float64Array = new Float64Array(0);
  lines: Float64Array = new Float64Array(0);
  weights: Float64Array = new Float64Array(0);
  readonly cells: CellModel[] = [];
  private readonly listeners = new Set<() => void>();

  /** Read on the page at once, rather than handed over by the worker. */
  readOnPage = false;

  /** The notebook of a text, read on the page at once. */
  static whole(content: string): NotebookStore {
    const store = new NotebookStore();
    store.readOnPage = true;
    notebookReplies(content, (reply) => store.take(reply));
    return store;
  }

  /** Nothing more is to come. */
  get complete(): boolean {
    return this.status !== "loading" && this.cells.length === this.count;
  }

  /** Takes a reply in and tells the listeners. */
  accept(reply: NotebookReply): void {
    if (this.take(reply)) this.notify();
  }

  /**
   * Reads on the page whatever has not come yet, at once (a printout holds every cell, the page
   * cannot wait for the worker then). Answers whether anything came; the caller tells the
   * listeners when it may.
   */
  fillFrom(content: string): boolean {
    if (this.complete) return false;
    const whole = NotebookStore.whole(content);
    if (this.status === "loading") {
      this.status = whole.status;
      this.message = whole.message;
      this.setHead(whole);
    }
    for (let index = this.cells.length; index < whole.cells.length; index += 1) this.cells.push(whole.cells[index]);
    return true;
  }

  notify(): void {
    for (const listener of [...this.listeners]) listener();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private setHead(head: Pick<NotebookStore, "language" | "kernel" | "count" | "fixed" | "lines" | "weights">): void {
    this.language = head.language;
    this.kernel = head.kernel;
    this.count = head.count;
    this.fixed = head.fixed;
    this.lines = head.lines;
    this.weights = head.weights;
  }

  private take(reply: NotebookReply): boolean {
    if (this.complete) return false;
    switch (reply.type) {
      case "failed":
      case "broken":
        this.status = reply.type;
        this.message = reply.message;
        return true;
      case "head":
        if (this.status !== "loading") return false;
        this.status = "ready";
        this.setHead(reply);
        this.cells.push(...reply.cells);
        return true;
      case "cells":
        if (this.status !== "ready") return false;
        for (const cell of reply.cells) if (this.cells.length < this.count) this.cells.push(cell);
        return true;
    }
  }
}
