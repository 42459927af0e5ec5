// Name patterns of the filter bar: * for any run, ? for one character.

import type { FileNode } from "../../lib/types";

const cache = new Map<string, RegExp>();

export function globToRegExp(pattern: string): RegExp {
  const cached = cache.get(pattern);
  if (cached) return cached;
  const body = pattern
    .replace(/[.+^${}()|[\]\\]/g, "\\$&")
    .replace(/\*/g, ".*")
    .replace(/\?/g, ".");
  const regex = new RegExp(`^${body}$`, "i");
  if (cache.size > 200) cache.clear();
  cache.set(pattern, regex);
  return regex;
}

/** True when the node's name matches, or a folder holds something below it that does. */
export function matchesNameFilter(node: FileNode, pattern: string): boolean {
  if (!pattern) return true;
  return matches(node, globToRegExp(pattern));
}

function matches(node: FileNode, regex: RegExp): boolean {
  if (regex.test(node.name)) return true;
  // Archives count by their own name only, whatever was extracted below them.
  if (!node.isDirectory || node.isArchive || !node.children) return false;
  return node.children.some((child) => matches(child, regex));
}
