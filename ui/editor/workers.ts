// The editor's workers, built from the bundled package and served from the
// page's own assets like every other chunk; nothing is fetched from elsewhere.
import EditorWorker from "monaco-editor/esm/vs/editor/editor.worker?worker";
import JsonWorker from "monaco-editor/esm/vs/language/json/json.worker?worker";
import CssWorker from "monaco-editor/esm/vs/language/css/css.worker?worker";
import HtmlWorker from "monaco-editor/esm/vs/language/html/html.worker?worker";
import TsWorker from "monaco-editor/esm/vs/language/typescript/ts.worker?worker";

// A plain editor worker started ahead of need, and whether one handed to the editor still runs.
let spare: Worker | null = null;
let plainRunning = false;

function plainWorker(): Worker {
  const worker = spare ?? new EditorWorker();
  spare = null;
  plainRunning = true;
  const terminate = worker.terminate.bind(worker);
  worker.terminate = () => {
    plainRunning = false;
    terminate();
  };
  return worker;
}

/**
 * Starts the plain editor worker (the one that compares texts) before the editor asks for it, so
 * its script is loaded and compiled by then. Nothing is started while the editor has one running.
 */
export function prestartEditorWorker(): void {
  if (!spare && !plainRunning) spare = new EditorWorker();
}

/** Ends the worker started ahead when the editor has not taken it (the comparison was not made). */
export function releaseSpareEditorWorker(): void {
  spare?.terminate();
  spare = null;
}

/** The worker for an editor language label; the plain editor worker for all others. */
export function workerFor(label: string): Worker {
  switch (label) {
    case "json":
      return new JsonWorker();
    case "css":
    case "scss":
    case "less":
      return new CssWorker();
    case "html":
    case "handlebars":
    case "razor":
      return new HtmlWorker();
    case "typescript":
    case "javascript":
      return new TsWorker();
    default:
      return plainWorker();
  }
}

self.MonacoEnvironment = { getWorker: (_workerId: string, label: string) => workerFor(label) };
