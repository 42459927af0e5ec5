// The tree as the flat list of rows on screen, and which part of that list
// the scrolled viewport needs drawn.

import type { FileNode } from "../../lib/types";
import { matchAll, type NameMatcher } from "./nameFilter";

export interface NodeRow {
  kind: "node";
  key: string;
  node: FileNode;
  level: number;
  isInsideArchive: boolean;
  /** Position among the shown siblings, from 1, and their number. */
  posInSet: number;
  setSize: number;
}

export interface CreateRow {
  kind: "create";
  key: string;
  parentPath: string;
  level: number;
  type: "file" | "folder";
}

export type TreeRow = NodeRow | CreateRow;

export const CREATE_ROW_KEY = "\u0000create";

/**
 * The rows of every shown node, depth first: children only below expanded
 * containers, only nodes the filter keeps, and the inline creation row right
 * under its parent's row (at the top for the open folder itself).
 */
export function flattenTree(
  tree: FileNode,
  expanded: ReadonlySet<string>,
  matches: NameMatcher,
  inlineInput: { parentPath: string; type: "file" | "folder" } | null,
): TreeRow[] {
  const rows: TreeRow[] = [];
  const createRow = (parentPath: string, level: number): CreateRow => ({
    kind: "create",
    key: CREATE_ROW_KEY,
    parentPath,
    level,
    type: inlineInput!.type,
  });
  if (inlineInput && inlineInput.parentPath === tree.path) rows.push(createRow(tree.path, 0));

  // An explicit stack: a deep chain of folders must not exhaust the call stack.
  type Frame = { nodes: FileNode[]; index: number; level: number; isInsideArchive: boolean };
  const stack: Frame[] = [];
  const pushChildren = (children: FileNode[] | null | undefined, level: number, isInsideArchive: boolean) => {
    if (!children || children.length === 0) return;
    const shown = matches === matchAll ? children : children.filter(matches);
    if (shown.length > 0) stack.push({ nodes: shown, index: 0, level, isInsideArchive });
  };
  pushChildren(tree.children, 0, false);

  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    if (frame.index >= frame.nodes.length) {
      stack.pop();
      continue;
    }
    const node = frame.nodes[frame.index];
    frame.index += 1;
    rows.push({
      kind: "node",
      key: node.path,
      node,
      level: frame.level,
      isInsideArchive: frame.isInsideArchive,
      posInSet: frame.index,
      setSize: frame.nodes.length,
    });
    if (inlineInput && inlineInput.parentPath === node.path) rows.push(createRow(node.path, frame.level + 1));
    if ((node.isDirectory || node.isArchive) && expanded.has(node.path)) {
      pushChildren(node.children, frame.level + 1, frame.isInsideArchive || node.isArchive);
    }
  }
  return rows;
}
