import type { Element, Root } from "hast";
import { visit } from "unist-util-visit";

/**
 * Keeps the leading blank line of a code block through the raw-HTML pass. The HTML parser drops
 * a line feed right after <pre> even when a <code> start tag comes between, so a code block whose
 * text begins with a line feed lost it; a line feed of the <pre>'s own in front is what it drops
 * instead, as in the HTML the block serialises to.
 */
export function rehypeKeepCodeLeadingNewline() {
  return (tree: Root) => {
    visit(tree, "element", (node: Element) => {
      if (node.tagName !== "pre") return;
      const first = node.children[0];
      if (first?.type !== "element") return;
      const text = first.children[0];
      if (text?.type === "text" && text.value.startsWith("\n")) node.children.unshift({ type: "text", value: "\n" });
    });
  };
}
