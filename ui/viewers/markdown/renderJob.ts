import type { RootContent } from "hast";
import type { RenderedHeading } from "./pipeline";
import { leadingBlocks } from "./leadingBlocks";
import { ownEnd, renderHeadings, renderMarkdownPieces, renderMarkdownTree, weight } from "./renderTree";
import { blocksHtml } from "./blockHtml";

/** What the page asks of the renderer. */
export type RenderRequest =
  | { id: number; type: "render"; source: string; leadingLimit: number }
  | { id: number; type: "headings"; source: string };

/** What it answers, in order: the leading blocks (long texts only), the parts, then the end. */
export type RenderReply =
  | { id: number; type: "leading"; blocks: string[]; end: number }
  | { id: number; type: "part"; blocks: string[]; ends: number[] }
  // `split`: rendered in parts by workers of the renderer's own, which hold the long text's trees.
  | { id: number; type: "done"; headings: RenderedHeading[]; split?: boolean }
  | { id: number; type: "error"; message: string };

// Each reply is decoded by the page in one piece; this many nodes decode in a few milliseconds.
export const PART_WEIGHT = 4000;
// The steps after parsing take this many nodes of the tree at a time, each part posted once its
// nodes are done, so the page commits the first parts while the rest is transformed.
export const PIECE_WEIGHT = 1000;

/**
 * Where a node ends in the text, never before the node before it. The line feed between two
 * blocks has no place of its own: it ends where the block before it does. A node made by a step
 * ends where the text inside it does (an alert's box, the footnotes), or else with the block
 * before it (a formula): taken as the text's end, one in the middle made the page replace its
 * leading blocks with too few of the whole's.
 */
function endOf(node: RootContent, previous: number): number {
  return Math.max(previous, ownEnd(node) ?? previous);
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
      post({ id, type: "leading", blocks: blocksHtml(tree.children), end: leading.length });
    }
    const headings: RenderedHeading[] = [];
    let nodes: RootContent[] = [];
    let ends: number[] = [];
    let load = 0;
    let last = 0;
    const postPart = () => {
      post({ id, type: "part", blocks: blocksHtml(nodes), ends });
      nodes = [];
      ends = [];
      load = 0;
    };
    renderMarkdownPieces(
      source,
      (piece) => {
        for (const heading of piece.headings) headings.push(heading);
        for (const node of piece.nodes) {
          nodes.push(node);
          ends.push(endOf(node, last));
          last = ends[ends.length - 1];
          load += weight(node);
          if (load >= PART_WEIGHT) postPart();
        }
      },
      { pieceWeight: PIECE_WEIGHT },
    );
    if (nodes.length > 0) postPart();
    post({ id, type: "done", headings });
  } catch (error) {
    post({ id, type: "error", message: error instanceof Error ? error.message : String(error) });
  }
}
