import { defaultSchema } from "rehype-sanitize";
import type { Options as SanitizeSchema } from "rehype-sanitize";

// Raw HTML in a document must never run script in the page: the sanitiser runs right after the
// raw HTML becomes elements and keeps only what the rendered document needs.

const defaultAttributes = defaultSchema.attributes ?? {};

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
