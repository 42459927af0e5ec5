import type { Element, Root, RootContent } from "hast";
import { urlAttributes } from "html-url-attributes";
import { defaultUrlTransform } from "react-markdown";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { unified } from "unified";
import { visit } from "unist-util-visit";
import { VFile } from "vfile";
import { collectHeadings, REHYPE_NODE_ID_PLUGINS, REHYPE_NODE_PLUGINS, REHYPE_WHOLE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";
import type { RenderedHeading } from "./pipeline";
import { capNesting } from "./nesting";

// The Markdown renderer's own steps, run without it: the same plugins, then the same address
// filter and raw-node handling it applies before making elements. Both the page and the worker
// render with this, so the tree is the same wherever it is made. Parsing and the raw HTML step
// take the whole text; the steps after them go through the top-level nodes a piece at a time, so
// the first pieces can be handed over while the rest is still being transformed.
const wholeProcessor = unified()
  .use(remarkParse)
  .use(REMARK_PLUGINS)
  .use(remarkRehype, { ...REMARK_REHYPE_OPTIONS, allowDangerousHtml: true })
  .use(REHYPE_WHOLE_PLUGINS)
  .freeze();
const viewSteps = unified().use(REHYPE_NODE_PLUGINS).freeze();
const idSteps = unified().use(REHYPE_NODE_ID_PLUGINS).freeze();

/** The address filter and raw-node handling the Markdown renderer applies before making elements. */
export function filterAddresses(tree: Root): void {
  visit(tree, (node, index, parent) => {
    if (node.type === "raw" && parent && typeof index === "number") {
      parent.children[index] = { type: "text", value: node.value };
      return index;
    }
    if (node.type !== "element") return;
    const element = node as Element;
    for (const key in urlAttributes) {
      if (!Object.hasOwn(urlAttributes, key) || !Object.hasOwn(element.properties, key)) continue;
      const test = urlAttributes[key];
      if (test === null || test.includes(element.tagName)) {
        element.properties[key] = defaultUrlTransform(String(element.properties[key] || ""));
      }
    }
  });
}

/** The number of nodes in a subtree, to cut a tree into parts of similar weight. */
export function weight(node: RootContent): number {
  let count = 1;
  if ("children" in node) for (const child of node.children) count += weight(child);
  return count;
}

/** A run of the rendered tree's top-level nodes, in order, with the headings among them. */
export interface TreePiece {
  nodes: RootContent[];
  headings: RenderedHeading[];
}

interface PieceOptions {
  /** About this many nodes of the raw tree go through the later steps at a time (default: all). */
  pieceWeight?: number;
  /** Only the steps that decide heading ids. */
  idsOnly?: boolean;
}

/**
 * Renders a Markdown source (after front matter and block markup), handing each piece of its
 * top-level nodes to `onPiece` as soon as it is done. The pieces joined are the tree a single
 * run of every step gives: one file carries the slugger and the id token from piece to piece.
 */
export function renderMarkdownPieces(source: string, onPiece: (piece: TreePiece) => void, options: PieceOptions = {}): void {
  const { pieceWeight = Infinity, idsOnly = false } = options;
  const text = capNesting(source);
  const file = new VFile(text);
  const children = (wholeProcessor.runSync(wholeProcessor.parse(file), file) as Root).children;
  const lines = text.split("\n");
  const steps = idsOnly ? idSteps : viewSteps;
  runInPieces(children, pieceWeight, steps, file, (piece) => {
    if (!idsOnly) filterAddresses(piece);
    onPiece({ nodes: piece.children, headings: collectHeadings(piece, lines) });
  });
}

/**
 * Runs `steps` over about `pieceWeight` nodes of `children` at a time under one file, handing each
 * piece over as it is done and letting go of its raw nodes.
 */
export function runInPieces(children: RootContent[], pieceWeight: number, steps: { runSync(tree: Root, file: VFile): unknown }, file: VFile, onPiece: (piece: Root) => void): void {
  let start = 0;
  while (start < children.length) {
    let end = start;
    let load = 0;
    while (end < children.length && (end === start || load < pieceWeight)) load += weight(children[end++]);
    const piece = steps.runSync({ type: "root", children: children.slice(start, end) } as Root, file) as Root;
    children.fill(null as unknown as RootContent, start, end);
    start = end;
    onPiece(piece);
  }
}

/** Where a node ends in its text: its own end, or else the furthest of the nodes inside it that have one. */
export function ownEnd(node: RootContent): number | null {
  if (node.position?.end.offset !== undefined) return node.position.end.offset;
  let end: number | null = null;
  if ("children" in node) {
    for (const child of node.children) {
      const found = ownEnd(child);
      if (found !== null && (end === null || found > end)) end = found;
    }
  }
  return end;
}

export interface MarkdownTree {
  tree: Root;
  headings: RenderedHeading[];
}

/** The rendered tree of a Markdown source (after front matter and block markup) and its headings. */
export function renderMarkdownTree(source: string): MarkdownTree {
  const tree: Root = { type: "root", children: [] };
  const headings: RenderedHeading[] = [];
  renderMarkdownPieces(source, (piece) => {
    for (const node of piece.nodes) tree.children.push(node);
    for (const heading of piece.headings) headings.push(heading);
  });
  return { tree, headings };
}

/** Only the headings, with the steps that decide their ids. */
export function renderHeadings(source: string): RenderedHeading[] {
  const headings: RenderedHeading[] = [];
  renderMarkdownPieces(source, (piece) => {
    for (const heading of piece.headings) headings.push(heading);
  }, { idsOnly: true });
  return headings;
}

