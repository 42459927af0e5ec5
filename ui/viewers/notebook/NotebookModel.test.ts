import { describe, expect, it } from "vitest";
import { cellKind, joinText, kernelName, notebookLanguage, outputView, parseNotebook } from "./NotebookModel";
import type { Notebook, NotebookOutput } from "./NotebookModel";

describe("parsing", () => {
  it.each([
    ["not JSON", "{cells:", true],
    ["null", "null", false],
    ["false", "false", false],
    ["zero", "0", false],
    ["an empty text", '""', false],
  ])("%s is a parse failure", (_name, text, hasMessage) => {
    const parsed = parseNotebook(text);
    expect(parsed.ok).toBe(false);
    if (!parsed.ok) expect(parsed.message !== null).toBe(hasMessage);
  });

  it("reads a notebook saved with a byte-order mark and CRLF line ends", () => {
    const text = '\uFEFF{\r\n "cells": [\r\n  {"cell_type": "markdown", "source": ["# Title\\r\\n"]}\r\n ],\r\n "nbformat": 4\r\n}\r\n';
    const parsed = parseNotebook(text);
    expect(parsed.ok).toBe(true);
    if (parsed.ok) expect(parsed.notebook.cells).toHaveLength(1);
  });

  it.each([
    ["no list of cells", '{"metadata":{}}', /no list of cells/],
    ["a null cell", '{"cells":[{"cell_type":"code"},null]}', /Cell 1/],
  ])("%s cannot be shown and throws a clear error", (_name, text, message) => {
    expect(() => parseNotebook(text)).toThrow(message);
  });
});

describe("notebook language and kernel name", () => {
  it.each([
    ["no metadata", {}, "python", "python"],
    ["language_info first", { language_info: { name: "julia" }, kernelspec: { language: "r" } }, "julia", "julia"],
    ["kernelspec language next", { kernelspec: { language: "r" } }, "r", "r"],
    ["display name for the kernel", { language_info: { name: "python" }, kernelspec: { display_name: "Python 3 (ipykernel)" } }, "python", "Python 3 (ipykernel)"],
  ])("%s", (_name, metadata, language, kernel) => {
    const notebook = { metadata, cells: [] } as Notebook;
    expect(notebookLanguage(notebook)).toBe(language);
    expect(kernelName(notebook)).toBe(kernel);
  });
});

describe("cells", () => {
  it("joins a list of source lines with nothing between them", () => {
    expect(joinText(["a = 1\n", "b = 2"])).toBe("a = 1\nb = 2");
    expect(joinText(undefined)).toBe("");
  });

  it.each([
    ["markdown", "markdown"],
    ["code", "code"],
    ["raw", "raw"],
    ["heading", "raw"],
    [undefined, "raw"],
  ])("cell type %s shows as %s", (type, kind) => {
    expect(cellKind({ cell_type: type })).toBe(kind);
  });
});

describe("outputs", () => {
  const cases: [string, NotebookOutput, ReturnType<typeof outputView>][] = [
    [
      "an error's traceback loses its terminal sequences",
      { output_type: "error", ename: "ValueError", evalue: "bad", traceback: ["\u001b[0;31mValueError\u001b[0m: bad", "\u001b[1;32mline 2\u001b[0m"] },
      { kind: "error", text: "ValueError: bad\nline 2" },
    ],
    ["an error without traceback", { output_type: "error", ename: "KeyError", evalue: "'x'", traceback: [] }, { kind: "error", text: "KeyError: 'x'" }],
    ["an image wins over its plain text", { output_type: "display_data", data: { "image/png": " iVBORw0K\n", "text/plain": "<Figure>" } }, { kind: "image", src: "data:image/png;base64,iVBORw0K" }],
    ["a JPEG", { output_type: "display_data", data: { "image/jpeg": ["/9j/", "4AAQ"] } }, { kind: "image", src: "data:image/jpeg;base64,/9j/4AAQ" }],
    ["HTML wins over plain text", { output_type: "execute_result", data: { "text/html": ["<b>", "hi</b>"], "text/plain": "hi" } }, { kind: "html", html: "<b>hi</b>" }],
    ["stream text keeps its terminal sequences", { output_type: "stream", text: ["\u001b[31mred\u001b[0m\n", "done"] }, { kind: "text", text: "\u001b[31mred\u001b[0m\ndone" }],
    ["empty text falls back to text/plain", { output_type: "execute_result", text: "", data: { "text/plain": "42" } }, { kind: "text", text: "42" }],
    ["nothing to show", { output_type: "display_data", data: {} }, { kind: "none" }],
    [
      "a drawing, its document type declaration blanked",
      { output_type: "display_data", data: { "image/svg+xml": ['<!DOCTYPE svg [<!ENTITY a "b">]>', "<svg>&a;</svg>"], "text/plain": "<Figure>" } },
      { kind: "image", src: `data:image/svg+xml;charset=utf-8,${encodeURIComponent(`${" ".repeat(32)}<svg>&a;</svg>`)}` },
    ],
    ["a drawing whose declaration never ends shows broken", { output_type: "display_data", data: { "image/svg+xml": "<!DOCTYPE svg [<!ENTITY a" } }, { kind: "image", src: "data:image/svg+xml;charset=utf-8," }],
    ["HTML still wins over a drawing", { output_type: "display_data", data: { "text/html": "<b>x</b>", "image/svg+xml": "<svg/>" } }, { kind: "html", html: "<b>x</b>" }],
    ["a picture past the limit is not inlined", { output_type: "display_data", data: { "image/png": "A".repeat(72 * 1024 * 1024) } }, { kind: "tooLarge", size: 54 * 1024 * 1024 }],
  ];
  it.each(cases)("%s", (_name, output, expected) => {
    expect(outputView(output)).toEqual(expected);
  });
});
