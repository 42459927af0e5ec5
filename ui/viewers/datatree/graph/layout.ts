import type { DataTreeNode } from "../dataTree";
import { isMaskableScalar } from "../../shared/secrets";

export const GRAPH_COLUMN_GAP = 60;
export const GRAPH_VERTICAL_GAP = 16;
export const GRAPH_MIN_BOX_WIDTH = 160;
export const GRAPH_MAX_BOX_WIDTH = 280;
export const GRAPH_ROW_HEIGHT = 26;
export const GRAPH_HEADER_HEIGHT = 30;
export const GRAPH_TEXT_PADDING = 12;
export const GRAPH_CHAR_WIDTH = 7.2;
const BOX_BOTTOM = 4;
const ORIGIN = 40;
const MARGIN = 80;

/** Colours of scalar values in the graph; like the tree's, they do not follow the theme. */
export const GRAPH_VALUE_COLORS = {
  string: "#22863a",
  number: "#005cc5",
  boolean: "#d73a49",
  null: "#6a737d",
} as const;

const MUTED = "var(--theme-text-muted)";

export interface GraphEntry {
  key: string;
  value: string;
  color: string | undefined;
  /** The value hides behind bullets while masking is on; `raw` is its text unquoted and uncut. */
  secret?: boolean;
  raw?: string;
}

export interface GraphBox {
  id: string;
  node: DataTreeNode;
  x: number;
  y: number;
  width: number;
  height: number;
  inlineEntries: GraphEntry[];
  childBoxIds: string[];
}

export interface GraphEdge {
  fromId: string;
  fromRow: number;
  toId: string;
}

export interface GraphLayout {
  boxes: Map<string, GraphBox>;
  edges: GraphEdge[];
  totalWidth: number;
  totalHeight: number;
  collapsibleIds: string[];
}

export function estimateTextWidth(text: string): number {
  return text.length * GRAPH_CHAR_WIDTH + GRAPH_TEXT_PADDING * 2;
}

// TOML dates come out as childless objects; the graph shows them as values, not as empty boxes.
function isDate(node: DataTreeNode): boolean {
  return node.value instanceof Date;
}

function isContainer(node: DataTreeNode): boolean {
  return (node.type === "object" || node.type === "array") && !isDate(node);
}

export function formatGraphValue(node: DataTreeNode): { text: string; color: string | undefined } {
  switch (node.type) {
    case "string": {
      const text = String(node.value);
      return { text: `"${text.length > 30 ? `${text.slice(0, 27)}...` : text}"`, color: GRAPH_VALUE_COLORS.string };
    }
    case "number":
      return { text: node.raw ?? String(node.value), color: GRAPH_VALUE_COLORS.number };
    case "boolean":
      return { text: String(node.value), color: GRAPH_VALUE_COLORS.boolean };
    case "null":
      return { text: "null", color: GRAPH_VALUE_COLORS.null };
    default:
      if (isDate(node)) return { text: node.raw ?? (node.value as Date).toISOString(), color: GRAPH_VALUE_COLORS.string };
      return { text: "", color: undefined };
  }
}

/** Places one box per object or array, each nested one to the right of the box that holds it. */
export function layoutJsonGraph(data: DataTreeNode[]): GraphLayout {
  const boxes = new Map<string, GraphBox>();
  const edges: GraphEdge[] = [];
  let counter = 0;
  const nextId = () => `n${counter++}`;

  const place = (node: DataTreeNode, id: string, x: number, y: number): { width: number; height: number } => {
    const entries: GraphEntry[] = [];
    const nested: { node: DataTreeNode; id: string; row: number }[] = [];
    (node.children ?? []).forEach((child, row) => {
      if (isContainer(child)) {
        nested.push({ node: child, id: nextId(), row });
        const count = child.childCount ?? 0;
        entries.push({ key: child.key, value: child.type === "array" ? `[${count}]` : `{${count}}`, color: MUTED });
      } else {
        const { text, color } = formatGraphValue(child);
        const secret = isMaskableScalar(child);
        entries.push(secret ? { key: child.key, value: text, color, secret, raw: child.raw ?? String(child.value) } : { key: child.key, value: text, color });
      }
    });
    const height = GRAPH_HEADER_HEIGHT + GRAPH_ROW_HEIGHT * entries.length + BOX_BOTTOM;
    let width = estimateTextWidth(`${node.key}  ${node.type === "array" ? "[]" : "{}"}`);
    for (const entry of entries) width = Math.max(width, estimateTextWidth(`${entry.key}: ${entry.value}`));
    width = Math.min(GRAPH_MAX_BOX_WIDTH, Math.max(GRAPH_MIN_BOX_WIDTH, width));

    const childX = x + width + GRAPH_COLUMN_GAP;
    const childBoxIds: string[] = [];
    let childY = y;
    let stackBottom = y;
    let widestChild = 0;
    for (const child of nested) {
      const size = place(child.node, child.id, childX, childY);
      edges.push({ fromId: id, fromRow: child.row, toId: child.id });
      childBoxIds.push(child.id);
      stackBottom = childY + size.height;
      childY = stackBottom + GRAPH_VERTICAL_GAP;
      widestChild = Math.max(widestChild, size.width);
    }
    boxes.set(id, { id, node, x, y, width, height, inlineEntries: entries, childBoxIds });
    return {
      width: nested.length > 0 ? width + GRAPH_COLUMN_GAP + widestChild : width,
      height: Math.max(height, stackBottom - y),
    };
  };

  const root: DataTreeNode =
    data.length === 1 && isContainer(data[0])
      ? data[0]
      : { key: "root", value: null, type: "object", children: data, childCount: data.length };
  const size = place(root, nextId(), ORIGIN, ORIGIN);
  let right = 0;
  for (const box of boxes.values()) right = Math.max(right, box.x + box.width);
  return {
    boxes,
    edges,
    totalWidth: right + MARGIN,
    totalHeight: size.height + MARGIN,
    collapsibleIds: [...boxes.values()].filter((box) => box.inlineEntries.length > 0).map((box) => box.id),
  };
}

/** The curve from a parent's row (or header, when folded) to the middle of the child's header. */
export function edgePath(from: GraphBox, fromRow: number, to: GraphBox, fromFolded: boolean): string {
  const x1 = from.x + from.width;
  const y1 = fromFolded ? from.y + GRAPH_HEADER_HEIGHT / 2 : from.y + GRAPH_HEADER_HEIGHT + GRAPH_ROW_HEIGHT * fromRow + GRAPH_ROW_HEIGHT / 2;
  const x2 = to.x;
  const y2 = to.y + GRAPH_HEADER_HEIGHT / 2;
  const middle = (x1 + x2) / 2;
  return `M ${x1} ${y1} C ${middle} ${y1}, ${middle} ${y2}, ${x2} ${y2}`;
}

export const GRAPH_MIN_ZOOM = 0.15;
export const GRAPH_MAX_ZOOM = 2.5;

export function clampZoom(zoom: number): number {
  return Math.min(GRAPH_MAX_ZOOM, Math.max(GRAPH_MIN_ZOOM, zoom));
}

export interface ViewFit {
  zoom: number;
  panX: number;
  panY: number;
}

/** Zoom and pan that centre a rectangle of the graph in a view, scaled to at most `maxZoom`. */
export function fitRect(viewWidth: number, viewHeight: number, x: number, y: number, width: number, height: number, maxZoom: number): ViewFit {
  const zoom = 0.9 * Math.min(viewWidth / width, viewHeight / height, maxZoom);
  return { zoom, panX: viewWidth / 2 - (x + width / 2) * zoom, panY: viewHeight / 2 - (y + height / 2) * zoom };
}

/** The rectangle around a box and every box below it, widened by 40 on each side. */
export function subtreeRect(layout: GraphLayout, id: string): { x: number; y: number; width: number; height: number } {
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  const stack = [id];
  while (stack.length > 0) {
    const box = layout.boxes.get(stack.pop()!);
    if (!box) continue;
    left = Math.min(left, box.x);
    top = Math.min(top, box.y);
    right = Math.max(right, box.x + box.width);
    bottom = Math.max(bottom, box.y + box.height);
    stack.push(...box.childBoxIds);
  }
  return { x: left - 40, y: top - 40, width: right - left + 80, height: bottom - top + 80 };
}
