import type { Paragraph, Parent, PhrasingContent, Root, Text } from "mdast";
import type { VFile } from "vfile";
import { visit, SKIP } from "unist-util-visit";
import type {} from "mdast-util-to-hast";

// "*[ABBR]: expansion" lines define abbreviations; every whole-word occurrence becomes <abbr>.

const DEFINITION = /^\*\[([^\]\n]+)\]:[ \t]*(.*)$/;

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function paragraphSource(node: Paragraph, file: VFile): string | null {
  const start = node.position?.start.offset;
  const end = node.position?.end.offset;
  if (start === undefined || end === undefined) return null;
  return String(file.value).slice(start, end);
}

/** Takes the definition lines out of the tree, answering them in the order they came. */
export function takeAbbreviations(tree: Root, file: VFile): Map<string, string> {
  const definitions = new Map<string, string>();
  visit(tree, "paragraph", (node: Paragraph, index, parent: Parent | undefined) => {
    if (!parent || index === undefined) return undefined;
    const onlyText = node.children.every((child) => child.type === "text");
    const source = onlyText ? node.children.map((child) => (child as Text).value).join("") : paragraphSource(node, file);
    if (source === null || !source.includes("*[")) return undefined;
    const lines = source.split(/\r?\n/);
    const kept: string[] = [];
    const found: Array<[string, string]> = [];
    for (const line of lines) {
      const match = DEFINITION.exec(line);
      if (match && match[2].trim() !== "") found.push([match[1], match[2].trim()]);
      else kept.push(line);
    }
    if (found.length === 0) return undefined;
    // A paragraph mixing definitions with marked-up text is left alone rather than mangled.
    if (kept.length > 0 && !onlyText) return undefined;
    for (const [abbr, expansion] of found) definitions.set(abbr, expansion);
    if (kept.length === 0) {
      parent.children.splice(index, 1);
      return [SKIP, index];
    }
    node.children = [{ type: "text", value: kept.join("\n") }];
    return SKIP;
  });
  return definitions;
}

const SKIPPED_PARENTS = new Set(["link", "linkReference", "abbr"]);

export function applyAbbreviations(tree: Root, definitions: Map<string, string>): void {
  const names = [...definitions.keys()].sort((a, b) => b.length - a.length);
  const pattern = new RegExp(
    `(?<![\\p{L}\\p{N}_])(?:${names.map(escapeRegExp).join("|")})(?![\\p{L}\\p{N}_])`,
    "gu",
  );
  visit(tree, "text", (node: Text, index, parent: Parent | undefined) => {
    if (!parent || index === undefined || SKIPPED_PARENTS.has(parent.type)) return undefined;
    pattern.lastIndex = 0;
    const pieces: PhrasingContent[] = [];
    let last = 0;
    for (let match = pattern.exec(node.value); match; match = pattern.exec(node.value)) {
      if (match.index > last) pieces.push({ type: "text", value: node.value.slice(last, match.index) });
      pieces.push({
        type: "abbr",
        children: [{ type: "text", value: match[0] }],
        data: { hName: "abbr", hProperties: { title: definitions.get(match[0]) } },
      } as unknown as PhrasingContent);
      last = match.index + match[0].length;
    }
    if (pieces.length === 0) return undefined;
    if (last < node.value.length) pieces.push({ type: "text", value: node.value.slice(last) });
    parent.children.splice(index, 1, ...(pieces as never[]));
    return [SKIP, index + pieces.length];
  });
}

export function remarkAbbreviations() {
  return (tree: Root, file: VFile) => {
    // Most documents define none; skip the walk entirely then.
    if (!String(file.value ?? "").includes("*[")) return;
    const definitions = takeAbbreviations(tree, file);
    if (definitions.size > 0) applyAbbreviations(tree, definitions);
  };
}
