import type { Element, Root } from "hast";
import type { VFile } from "vfile";
import { visit } from "unist-util-visit";

// Ids written in a document's raw HTML may repeat ids of the page itself (the print column, the
// root), which the page then finds in place of its own. Before raw HTML becomes elements, the
// elements that carry the pipeline's own ids (footnotes, custom heading ids) are marked with a
// token the document cannot know; right after, every id without it is flagged, and the flagged
// ids that name an element of the page are dropped where the page is at hand.

declare module "hast" {
  interface Data {
    rawId?: boolean;
  }
}

const TOKEN = "ownIdToken";
/** How the flag travels in a block's markup, to the page that drops it again. */
export const RAW_ID_ATTRIBUTE = "data-zunta-raw-id";
const MARK = "dataZuntaOwnId";

export function rehypeNotePipelineIds() {
  return (tree: Root, file: VFile) => {
    const token = Math.random().toString(36).slice(2) + Date.now().toString(36);
    file.data[TOKEN] = token;
    visit(tree, "element", (node: Element) => {
      if (node.properties.id !== undefined) node.properties[MARK] = token;
    });
  };
}

export function rehypeFlagRawIds() {
  return (tree: Root, file: VFile) => {
    const token = file.data[TOKEN];
    visit(tree, "element", (node: Element) => {
      const own = node.properties[MARK] === token;
      delete node.properties[MARK];
      if (node.properties.id !== undefined && !own) node.data = { ...node.data, rawId: true };
    });
  };
}

/** True when `id` names an element of the page outside every rendered document. */
export function isPageId(id: string): boolean {
  if (id === "root" || id.startsWith("zunta-")) return true;
  const element = typeof document === "undefined" ? null : document.getElementById(id);
  return element !== null && element.closest(".markdown-preview") === null;
}

/** Drops the flagged ids that collide with the page's own, and the flags, before the markup is shown. */
export function dropPageIds(markup: DocumentFragment): void {
  for (const element of markup.querySelectorAll(`[${RAW_ID_ATTRIBUTE}]`)) {
    element.removeAttribute(RAW_ID_ATTRIBUTE);
    if (isPageId(element.id)) element.removeAttribute("id");
  }
}
