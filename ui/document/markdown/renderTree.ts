import type { Element, Root, RootContent } from "hast";
import { urlAttributes } from "html-url-attributes";
import { defaultUrlTransform } from "react-markdown";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { unified } from "unified";
import type { PluggableList } from "unified";
import { visit } from "unist-util-visit";
import { collectHeadings, REHYPE_ID_PLUGINS, REHYPE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";
import type { RenderedHeading } from "./pipeline";
import { capNesting } from "./nesting";

// The Markdown renderer's own steps, run without it: the same processor, then the same address
// filter and raw-node handling it applies before making elements. Both the page and the worker
// render with this, so the tree is the same wherever it is made.
const processor = (rehypePlugins: PluggableList) =>
  unified()
    .use(remarkParse)
    .use(REMARK_PLUGINS)
    .use(remarkRehype, { ...REMARK_REHYPE_OPTIONS, allowDangerousHtml: true })
    .use(rehypePlugins)
    .freeze();

const viewProcessor = processor(REHYPE_PLUGINS);
const idProcessor = processor(REHYPE_ID_PLUGINS);

function filterAddresses(tree: Root): void {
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

export interface MarkdownTree {
  tree: Root;
  headings: RenderedHeading[];
}

/** The rendered tree of a Markdown source (after front matter and block markup) and its headings. */
export function renderMarkdownTree(source: string): MarkdownTree {
  const text = capNesting(source);
  const tree = viewProcessor.runSync(viewProcessor.parse(text), text) as Root;
  filterAddresses(tree);
  return { tree, headings: collectHeadings(tree, text) };
}

/** Only the headings, with the steps that decide their ids. */
export function renderHeadings(source: string): RenderedHeading[] {
  const text = capNesting(source);
  return collectHeadings(idProcessor.runSync(idProcessor.parse(text), text) as Root, text);
}

/** Drops source positions, which nothing after the tree needs, so handing it over costs less. */
export function stripPositions(nodes: RootContent[]): RootContent[] {
  visit({ type: "root", children: nodes } as Root, (node) => {
    delete node.position;
  });
  return nodes;
}

/** The number of nodes in a subtree, to cut a tree into parts of similar weight. */
export function weight(node: RootContent): number {
  let count = 1;
  if ("children" in node) for (const child of node.children) count += weight(child);
  return count;
}
