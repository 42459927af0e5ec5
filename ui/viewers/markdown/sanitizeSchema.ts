import rehypeSanitize, { defaultSchema } from "rehype-sanitize";
import type { Options as SanitizeSchema } from "rehype-sanitize";
import type { Root } from "hast";
import type { PluggableList } from "unified";
import { visit } from "unist-util-visit";

// Raw HTML in a document must never run script in the page: the sanitiser runs right after the
// raw HTML becomes elements and keeps only what the rendered document needs.

const defaultAttributes = defaultSchema.attributes ?? {};
const ADDRESS_SCHEMES = defaultSchema.protocols ?? {};

export const MARKDOWN_SANITIZE_SCHEMA: SanitizeSchema = {
  ...defaultSchema,
  // Heading and footnote ids are kept exactly as written.
  clobberPrefix: "",
  clobber: [],
  tagNames: [
    ...(defaultSchema.tagNames ?? []),
    "abbr",
    "figure",
    "figcaption",
    "mark",
    "u",
    "small",
    "center",
    "caption",
    "col",
    "colgroup",
    "svg",
    "path",
  ],
  attributes: {
    ...defaultAttributes,
    "*": [...(defaultAttributes["*"] ?? []), "className", "style", "id"],
    a: [...(defaultAttributes.a ?? []), "className"],
    code: ["className"],
    li: ["className"],
    ol: [...(defaultAttributes.ol ?? []), "className"],
    ul: [...(defaultAttributes.ul ?? []), "className"],
    h2: ["className"],
    section: [...(defaultAttributes.section ?? []), "className"],
    abbr: ["title"],
    img: [...(defaultAttributes.img ?? []), "src", "alt", "title", "width", "height"],
    input: [["type", "checkbox"], "checked", ["disabled", true]],
    svg: ["viewBox", "version", "width", "height", "ariaHidden", "fill", "xmlns"],
    path: ["d", "fill", "fillRule", "clipRule"],
    details: ["open"],
  },
  // Removed with everything inside them (the rest of the unknown elements are unwrapped).
  strip: ["script", "style", "iframe", "frame", "frameset", "object", "embed", "noscript", "template", "textarea", "select"],
};

/**
 * The Markdown pipeline's sanitiser: schemes are left to `rehypeSafeAddresses`, which compares them
 * without case (the sanitiser's own check drops a valid <MAILTO:…> address). Only ever use it with
 * that plugin right after.
 */
export const SANITIZE_PLUGINS: PluggableList = [[rehypeSanitize, { ...MARKDOWN_SANITIZE_SCHEMA, protocols: {} }], rehypeSafeAddresses];

/** The address's scheme, or null when it has none (a colon after "/", "?" or "#" starts no scheme). */
function addressScheme(address: string): string | null {
  const colon = address.indexOf(":");
  if (colon < 0) return null;
  for (const mark of ["/", "?", "#"]) {
    const at = address.indexOf(mark);
    if (at > -1 && at < colon) return null;
  }
  return address.slice(0, colon).toLowerCase();
}

/** Drops every address whose scheme the sanitiser's defaults do not allow, comparing schemes without case. */
export function rehypeSafeAddresses() {
  return (tree: Root) => {
    visit(tree, "element", (node) => {
      for (const [key, schemes] of Object.entries(ADDRESS_SCHEMES)) {
        const value = node.properties[key];
        if (value === undefined || value === null) continue;
        const addresses = Array.isArray(value) ? value : [value];
        const safe = addresses.every((address) => {
          const scheme = addressScheme(String(address));
          return scheme === null || !schemes || schemes.length === 0 || schemes.includes(scheme);
        });
        if (!safe) delete node.properties[key];
      }
    });
  };
}
