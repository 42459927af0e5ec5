// A tree of 20,000 visible entries; each run types one filter keystroke and
// reports the time until the next painted frame.
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../../ui/styles.css";
import "../../../ui/i18n";
import type { FileNode } from "../../../ui/lib/types";
import { useWorkspaceStore } from "../../../ui/stores/workspaceStore";
import { FileTree } from "../../../ui/workspace/tree/FileTree";

declare global {
  interface Window {
    runBench: (pattern: string) => Promise<{ ms: number; rows: number }>;
    benchError?: string;
  }
}

const FOLDERS = 200;
const FILES = 99;
const expanded = new Set<string>();
const children: FileNode[] = [];
for (let f = 0; f < FOLDERS; f++) {
  const path = `/bench/folder-${f}`;
  expanded.add(path);
  const files: FileNode[] = [];
  for (let i = 0; i < FILES; i++) {
    const ext = i % 3 === 0 ? "md" : i % 3 === 1 ? "ts" : "json";
    files.push({ name: `file-${f}-${i}.${ext}`, path: `${path}/file-${f}-${i}.${ext}`, isDirectory: false, isArchive: false, isHidden: false, children: null, extension: ext });
  }
  children.push({ name: `folder-${f}`, path, isDirectory: true, isArchive: false, isHidden: false, children: files, extension: null });
}
useWorkspaceStore.setState({
  selectedFolder: "/bench",
  folderTree: { name: "bench", path: "/bench", isDirectory: true, isArchive: false, isHidden: false, children, extension: null },
  expandedFolders: expanded,
});

const root = createRoot(document.getElementById("root")!);
let filter = "";
const draw = () => root.render(<FileTree filterText={filter} />);
flushSync(draw);

const afterPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

window.runBench = async (pattern: string) => {
  filter = "";
  flushSync(draw);
  await afterPaint();
  const start = performance.now();
  filter = pattern;
  flushSync(draw);
  await afterPaint();
  return { ms: performance.now() - start, rows: document.querySelectorAll("[data-path]").length };
};
