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
    value = JSON.parse(content);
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
  | { kind: "html"; html: string }
  | { kind: "text"; text: string }
  | { kind: "none" };

/** Which rule shows an output, and the stored text it shows, without joining anything. */
export function outputKind(output: NotebookOutput): { kind: OutputView["kind"]; text?: NotebookText } {
  if (output.output_type === "error") return { kind: "error" };
  const data = output.data ?? {};
  if (data["image/png"] !== undefined || data["image/jpeg"] !== undefined) return { kind: "image" };
  if (data["text/html"] !== undefined) return { kind: "html" };
  if (joinText(output.text) !== "") return { kind: "text", text: output.text };
  if (joinText(data["text/plain"]) !== "") return { kind: "text", text: data["text/plain"] };
  return { kind: "none" };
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
      return data["image/png"] !== undefined
        ? { kind: "image", src: `data:image/png;base64,${joinText(data["image/png"]).trim()}` }
        : { kind: "image", src: `data:image/jpeg;base64,${joinText(data["image/jpeg"]).trim()}` };
    case "html":
      return { kind: "html", html: joinText(data["text/html"]) };
    case "text":
      return { kind: "text", text: joinText(text) };
    case "none":
      return { kind: "none" };
  }
}
