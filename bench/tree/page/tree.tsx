// A tree of 20,000 visible entries and a collapsed folder of 5,000 files. Each
// filter run types one keystroke, each expansion run opens the big folder; both
// report the time until the next painted frame.
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import "./tree.css";
import "../../../ui/i18n";
import type { FileNode } from "../../../ui/lib/types";
import { useWorkspaceStore } from "../../../ui/stores/workspaceStore";
import { FileTree } from "../../../ui/workspace/tree/FileTree";

declare global {
  interface Window {
    runBench: (pattern: string) => Promise<{ ms: number; rows: number }>;
    runExpand: () => Promise<{ ms: number; rows: number }>;
    benchError?: string;
  }
}

const FOLDERS = 200;
const FILES = 99;
const BIG_FILES = 5000;
const BIG = "/bench/big";

const fileNode = (dir: string, name: string, ext: string): FileNode => ({
  name,
  path: `${dir}/${name}`,
  isDirectory: false,
  isArchive: false,
  isHidden: false,
  children: null,
  extension: ext,
});
const folderNode = (path: string, children: FileNode[]): FileNode => ({
  name: path.slice(path.lastIndexOf("/") + 1),
  path,
  isDirectory: true,
  isArchive: false,
  isHidden: false,
  children,
  extension: null,
});

const expanded = new Set<string>();
const bigFiles: FileNode[] = [];
for (let i = 0; i < BIG_FILES; i++) bigFiles.push(fileNode(BIG, `entry-${i}.txt`, "txt"));
// The big folder comes first so that its row is on screen.
const children: FileNode[] = [folderNode(BIG, bigFiles)];
for (let f = 0; f < FOLDERS; f++) {
  const path = `/bench/folder-${f}`;
  expanded.add(path);
  const files: FileNode[] = [];
  for (let i = 0; i < FILES; i++) {
    const ext = i % 3 === 0 ? "md" : i % 3 === 1 ? "ts" : "json";
    files.push(fileNode(path, `file-${f}-${i}.${ext}`, ext));
  }
  children.push(folderNode(path, files));
}
useWorkspaceStore.setState({
  selectedFolder: "/bench",
  folderTree: folderNode("/bench", children),
  expandedFolders: expanded,
});

const root = createRoot(document.getElementById("root")!);
let filter = "";
const draw = () => root.render(<FileTree filterText={filter} />);
flushSync(draw);

const afterPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// Entries the tree shows: the tree says so when it draws only part of them.
const shownRows = () => {
  const tree = document.querySelector<HTMLElement>("[role=tree]");
  const count = tree?.dataset.rows;
  return count !== undefined ? Number(count) : document.querySelectorAll("[data-path]").length;
};

const setExpanded = (open: boolean) => {
  const next = new Set(useWorkspaceStore.getState().expandedFolders);
  if (open) next.add(BIG);
  else next.delete(BIG);
  flushSync(() => useWorkspaceStore.setState({ expandedFolders: next }));
};

window.runBench = async (pattern: string) => {
  setExpanded(false);
  filter = "";
  flushSync(draw);
  await afterPaint();
  const start = performance.now();
  filter = pattern;
  flushSync(draw);
  await afterPaint();
  return { ms: performance.now() - start, rows: shownRows() };
};

window.runExpand = async () => {
  filter = "";
  flushSync(draw);
  setExpanded(false);
  document.getElementById("root")!.scrollTop = 0;
  await afterPaint();
  const row = document.querySelector<HTMLElement>(`[data-path="${BIG}"]`);
  if (!row) throw new Error("the big folder's row is not drawn");
  const start = performance.now();
  flushSync(() => row.click());
  await afterPaint();
  const ms = performance.now() - start;
  if (!useWorkspaceStore.getState().expandedFolders.has(BIG)) throw new Error("the click did not open the folder");
  return { ms, rows: shownRows() };
};
