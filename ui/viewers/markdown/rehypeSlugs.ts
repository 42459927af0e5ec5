import type { Root } from "hast";
import type { VFile } from "vfile";
import GithubSlugger from "github-slugger";
import { headingRank } from "hast-util-heading-rank";
import { toString } from "hast-util-to-string";
import { visit } from "unist-util-visit";

declare module "vfile" {
  interface DataMap {
    slugger: GithubSlugger;
  }
}

/**
 * Heading ids as rehype-slug gives them, with the slugger kept on the file: a document transformed
 * in several pieces under one file numbers its repeated headings as one whole run does.
 */
export function rehypeSlugs() {
  return (tree: Root, file: VFile) => {
    const slugs = (file.data.slugger ??= new GithubSlugger());
    visit(tree, "element", (node) => {
      if (headingRank(node) && !node.properties.id) node.properties.id = slugs.slug(toString(node));
    });
  };
}
