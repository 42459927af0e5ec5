import type { Element, ElementContent, Root } from "hast";
import type { VFile } from "vfile";
import rehypeKatex from "rehype-katex";
import { SKIP, visit } from "unist-util-visit";

type Transform = (tree: Root, file: VFile) => undefined;

const MATH_CLASSES = ["language-math", "math-display", "math-inline"];
const CACHE_SIZE = 4000;

function classes(node: Element): unknown[] {
  return Array.isArray(node.properties.className) ? node.properties.className : [];
}

const isMath = (node: Element) => classes(node).some((name) => MATH_CLASSES.includes(String(name)));
const isFencedMath = (node: ElementContent) => node.type === "element" && node.tagName === "code" && classes(node).includes("language-math");

// The key is the formula's whole subtree without source positions: equal keys render alike.
function cacheKey(scope: Element): string {
  return JSON.stringify(scope, (name, value: unknown) => (name === "position" ? undefined : value));
}

// Shared by every render: the Markdown renderer sets its plugins up afresh each time.
const katex = (rehypeKatex as () => Transform)();
const cache = new Map<string, ElementContent[]>();

function withoutPlaces<T>(nodes: T): T {
  return JSON.parse(JSON.stringify(nodes, (name, value: unknown) => (name === "position" ? undefined : value))) as T;
}

// The result takes the formula's place in the text whether it is made or remembered: a
// remembered one came from another place, maybe of another text.
function render(scope: Element, file: VFile): ElementContent[] {
  const key = cacheKey(scope);
  const place = scope.position;
  let result = cache.get(key);
  if (result === undefined) {
    const root: Root = { type: "root", children: [scope] };
    katex(root, file);
    result = withoutPlaces(root.children as ElementContent[]);
    cache.set(key, result);
    if (cache.size > CACHE_SIZE) cache.delete(cache.keys().next().value as string);
  }
  const copy = structuredClone(result);
  if (place) for (const node of copy) node.position = structuredClone(place);
  return copy;
}

/**
 * rehype-katex, with each formula's rendered tree remembered: the same formula in a later render
 * (the rest of a long document after its leading blocks, the preview while typing) is copied
 * instead of laid out by KaTeX and parsed again. Each formula goes through rehype-katex itself.
 */
export function rehypeKatexMemo() {
  return (tree: Root, file: VFile) => {
    visit(tree, "element", (node: Element, index, parent) => {
      if (index === undefined || parent === undefined) return;
      // A fenced math block replaces its whole pre, as rehype-katex does.
      const scoped = isMath(node) || (node.tagName === "pre" && node.children.some(isFencedMath));
      if (!scoped) return;
      const result = render(node, file);
      parent.children.splice(index, 1, ...result);
      return [SKIP, index + result.length];
    });
  };
}
