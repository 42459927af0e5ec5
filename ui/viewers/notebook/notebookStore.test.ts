import { describe, expect, it } from "vitest";
import { NotebookStore, notebookReplies } from "./notebookStore";
import type { NotebookReply } from "./notebookStore";

/** The store the page fills from the worker's replies, each copied as a message is. */
function throughWorker(content: string): { store: NotebookStore; replies: NotebookReply[] } {
  const store = new NotebookStore();
  const replies: NotebookReply[] = [];
  notebookReplies(content, (reply, transfer) => {
    const copied = structuredClone(reply, { transfer });
    replies.push(copied);
    store.accept(copied);
  });
  return { store, replies };
}

const model = (store: NotebookStore) => ({
  status: store.status,
  message: store.message,
  language: store.language,
  kernel: store.kernel,
  count: store.count,
  fixed: [...store.fixed],
  lines: [...store.lines],
  weights: [...store.weights],
  cells: store.cells,
});

const png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

const notebooks: [string, string][] = [
  [
    "nbformat 4 with every kind of output",
    JSON.stringify(
      {
        metadata: { kernelspec: { display_name: "Python 3 (ipykernel)", language: "python", name: "python3" }, language_info: { name: "python", version: "3.11.4" } },
        nbformat: 4,
        nbformat_minor: 5,
        cells: [
          { cell_type: "markdown", id: "a1", metadata: {}, source: ["# Readings\n", "\n", "The mean $\\mu$ of *all* runs."] },
          {
            cell_type: "code",
            execution_count: 3,
            id: "b2",
            metadata: { tags: ["hide"] },
            source: ["import pandas as pd\n", "frame = pd.read_csv('runs.csv')\n", "frame.head()"],
            outputs: [
              { output_type: "stream", name: "stdout", text: ["loaded 3 rows\n", "\u001b[31mwarning\u001b[0m\n"] },
              { output_type: "execute_result", execution_count: 3, metadata: {}, data: { "text/html": ["<table>", "<tr><td>1</td></tr>", "</table>"], "text/plain": ["   a\n", "0  1"] } },
              { output_type: "display_data", metadata: {}, data: { "image/png": `${png}\n`, "text/plain": ["<Figure size 640x480 with 1 Axes>"] } },
              { output_type: "error", ename: "ValueError", evalue: "bad", traceback: ["\u001b[0;31mValueError\u001b[0m: bad", "line 2"] },
            ],
          },
          { cell_type: "raw", metadata: { format: "text/latex" }, source: "\\section{Raw}" },
        ],
      },
      null,
      1,
    ),
  ],
  // A notebook of the old format keeps its cells in worksheets: it has no list of cells.
  ["nbformat 3", JSON.stringify({ metadata: { name: "old" }, nbformat: 3, nbformat_minor: 0, worksheets: [{ cells: [{ cell_type: "code", input: "1 + 1", language: "python", outputs: [], prompt_number: 1 }] }] })],
  [
    "missing fields",
    JSON.stringify({
      cells: [
        { cell_type: "code" },
        { cell_type: "code", source: null, outputs: [null, {}, { output_type: "stream" }, { data: null }, { output_type: "error" }], execution_count: null },
        { source: ["untyped"] },
        { cell_type: "markdown" },
        { cell_type: "code", source: "x", outputs: "not a list", execution_count: 0 },
      ],
    }),
  ],
  [
    "a Markdown cell with an attachment",
    JSON.stringify({
      metadata: { language_info: { name: "julia" } },
      nbformat: 4,
      nbformat_minor: 4,
      cells: [{ cell_type: "markdown", metadata: {}, attachments: { "plot.png": { "image/png": png } }, source: ["![plot](attachment:plot.png)\n", "Caption"] }],
    }),
  ],
  [
    "CRLF line breaks, in the file and in the sources",
    JSON.stringify({ metadata: { kernelspec: { language: "r" } }, cells: [{ cell_type: "code", execution_count: 1, source: ["a <- 1\r\n", "print(a)\r\n"], outputs: [{ output_type: "stream", text: "[1] 1\r\n" }] }] }, null, 2).replace(
      /\n/g,
      "\r\n",
    ),
  ],
  ["not JSON", '{"cells": ['],
  ["null", "null"],
  ["a cell that is null", '{"cells":[{"cell_type":"code"},null]}'],
];

describe("the notebook handed over by the worker", () => {
  it.each(notebooks)("equals the notebook read on the page: %s", (_name, content) => {
    const { store } = throughWorker(content);
    expect(model(store)).toEqual(model(NotebookStore.whole(content)));
    expect(store.complete).toBe(true);
  });

  it("reads what the viewer shows, and knows a notebook it cannot show", () => {
    const [, full] = notebooks[0];
    const store = NotebookStore.whole(full);
    expect([store.language, store.kernel, store.count]).toEqual(["python", "Python 3 (ipykernel)", 3]);
    expect(store.cells[1]).toEqual({
      kind: "code",
      source: "import pandas as pd\nframe = pd.read_csv('runs.csv')\nframe.head()",
      count: "3",
      outputs: [
        { kind: "text", text: "loaded 3 rows\n\u001b[31mwarning\u001b[0m\n" },
        { kind: "html", html: "<table><tr><td>1</td></tr></table>" },
        { kind: "image", src: `data:image/png;base64,${png}` },
        { kind: "error", text: "ValueError: bad\nline 2" },
      ],
    });
    expect(store.cells[2]).toEqual({ kind: "raw", source: "\\section{Raw}", count: null, outputs: [] });
    const missing = NotebookStore.whole(notebooks[2][1]);
    expect(missing.cells.map((cell) => [cell.kind, cell.source, cell.count, cell.outputs.map((output) => output.kind)])).toEqual([
      ["code", "", null, []],
      ["code", "", null, ["none", "none", "none", "none", "error"]],
      ["raw", "untyped", null, []],
      ["markdown", "", null, []],
      ["code", "x", "0", []],
    ]);
    expect(NotebookStore.whole(notebooks[4][1]).cells[0].source).toBe("a <- 1\r\nprint(a)\r\n");
    expect([NotebookStore.whole(notebooks[1][1]).status, NotebookStore.whole(notebooks[1][1]).message]).toEqual(["broken", "The notebook has no list of cells"]);
    expect(NotebookStore.whole(notebooks[5][1]).status).toBe("failed");
    expect([NotebookStore.whole("null").status, NotebookStore.whole("null").message]).toEqual(["failed", null]);
  });

  it("hands a long notebook over in parts: the head with the leading cells, then the others in order", () => {
    const cells = Array.from({ length: 600 }, (_, index) => ({
      cell_type: "code",
      execution_count: index,
      source: `value_${index} = ${index}\n`,
      outputs: [{ output_type: "stream", text: `${"row of output text\n".repeat(40)}${index}\n` }],
    }));
    const content = JSON.stringify({ metadata: {}, cells });
    const { store, replies } = throughWorker(content);
    expect(replies[0].type).toBe("head");
    expect(replies.length).toBeGreaterThan(2);
    const handed = replies.map((reply) => (reply.type === "head" || reply.type === "cells" ? reply.cells.length : 0));
    expect(handed[0]).toBeLessThan(20);
    expect(handed.reduce((sum, count) => sum + count, 0)).toBe(600);
    expect(store.cells.map((cell) => cell.count)).toEqual(cells.map((_, index) => String(index)));
    expect(model(store)).toEqual(model(NotebookStore.whole(content)));
  });

  it("reads the rest on the page at once when asked, and takes nothing more from the worker", () => {
    const cells = Array.from({ length: 300 }, (_, index) => ({ cell_type: "raw", source: `${"text ".repeat(2000)}${index}` }));
    const content = JSON.stringify({ cells });
    const replies: NotebookReply[] = [];
    notebookReplies(content, (reply) => replies.push(reply));
    const store = new NotebookStore();
    store.accept(replies[0]);
    store.accept(replies[1]);
    expect(store.complete).toBe(false);
    expect(store.fillFrom(content)).toBe(true);
    expect(store.complete).toBe(true);
    for (const reply of replies.slice(2)) store.accept(reply);
    expect(model(store)).toEqual(model(NotebookStore.whole(content)));
    expect(store.fillFrom(content)).toBe(false);

    const loading = new NotebookStore();
    loading.fillFrom(content);
    for (const reply of replies) loading.accept(reply);
    expect(model(loading)).toEqual(model(NotebookStore.whole(content)));
  });
});
