// Paths of tree entries: a path written with "\" only keeps that separator.

import type { FileNode } from "../../lib/types";

export function separatorOf(path: string): string {
  return path.includes("/") ? "/" : "\\";
}

export function parentOf(path: string): string {
  const sep = separatorOf(path);
  const parts = path.split(sep);
  parts.pop();
  return parts.join(sep);
}

export function joinPath(parent: string, name: string): string {
  return `${parent}${separatorOf(parent)}${name}`;
}

export function renamedPath(path: string, newName: string): string {
  const sep = separatorOf(path);
  const parts = path.split(sep);
  parts[parts.length - 1] = newName;
  return parts.join(sep);
}

export function relativePath(node: FileNode, folder: string | null): string {
  if (!folder) return node.name;
  return node.path.replace(folder, "").replace(/^[/\\]/, "");
}

/** The part of a name a rename selects: before the last dot, unless the dot leads. */
export function renameSelectionEnd(name: string): number {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? dot : name.length;
}
