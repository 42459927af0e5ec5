import type { Element, Root as HastRoot } from "hast";
import type { PluggableList } from "unified";
import remarkGfm from "remark-gfm";
import remarkGemoji from "remark-gemoji";
import remarkMath from "remark-math";
import { remarkDefinitionList, defListHastHandlers } from "remark-definition-list";
import { rehypeGithubAlerts } from "rehype-github-alerts";
import rehypeRaw from "rehype-raw";
import rehypeHighlight from "rehype-highlight";
import type { Options as RemarkRehypeOptions } from "remark-rehype";
import { visit } from "unist-util-visit";
import { remarkHeadingId } from "./remarkHeadingId";
import { remarkAbbreviations } from "./remarkAbbreviations";
import { rehypeKatexMemo } from "./rehypeKatexMemo";
import { SANITIZE_PLUGINS } from "./sanitizeSchema";
import { rehypeKeepCodeLeadingNewline } from "./rawHtml";
import { parseFrontMatter } from "./frontMatter";
import { convertBlockMarkup } from "./blockMarkup";
import { rehypeFlagRawIds, rehypeNotePipelineIds } from "./rawIds";
import { rehypeSlugs } from "./rehypeSlugs";

export const REMARK_PLUGINS: PluggableList = [
  remarkHeadingId,
  remarkGfm,
  remarkGemoji,
  remarkMath,
  remarkAbbreviations,
  remarkDefinitionList,
];

export const REMARK_REHYPE_OPTIONS: RemarkRehypeOptions = {
  allowDangerousHtml: true,
  handlers: defListHastHandlers,
};

/** One rendered heading: its id and the source line it starts on (null when unknown). */
export interface RenderedHeading {
  id: string;
  line: string | null;
}

// The heading lists of the texts on view, keyed by the Markdown text that produced them, so the
// table of contents can reuse what the viewer has rendered instead of running the pipeline again.
const headingCache = new Map<string, RenderedHeading[]>();
const HEADING_CACHE_SIZE = 8;

export function rememberHeadings(source: string, headings: RenderedHeading[]): void {
  headingCache.delete(source);
  headingCache.set(source, headings);
  while (headingCache.size > HEADING_CACHE_SIZE) {
    const oldest = headingCache.keys().next().value;
    if (oldest === undefined) break;
    headingCache.delete(oldest);
  }
}

export function cachedHeadings(source: string): RenderedHeading[] | undefined {
  return headingCache.get(source);
}

/** Lets go of a text's headings (and of the text itself, their key) once its view is gone. */
export function forgetHeadings(source: string): void {
  headingCache.delete(source);
}

const HEADING_TAGS = new Set(["h1", "h2", "h3", "h4", "h5", "h6"]);

/** The headings of a tree, each with its line of `lines` (the source's lines). */
export function collectHeadings(tree: HastRoot, lines: readonly string[]): RenderedHeading[] {
  const headings: RenderedHeading[] = [];
  visit(tree, "element", (node: Element) => {
    if (!HEADING_TAGS.has(node.tagName)) return;
    const id = node.properties.id;
    if (typeof id !== "string" && typeof id !== "number") return;
    const lineNumber = node.position?.start.line;
    const line = lineNumber !== undefined ? (lines[lineNumber - 1] ?? null) : null;
    headings.push({ id: String(id), line: line === null ? null : line.replace(/\r$/, "") });
  });
  return headings;
}

/**
 * The steps that need the whole tree: raw HTML may open an element in one block and close it
 * several blocks later, so it becomes elements in one piece.
 */
export const REHYPE_WHOLE_PLUGINS: PluggableList = [
  // Alerts first, so block quotes written as raw HTML stay quotes.
  [rehypeGithubAlerts, {}],
  rehypeNotePipelineIds,
  rehypeKeepCodeLeadingNewline,
  rehypeRaw,
];

/**
 * The steps after those, up to heading ids. Each works node by node, so a tree's top-level nodes
 * may go through them in pieces under one file (its slugger and id token are kept on the file).
 */
export const REHYPE_BEFORE_SLUG_PLUGINS: PluggableList = [
  rehypeFlagRawIds,
  ...SANITIZE_PLUGINS,
  // KaTeX before slugs: a heading's slug includes its rendered math.
  rehypeKatexMemo,
];

export const REHYPE_NODE_ID_PLUGINS: PluggableList = [...REHYPE_BEFORE_SLUG_PLUGINS, rehypeSlugs];

export const REHYPE_NODE_PLUGINS: PluggableList = [...REHYPE_NODE_ID_PLUGINS, rehypeHighlight];

/** The plugins up to heading ids: what decides every heading's id. */
export const REHYPE_ID_PLUGINS: PluggableList = [...REHYPE_WHOLE_PLUGINS, ...REHYPE_NODE_ID_PLUGINS];

export const REHYPE_PLUGINS: PluggableList = [...REHYPE_WHOLE_PLUGINS, ...REHYPE_NODE_PLUGINS];

/** The text the Markdown renderer parses: the body after front matter, with block markup converted. */
export function markdownSource(content: string): string {
  const body = /^---\r?\n/.test(content) ? parseFrontMatter(content).body : content;
  return convertBlockMarkup(body);
}
