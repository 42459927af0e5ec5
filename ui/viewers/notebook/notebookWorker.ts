import NotebookWorker from "./notebook.worker?worker";

export function startNotebookWorker(): Worker {
  return new NotebookWorker();
}
