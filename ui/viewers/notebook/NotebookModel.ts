import { dataUrlByteSize, PICTURE_LIMIT_BYTES, svgWithoutDoctype } from "../../lib/dataUrl";

export type NotebookText = string | string[] | undefined | null;

export interface NotebookOutput {
  output_type?: string;
  ename?: string;
  evalue?: string;
  traceback?: string[];
  text?: NotebookText;
  data?: Record<string, NotebookText>;
}

export interface NotebookCell {
  cell_type?: string;
  source?: NotebookText;
  execution_count?: number | null;
  outputs?: NotebookOutput[];
}

export interface Notebook {
  metadata?: {
    language_info?: { name?: string };
    kernelspec?: { language?: string; display_name?: string };
  };
  cells: NotebookCell[];
}

export type ParsedNotebook = { ok: true; notebook: Notebook } | { ok: false; message: string | null };

/** Parses the file's text. Not JSON, or an empty value (null, false, 0, ""), is a parse failure. */
export function parseNotebook(content: string): ParsedNotebook {
  let value: unknown;
  try {
    // Editors on some systems save the file with a byte-order mark, which JSON does not allow.
    value = JSON.parse(content.charCodeAt(0) === 0xfeff ? content.slice(1) : content);
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  if (!value) return { ok: false, message: null };
  const { cells } = value as { cells?: unknown };
  // Anything else that is not a notebook cannot be shown; the viewer's error panel takes over.
  if (!Array.isArray(cells)) throw new Error("The notebook has no list of cells");
  cells.forEach((cell, index) => {
    if (typeof cell !== "object" || cell === null) throw new Error(`Cell ${index} of the notebook is not an object`);
  });
  return { ok: true, notebook: value as Notebook };
}

/** Notebook texts are a text or a list of texts joined with nothing between them. */
export function joinText(value: NotebookText | unknown): string {
  if (typeof value === "string") return value;
  if (Array.isArray(value)) return value.map((part) => (typeof part === "string" ? part : "")).join("");
  return "";
}

export function notebookLanguage(notebook: Notebook): string {
  return notebook.metadata?.language_info?.name || notebook.metadata?.kernelspec?.language || "python";
}

export function kernelName(notebook: Notebook): string {
  return notebook.metadata?.kernelspec?.display_name || notebookLanguage(notebook);
}

export type CellKind = "markdown" | "code" | "raw";

export function cellKind(cell: NotebookCell): CellKind {
  return cell.cell_type === "markdown" || cell.cell_type === "code" ? cell.cell_type : "raw";
}

// Terminal colour and style sequences: ESC, "[", digits and semicolons, "m".
// eslint-disable-next-line no-control-regex
const TERMINAL_SEQUENCE = /\u001b\[[0-9;]*m/g;

export function stripTerminalSequences(text: string): string {
  return text.replace(TERMINAL_SEQUENCE, "");
}

export type OutputView =
  | { kind: "error"; text: string }
  | { kind: "image"; src: string }
  | { kind: "tooLarge"; size: number }
  | { kind: "html"; html: string }
  | { kind: "text"; text: string }
  | { kind: "none" };

/** Which rule shows an output, and the stored text it shows, without joining anything. */
export function outputKind(output: NotebookOutput): { kind: Exclude<OutputView["kind"], "tooLarge">; text?: NotebookText } {
  if (output.output_type === "error") return { kind: "error" };
  const data = output.data ?? {};
  if (data["image/png"] !== undefined || data["image/jpeg"] !== undefined) return { kind: "image" };
  if (data["text/html"] !== undefined) return { kind: "html" };
  if (data["image/svg+xml"] !== undefined) return { kind: "image" };
  if (joinText(output.text) !== "") return { kind: "text", text: output.text };
  if (joinText(data["text/plain"]) !== "") return { kind: "text", text: data["text/plain"] };
  return { kind: "none" };
}

/**
 * A picture output, unless it is too large to show. A drawing goes to the engine without its
 * document type declaration (its entities could grow without bound); one that cannot be made so
 * shows as a broken picture.
 */
function imageView(data: Record<string, NotebookText>): OutputView {
  let src: string;
  let size: number;
  if (data["image/png"] !== undefined || data["image/jpeg"] !== undefined) {
    const type = data["image/png"] !== undefined ? "png" : "jpeg";
    src = `data:image/${type};base64,${joinText(data[`image/${type}`]).trim()}`;
    size = dataUrlByteSize(src);
  } else {
    const svg = joinText(data["image/svg+xml"]);
    const safe = svgWithoutDoctype(svg);
    src = `data:image/svg+xml;charset=utf-8,${safe === null ? "" : encodeURIComponent(safe)}`;
    size = svg.length;
  }
  return size > PICTURE_LIMIT_BYTES ? { kind: "tooLarge", size } : { kind: "image", src };
}

/** How one stored output is shown: the first rule that applies wins. */
export function outputView(output: NotebookOutput): OutputView {
  const { kind, text } = outputKind(output);
  const data = output.data ?? {};
  switch (kind) {
    case "error": {
      const traceback = Array.isArray(output.traceback) ? output.traceback.map((line) => stripTerminalSequences(String(line))).join("\n") : "";
      return { kind: "error", text: traceback !== "" ? traceback : `${output.ename ?? ""}: ${output.evalue ?? ""}` };
    }
    case "image":
      return imageView(data);
    case "html":
      return { kind: "html", html: joinText(data["text/html"]) };
    case "text":
      return { kind: "text", text: joinText(text) };
    case "none":
      return { kind: "none" };
  }
}

/** A cell as the viewer draws it: its texts joined, its outputs chosen. */
export interface CellModel {
  kind: CellKind;
  source: string;
  /** The execution count as the strip shows it; null when the cell never ran or is no code cell. */
  count: string | null;
  /** A code cell's outputs in order; none for other cells. */
  outputs: OutputView[];
}

/** What a cell's height before it is drawn is made of: `fixed` pixels and `lines` lines of text. */
export interface CellEstimate {
  fixed: number;
  lines: number;
  /** The work its drawing stands for, in characters of text it lays out. */
  weight: number;
}

const STRIP = 26;
const BODY_PADDING = 24;
const OUTPUT_PADDING = 16;

/** Lines a text takes, a line longer than `perLine` characters counted as it wraps. */
function lineCount(text: string, perLine: number): number {
  let lines = 1;
  let column = 0;
  for (let at = 0; at < text.length; at += 1) {
    if (text.charCodeAt(at) === 10) {
      lines += 1;
      column = 0;
    } else if (++column > perLine) {
      lines += 1;
      column = 0;
    }
  }
  return lines;
}

export function cellModel(cell: NotebookCell): CellModel {
  const kind = cellKind(cell);
  const source = joinText(cell.source);
  if (kind !== "code") return { kind, source, count: null, outputs: [] };
  const count = cell.execution_count;
  const outputs = Array.isArray(cell.outputs) ? cell.outputs.map((output) => outputView(output ?? {})) : [];
  return { kind, source, count: count !== null && count !== undefined ? String(count) : null, outputs };
}

/**
 * A cell's height before it is drawn, from its text: close enough that drawing it seldom moves
 * what is in view, and the scroll bar is about right from the start.
 */
export function cellEstimate(cell: CellModel): CellEstimate {
  if (cell.kind !== "code") return { fixed: STRIP + BODY_PADDING, lines: lineCount(cell.source, 90), weight: 200 + cell.source.length };
  let fixed = STRIP + BODY_PADDING;
  let lines = lineCount(cell.source, Infinity);
  let weight = 200 + cell.source.length;
  for (const output of cell.outputs) {
    if (output.kind === "none") continue;
    fixed += OUTPUT_PADDING;
    if (output.kind === "image") fixed += 240;
    else if (output.kind === "html") fixed += 150;
    else if (output.kind === "tooLarge") fixed += 40;
    else lines += lineCount(output.text, Infinity);
    weight += output.kind === "text" ? output.text.length : 500;
  }
  return { fixed, lines, weight };
}

/** The height in pixels a cell's estimate gives at a font size. */
export function estimatedHeight(fixed: number, lines: number, fontSize: number): number {
  return Math.round(fixed + lines * fontSize * 1.6);
}

/** Characters a cell's model holds: what it costs to hand over. */
export function cellSize(cell: CellModel): number {
  let size = cell.source.length;
  for (const output of cell.outputs) {
    if (output.kind === "image") size += output.src.length;
    else if (output.kind === "html") size += output.html.length;
    else if (output.kind === "error" || output.kind === "text") size += output.text.length;
  }
  return size;
}

/** A notebook as the viewer draws it. */
export interface NotebookModel {
  language: string;
  kernel: string;
  cells: CellModel[];
}

export type BuiltNotebook =
  | { status: "ready"; notebook: NotebookModel }
  | { status: "failed"; message: string | null }
  /** Parsed, but no notebook: the viewer cannot draw it. */
  | { status: "broken"; message: string };

/** Parses the file's text and makes every cell's model. */
export function buildNotebook(content: string): BuiltNotebook {
  let parsed: ParsedNotebook;
  try {
    parsed = parseNotebook(content);
  } catch (error) {
    return { status: "broken", message: error instanceof Error ? error.message : String(error) };
  }
  if (!parsed.ok) return { status: "failed", message: parsed.message };
  const { notebook } = parsed;
  return { status: "ready", notebook: { language: notebookLanguage(notebook), kernel: kernelName(notebook), cells: notebook.cells.map(cellModel) } };
}

/** A cell's text as a copy of the notebook holds it: its source, then the text of its outputs. */
export function cellText(cell: CellModel): string {
  const parts = [cell.source];
  for (const view of cell.outputs) if (view.kind === "text" || view.kind === "error") parts.push(view.text);
  return parts.filter((part) => part !== "").join("\n\n");
}
