import type { Element, ElementContent, Root, RootContent } from "hast";
import { toHtml } from "hast-util-to-html";
import { RAW_ID_ATTRIBUTE } from "./rawIds";

const RAW_ID_PROPERTY = RAW_ID_ATTRIBUTE;

// The rendered tree becomes markup here, one string per top-level node, so the page sets each
// slice as HTML instead of making elements of it. The viewer's own touches are made in the tree
// first: task items laid out as checkbox and body, diagram blocks left as placeholders that the
// page mounts the diagram into, ids from raw HTML flagged for the page to check.

/** A diagram's placeholder, carrying its source in `DIAGRAM_SOURCE_ATTRIBUTE`. */
export const DIAGRAM_CLASS = "md-diagram";
export const DIAGRAM_SOURCE_ATTRIBUTE = "data-diagram-source";

function classList(node: Element): string[] {
  const classes = node.properties.className as unknown;
  if (Array.isArray(classes)) return classes.map(String);
  return typeof classes === "string" ? classes.split(/\s+/) : [];
}

function textOf(node: Element): string {
  let text = "";
  for (const child of node.children) {
    if (child.type === "text") text += child.value;
    else if (child.type === "element") text += textOf(child);
  }
  return text;
}

function mermaidSource(node: ElementContent): string | null {
  if (node.type !== "element" || node.tagName !== "code") return null;
  const language = classList(node)
    .map((name) => /^language-(\w+)/.exec(name)?.[1])
    .find((name) => name !== undefined);
  return language === "mermaid" ? textOf(node).replace(/\n$/, "") : null;
}

function diagramPlaceholder(source: string): Element {
  return {
    type: "element",
    tagName: "span",
    properties: { className: [DIAGRAM_CLASS], dataDiagramSource: source },
    children: [],
  };
}

const isBlank = (node: ElementContent) => node.type === "text" && node.value.trim() === "";

function taskItem(node: Element): void {
  const checkbox = node.children.find((child) => child.type === "element" && child.tagName === "input");
  const others = node.children.filter((child) => child !== checkbox && !isBlank(child));
  node.properties.className = [...classList(node), "md-task-item"];
  const body: Element = { type: "element", tagName: "span", properties: { className: ["md-task-body"] }, children: others };
  node.children = checkbox ? [checkbox, body] : [body];
}

/** The node as the viewer shows it; a diagram's code block gives way to its placeholder. */
function viewed(node: ElementContent): ElementContent[] {
  if (node.type !== "element") return [node];
  const diagram = mermaidSource(node);
  if (diagram !== null) return [diagramPlaceholder(diagram)];
  if (node.tagName === "pre") {
    // A diagram replaces its code block entirely rather than sitting inside a <pre>.
    const only = node.children.filter((child) => !isBlank(child));
    if (only.length === 1 && mermaidSource(only[0]) !== null) return node.children.flatMap(viewed);
  }
  node.children = node.children.flatMap(viewed);
  if (node.tagName === "li" && classList(node).join(" ").includes("task-list-item")) taskItem(node);
  else if (node.tagName === "input" && node.properties.type === "checkbox") node.properties.className = ["md-checkbox"];
  if (node.data?.rawId && node.properties.id !== undefined) node.properties[RAW_ID_PROPERTY] = "";
  return [node];
}

/** Each top-level node's markup, as the viewer shows it. Changes the nodes in place. */
export function blocksHtml(nodes: RootContent[]): string[] {
  const blocks: string[] = [];
  for (const node of nodes) {
    if (node.type === "doctype") {
      blocks.push("");
      continue;
    }
    const shown = viewed(node);
    blocks.push(shown.length === 1 ? toHtml(shown[0]) : toHtml({ type: "root", children: shown } as Root));
  }
  return blocks;
}
