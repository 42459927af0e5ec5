import type { RootContent } from "hast";
import type { RenderedHeading } from "./pipeline";
import { leadingBlocks } from "./leadingBlocks";
import { renderHeadings, renderMarkdownTree, stripPositions, weight } from "./renderTree";

/** What the page asks of the renderer. */
export type RenderRequest =
  | { id: number; type: "render"; source: string; leadingLimit: number }
  | { id: number; type: "headings"; source: string };

/** What it answers, in order: the leading blocks (long texts only), the parts, then the end. */
export type RenderReply =
  | { id: number; type: "leading"; nodes: RootContent[]; end: number }
  | { id: number; type: "part"; nodes: RootContent[]; ends: number[] }
  | { id: number; type: "done"; headings: RenderedHeading[] }
  | { id: number; type: "error"; message: string };

// Each reply is decoded by the page in one piece; this many nodes decode in a few milliseconds.
const PART_WEIGHT = 4000;

function endOf(node: RootContent): number {
  return node.position?.end.offset ?? 0;
}

/** Runs one request, handing each reply to `post` as it is ready. */
export function runRequest(request: RenderRequest, post: (reply: RenderReply) => void): void {
  const { id } = request;
  try {
    if (request.type === "headings") {
      post({ id, type: "done", headings: renderHeadings(request.source) });
      return;
    }
    const { source, leadingLimit } = request;
    const leading = leadingBlocks(source, leadingLimit);
    if (leading !== source) {
      const { tree } = renderMarkdownTree(leading);
      post({ id, type: "leading", nodes: stripPositions(tree.children), end: leading.length });
    }
    const { tree, headings } = renderMarkdownTree(source);
    let nodes: RootContent[] = [];
    let ends: number[] = [];
    let load = 0;
    for (const node of tree.children) {
      nodes.push(node);
      // Footnotes and other generated nodes have no place in the text: they end with it.
      ends.push(node.position ? endOf(node) : source.length);
      load += weight(node);
      if (load < PART_WEIGHT) continue;
      post({ id, type: "part", nodes: stripPositions(nodes), ends });
      nodes = [];
      ends = [];
      load = 0;
    }
    if (nodes.length > 0) post({ id, type: "part", nodes: stripPositions(nodes), ends });
    post({ id, type: "done", headings });
  } catch (error) {
    post({ id, type: "error", message: error instanceof Error ? error.message : String(error) });
  }
}
