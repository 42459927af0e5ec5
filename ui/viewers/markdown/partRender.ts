import type { Element, Root as HastRoot, RootContent as HastContent } from "hast";
import type { Definition, FootnoteDefinition, Nodes as MdastNodes, Root as MdastRoot, RootContent as MdastContent } from "mdast";
import type { Code, Construct, Effects, Extension, State, TokenizeContext } from "micromark-util-types";
import { defaultHandlers } from "mdast-util-to-hast";
import type { Handler, State as HastState } from "mdast-util-to-hast";
import { normalizeIdentifier } from "micromark-util-normalize-identifier";
import GithubSlugger from "github-slugger";
import { headingRank } from "hast-util-heading-rank";
import { toString } from "hast-util-to-string";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import rehypeHighlight from "rehype-highlight";
import { unified } from "unified";
import type { Processor } from "unified";
import { SKIP, visit } from "unist-util-visit";
import { VFile } from "vfile";
import type { Position } from "unist";
import { collectHeadings, REHYPE_BEFORE_SLUG_PLUGINS, REHYPE_WHOLE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";
import type { RenderedHeading } from "./pipeline";
import { applyAbbreviations, remarkAbbreviations, takeAbbreviations } from "./remarkAbbreviations";
import { rehypeSlugs } from "./rehypeSlugs";
import { filterAddresses, ownEnd, runInPieces } from "./renderTree";
import { blocksHtml } from "./blockHtml";

// One part of a long text, rendered as the whole text's run renders that stretch of it: the
// part knows the labels the other parts define (so its references resolve), gets their link
// definitions and the footnote calls before it (so its links and footnote numbers come out as in
// the whole), the document's abbreviations, and the headings' texts before it (so its repeated
// headings are numbered on). The footnotes' section at the end is made from every part's notes.

/** How the footnote calls before a part stand: ids in the order first called, and the calls of each. */
export interface NoteCalls {
  order: string[];
  counts: Array<[string, number]>;
}

/** What the part tells after parsing. */
export interface ParsedPart {
  /** The labels it defines (links', footnotes'), as the parser names them. */
  links: string[];
  notes: string[];
  /** The labels its references use, as the parser names them. */
  usedLinks: string[];
  usedNotes: string[];
  /** The footnote ids it calls, in order, each call once. */
  calls: string[];
  definitions: Definition[];
  abbreviations: Array<[string, string]>;
  /** A construct or a raw HTML element still open at the part's end. */
  runsOn: boolean;
  /** A raw HTML element closed in the part but opened before it. */
  closesBefore: boolean;
}

/** What the part hands over before its headings are numbered. */
export interface SluggedPart {
  /** The texts its headings without an id are named from, in order. */
  texts: string[];
  /** Its footnotes, their places in the whole text. */
  notes: FootnoteDefinition[];
  /** Whether its HTML tree had any node before the steps after it (which may drop them all). */
  filled: boolean;
}

export interface PartPiece {
  blocks: string[];
  /** Each node's own end in the part's text, or null where it has none. */
  ends: Array<number | null>;
  headings: RenderedHeading[];
}

// The labels the next parse takes as defined; the parse is synchronous, so one at a time.
let seeds: { links: string[]; notes: string[] } | null = null;
const seeded = new WeakSet<object>();

function seedLabels(this: TokenizeContext, _effects: Effects, _ok: State, nok: State): State {
  const parser = this.parser as TokenizeContext["parser"] & { gfmFootnotes?: string[] };
  if (seeds && !seeded.has(parser)) {
    seeded.add(parser);
    parser.defined.push(...seeds.links);
    (parser.gfmFootnotes ??= []).push(...seeds.notes);
  }
  return (code: Code) => nok(code);
}

// Tried before every other construct at each bracket: the first one seeds the parser.
const seedConstruct: Construct = { name: "seedLabels", tokenize: seedLabels, add: "before" };
const seedExtension: Extension = { text: { 91: seedConstruct, 93: seedConstruct } };

function remarkSeeds(this: Processor) {
  const data = this.data() as { micromarkExtensions?: Extension[] };
  (data.micromarkExtensions ??= []).push(seedExtension);
}

// Abbreviations need the whole document's definitions: they are taken and applied apart here.
const parser = unified()
  .use(remarkParse)
  .use(REMARK_PLUGINS.filter((plugin) => plugin !== remarkAbbreviations))
  .use(remarkSeeds)
  .freeze();

/** Calls on the footnotes before: the whole's count goes on from there. */
function seededRoot(calls: NoteCalls) {
  return (state: HastState, node: MdastRoot) => {
    state.footnoteOrder.push(...calls.order);
    for (const [id, count] of calls.counts) state.footnoteCounts.set(id, count);
    return defaultHandlers.root(state, node);
  };
}

function isFootnotes(node: HastContent | undefined): boolean {
  return node?.type === "element" && node.tagName === "section" && node.properties.dataFootnotes !== undefined;
}

function toHtmlTree(calls: NoteCalls, keepFootnotes: boolean, made: (tree: HastRoot) => void = () => {}) {
  return unified()
    .use(remarkRehype, { ...REMARK_REHYPE_OPTIONS, allowDangerousHtml: true, handlers: { ...REMARK_REHYPE_OPTIONS.handlers, root: seededRoot(calls) as Handler } })
    .use(() => (tree: HastRoot) => {
      // The footnotes' section comes once, after the last part.
      if (!keepFootnotes && isFootnotes(tree.children.at(-1))) tree.children.splice(-2, 2);
      made(tree);
    })
    .use(REHYPE_WHOLE_PLUGINS)
    .use(REHYPE_BEFORE_SLUG_PLUGINS);
}

const afterSlugs = unified().use(rehypeSlugs).use(rehypeHighlight).freeze();

function labelOf(node: { label?: string | null; identifier: string }): string {
  return normalizeIdentifier(node.label ?? node.identifier);
}

function footnoteCalls(tree: MdastRoot): string[] {
  const calls: string[] = [];
  visit(tree, (node: MdastNodes) => {
    if (node.type === "footnoteDefinition") return SKIP;
    if (node.type === "footnoteReference") calls.push(String(node.identifier).toUpperCase());
    return undefined;
  });
  return calls;
}

const VOID = new Set(["area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr", "param", "keygen", "command"]);
const TAG = /<(\/?)([A-Za-z][A-Za-z0-9-]*)\b(?:[^>"']|"[^"]*"|'[^']*')*?(\/?)>/g;

/** Whether the raw HTML of the part closes an element it did not open, and whether it leaves one open. */
function rawBalance(tree: MdastRoot): { closesBefore: boolean; leavesOpen: boolean } {
  const open: string[] = [];
  let closesBefore = false;
  visit(tree, "html", (node) => {
    const value = node.value.replace(/<!--[\s\S]*?-->/g, "");
    for (const match of value.matchAll(TAG)) {
      const name = match[2].toLowerCase();
      if (match[1]) {
        if (open.at(-1) === name) open.pop();
        else closesBefore = true;
      } else if (!match[3] && !VOID.has(name)) open.push(name);
    }
  });
  return { closesBefore, leavesOpen: open.length > 0 };
}

/** Whether the last block runs past the part's last filled line: a fence or HTML block left open. */
function runsToEnd(tree: MdastRoot, text: string): boolean {
  const last = tree.children.at(-1) as { position?: Position } | undefined;
  const end = last?.position?.end.offset;
  return end !== undefined && end > text.trimEnd().length;
}

function shiftPlaces(node: MdastNodes, offset: number, lines: number): void {
  visit(node, (child) => {
    const place = (child as { position?: Position }).position;
    if (!place) return;
    for (const point of [place.start, place.end]) {
      if (point.offset !== undefined) point.offset += offset;
      point.line += lines;
    }
  });
}

function withoutPlace<T extends MdastContent>(node: T): T {
  const copy: T & { position?: Position } = { ...node };
  delete copy.position;
  return copy;
}

/** One part in its worker, from its text to its markup. */
export class PartRenderer {
  private file: VFile;
  private tree: MdastRoot | null = null;
  private html: HastRoot | null = null;
  private texts: string[] = [];

  constructor(
    private readonly text: string,
    /** Where the part starts in the whole text: its offset and the lines before it. */
    private readonly offset: number,
    private readonly lineOffset: number,
  ) {
    this.file = new VFile(text);
  }

  parse(labels: { links: string[]; notes: string[] }): ParsedPart {
    this.file = new VFile(this.text);
    seeds = labels;
    let tree: MdastRoot;
    try {
      tree = parser.parse(this.file);
    } finally {
      seeds = null;
    }
    const balance = rawBalance(tree);
    const runsOn = runsToEnd(tree, this.text) || balance.leavesOpen;
    tree = parser.runSync(tree, this.file) as MdastRoot;
    const abbreviations = this.text.includes("*[") ? [...takeAbbreviations(tree, this.file)] : [];
    const found: ParsedPart = { links: [], notes: [], usedLinks: [], usedNotes: [], calls: footnoteCalls(tree), definitions: [], abbreviations, runsOn, closesBefore: balance.closesBefore };
    visit(tree, (node: MdastNodes) => {
      if (node.type === "definition") {
        found.links.push(labelOf(node));
        found.definitions.push(withoutPlace(node));
      } else if (node.type === "footnoteDefinition") found.notes.push(labelOf(node));
      else if (node.type === "linkReference" || node.type === "imageReference") found.usedLinks.push(labelOf(node));
      else if (node.type === "footnoteReference") found.usedNotes.push(labelOf(node));
    });
    this.tree = tree;
    return found;
  }

  /**
   * Makes the part's HTML tree up to the headings' ids: `before` and `after` are the link
   * definitions of the parts before and after it, `calls` the footnote calls before it.
   */
  transform(before: Definition[], after: Definition[], calls: NoteCalls, abbreviations: Array<[string, string]>): SluggedPart {
    const tree = this.tree;
    if (!tree) throw new Error("The part was not parsed");
    if (abbreviations.length > 0) applyAbbreviations(tree, new Map(abbreviations));
    const notes: FootnoteDefinition[] = [];
    for (const node of tree.children) {
      if (node.type !== "footnoteDefinition") continue;
      const note = structuredClone(node);
      shiftPlaces(note, this.offset, this.lineOffset);
      notes.push(note);
    }
    const root: MdastRoot = { type: "root", children: [...before, ...tree.children, ...after] };
    this.tree = null;
    let filled = false;
    const html = toHtmlTree(calls, false, (tree) => (filled = tree.children.length > 0)).runSync(root, this.file) as HastRoot;
    this.html = html;
    this.texts = headingTexts(html);
    return { texts: this.texts, notes, filled };
  }

  /** Numbers the headings on from `texts`, those of the parts before, and hands the markup over. */
  finish(texts: string[], pieceWeight: number, onPiece: (piece: PartPiece) => void): void {
    const html = this.html;
    if (!html) throw new Error("The part was not transformed");
    this.html = null;
    finishTree(html, this.file, texts, this.text.split("\n"), pieceWeight, onPiece);
  }
}

function headingTexts(tree: HastRoot): string[] {
  const texts: string[] = [];
  visit(tree, "element", (node: Element) => {
    if (headingRank(node) && !node.properties.id) texts.push(toString(node));
  });
  return texts;
}

function finishTree(html: HastRoot, file: VFile, texts: string[], lines: string[], pieceWeight: number, onPiece: (piece: PartPiece) => void): void {
  const slugger = new GithubSlugger();
  for (const text of texts) slugger.slug(text);
  file.data.slugger = slugger;
  runInPieces(html.children, pieceWeight, afterSlugs, file, (piece) => {
    filterAddresses(piece);
    onPiece({ blocks: blocksHtml(piece.children), ends: piece.children.map(ownEnd), headings: collectHeadings(piece, lines) });
  });
}

/**
 * The footnotes' section of a text rendered in parts, as the whole's run makes it after its last
 * block: from every part's link definitions and footnotes, every call, the headings' texts.
 */
export function renderFootnotes(
  text: string,
  definitions: Definition[],
  notes: FootnoteDefinition[],
  calls: NoteCalls,
  texts: string[],
  onPiece: (piece: PartPiece) => void,
): void {
  if (calls.order.length === 0) return;
  const file = new VFile(text);
  const root: MdastRoot = { type: "root", children: [...definitions, ...notes] };
  const html = toHtmlTree(calls, true).runSync(root, file) as HastRoot;
  finishTree(html, file, texts, text.split("\n"), Infinity, onPiece);
}

/** The footnote calls of the parts, joined: each id in the order first called, and its calls. */
export function joinCalls(parts: string[][]): NoteCalls {
  const order: string[] = [];
  const counts = new Map<string, number>();
  for (const calls of parts) {
    for (const id of calls) {
      const count = counts.get(id);
      if (count === undefined) order.push(id);
      counts.set(id, (count ?? 0) + 1);
    }
  }
  return { order, counts: [...counts] };
}
