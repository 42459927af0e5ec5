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

export type NameMatcher = (node: FileNode) => boolean;

export const matchAll: NameMatcher = () => true;

// Matchers of the last few patterns, so that typing back to an earlier pattern
// reuses its answers. Answers are kept per node object: the store replaces a
// node (and its ancestors) when it changes, which drops the stale answer.
const MATCHERS_KEPT = 8;
const matchers = new Map<string, NameMatcher>();

/** True when the node's name matches, or a folder holds something below it that does. */
export function nameMatcher(pattern: string): NameMatcher {
  if (!pattern) return matchAll;
  const known = matchers.get(pattern);
  if (known) {
    matchers.delete(pattern);
    matchers.set(pattern, known);
    return known;
  }
  const regex = globToRegExp(pattern);
  const answers = new WeakMap<FileNode, boolean>();
  const matches: NameMatcher = (node) => {
    const known = answers.get(node);
    if (known !== undefined) return known;
    // Archives count by their own name only, whatever was extracted below them.
    const result =
      regex.test(node.name) ||
      (node.isDirectory && !node.isArchive && !!node.children && node.children.some(matches));
    answers.set(node, result);
    return result;
  };
  matchers.set(pattern, matches);
  if (matchers.size > MATCHERS_KEPT) matchers.delete(matchers.keys().next().value!);
  return matches;
}

export function matchesNameFilter(node: FileNode, pattern: string): boolean {
  return nameMatcher(pattern)(node);
}
