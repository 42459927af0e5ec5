import { DIAGRAM_CLASS } from "./blockHtml";
import { dropPageIds } from "./rawIds";
import { registerIdFinder, targetElement, type TargetKind } from "../shared/anchors";
import { inTurn } from "../../lib/scheduling";
import { fragmentClip, markupClip, parseMarkup } from "../../lib/wholeCopy";
import type { Clip } from "../../lib/wholeCopy";

/** A run of top-level blocks, each the markup of one node of the rendered tree. */
export interface Slice {
  key: string;
  blocks: string[];
}

/** The nodes one block's markup made, with the diagram placeholders among them. */
interface Block {
  nodes: Node[];
  diagrams: Element[];
}

interface Shown {
  slice: Slice;
  element: HTMLDivElement;
  /** Its blocks' nodes, or null while only its box is on the page. */
  blocks: Block[] | null;
  /** Made for a jump to it: kept until the view has come near it. */
  pinned: boolean;
}

// Set between blocks parsed together, to cut the parsed nodes back into blocks; a document
// cannot write it, as it is made afresh for each page.
const CUT = `zunta-cut-${Math.random().toString(36).slice(2)}`;

const MIN_GUESS_PX = 24;

function parseBlocks(blocks: string[]): Node[][] {
  const template = document.createElement("template");
  template.innerHTML = blocks.join(`<!--${CUT}-->`);
  dropPageIds(template.content);
  const parsed: Node[][] = [[]];
  for (const node of Array.from(template.content.childNodes)) {
    if (node.nodeType === Node.COMMENT_NODE && (node as Comment).data === CUT) parsed.push([]);
    else parsed[parsed.length - 1].push(node);
  }
  return parsed;
}

function diagramsIn(nodes: Iterable<Node>): Element[] {
  const found: Element[] = [];
  for (const node of nodes) {
    if (!(node instanceof Element)) continue;
    if (node.classList.contains(DIAGRAM_CLASS)) found.push(node);
    found.push(...node.querySelectorAll(`.${DIAGRAM_CLASS}`));
  }
  return found;
}

// The engine frees a detached tree only once the collector has taken every script reference
// into it, which an idle page may not do for minutes: a long document's nodes (hundreds of
// megabytes) would stay after its view closed. Emptied, they go at once, a few milliseconds'
// worth a task so closing a long document is no long task; a diagram's placeholder keeps what
// the page mounted in it, for the page to take out.
const RELEASE_MS = 8;
const releasing: Element[] = [];

function release(elements: Element[]): void {
  const idle = releasing.length === 0;
  for (const element of elements) releasing.push(element);
  if (idle && releasing.length > 0) drainReleased();
}

function drainReleased(): void {
  const start = performance.now();
  let done = 0;
  while (done < releasing.length && (done % 64 !== 0 || performance.now() - start < RELEASE_MS)) releasing[done++].replaceChildren();
  releasing.splice(0, done);
  if (releasing.length > 0) setTimeout(drainReleased, 0);
}

// Slices go in plain groups: the engine walks every child of an element whose content changed,
// so with one flat list each slice put in cost more than the last. The number of slices is known
// only when the render ends, so a group holds as many slices as there are groups before it (at
// least GROUP_MIN): after n slices there are about √(2n) groups of about √(2n) slices each, and
// a commit touches the host and one or two groups, both short lists, however long the text.
// The groups are never skipped themselves (only the slices are): nested skipped boxes make the
// engine lay out all of a group that nears the view before it finds which of its slices do.
const GROUP_MIN = 16;

interface Group {
  element: HTMLDivElement;
  /** The index of its first slice. */
  start: number;
  capacity: number;
}

// A document of more slices than this makes each slice's nodes only near the view; a shorter one
// (a few screens of dense text) makes them all at once.
const LAZY_AFTER = 8;
// A slice's nodes are made once its box comes within three screens of the view, above or below:
// a page-down moves less than one screen, a wheel or a held arrow key a screen or two a frame at
// most, and making a slice is one short task, so the slices ahead are made frames before they can
// be seen. Only a jump (the scroll bar dragged far) can meet a box not made yet, for a frame or two.
const NEAR_MARGIN = "300% 0px";
// A made slice more than ten screens away gives its nodes back: far enough that reading back and
// forth over a few screens never makes the same slice again, near enough that a long document
// read end to end keeps about twenty screens' worth of nodes at most.
const FAR_MARGIN = "1000% 0px";
// Slices made in one task, for about this long at most; the rest in the tasks after.
const MAKE_MS = 30;
// The fresh markup one commit makes at once (at least one slice): parsing and laying out a
// slice's worth of dense text and formulas takes up to about 35 ms. What follows it is a box
// made in the tasks after, near the view first in a long document, in order in a short one.
const COMMIT_MAKE_CHARS = 12 * 1024;
// A slice made for a jump to it is kept this long even when the view never comes near it.
const PIN_MS = 10_000;

const TAGS = /<[^>]*>/g;

const sliceSize = (slice: Slice) => slice.blocks.reduce((sum, markup) => sum + markup.length, 0);

const sameBlocks = (a: Slice, b: Slice) => a === b || (a.blocks.length === b.blocks.length && a.blocks.every((markup, index) => markup === b.blocks[index]));

/** The column scrolling the document, or null for the window's. */
function scrollingAncestor(element: HTMLElement): Element | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === "auto" || overflowY === "scroll") return node;
  }
  return null;
}

/** How an id or name attribute reads in a block's markup: quotes, apostrophes and ampersands are escaped. */
function attributeMarkup(kind: TargetKind, value: string): string {
  return ` ${kind}="${value.replace(/&/g, "&#x26;").replace(/"/g, "&#x22;").replace(/'/g, "&#x27;")}"`;
}

const hosts = new Set<SliceHost>();
registerIdFinder((id, kind) => {
  for (const host of hosts) {
    const found = host.reveal(id, kind);
    if (found) return found;
  }
  return null;
});

/**
 * Keeps a host element's children in step with a list of slices: each slice a `div.md-slice`
 * holding its blocks' markup, the slices in plain `div.md-group` groups. Slices already shown
 * stay as they are; when the list changes otherwise (a new render), blocks whose markup is
 * unchanged keep their nodes, so diagrams stay mounted and pictures loaded while the text is
 * edited. Diagram placeholders that come and go are reported, for the page to mount its diagram
 * component in.
 *
 * A long document puts every slice's box on the page at once, with its guessed height, but makes
 * its nodes only near the view, and gives them back once the view is far again: the engine's
 * frame visits every node of the page after any change, and the nodes of a long document are
 * hundreds of megabytes its allocator keeps after they go. Jumps to an id (`findId`) and
 * printing make what they need first. A commit makes at most a slice's worth of new markup
 * itself; a short document's slices after it are made in the tasks that follow.
 */
export class SliceHost {
  private shown: Shown[] = [];
  private byElement = new Map<Element, Shown>();
  private groups: Group[] = [];
  // Nodes of blocks no longer shown, by their markup, until the render that may reuse them ends.
  private spare = new Map<string, Block[]>();
  private lazy = false;
  private printing = false;
  private near: IntersectionObserver | null = null;
  private far: IntersectionObserver | null = null;
  // Slices near the view, those of them waiting for their nodes, and the made ones beyond the far margin.
  private nearby = new Set<Shown>();
  private queue = new Set<Shown>();
  private distant = new Set<Shown>();
  private making: (() => void) | undefined;

  constructor(
    private readonly host: HTMLElement,
    private readonly onDiagrams: (added: Element[], removed: Element[]) => void,
  ) {}

  show(slices: Slice[], complete: boolean): void {
    hosts.add(this);
    // A slice of the same blocks as the one shown in its place (the whole's first slices where
    // the leading ones were, an edited text's before the edit) keeps its element, laid out as it was.
    let same = 0;
    while (same < this.shown.length && same < slices.length && sameBlocks(this.shown[same].slice, slices[same])) {
      this.shown[same].slice = slices[same];
      same += 1;
    }
    this.dropFrom(same);
    // A short document in place of a long one is made whole at once, as any short one.
    if (same === 0 && complete && slices.length <= LAZY_AFTER) this.stopLazy();
    const added: Element[] = [];
    const fresh: Shown[] = [];
    let made = 0;
    let deferred = false;
    for (const slice of slices.slice(same)) {
      const index = this.shown.length;
      if (!this.lazy && index >= LAZY_AFTER && typeof IntersectionObserver === "function") this.startLazy();
      const element = document.createElement("div");
      element.className = "md-slice";
      const entry: Shown = { slice, element, blocks: null, pinned: false };
      // Until it is first laid out, a slice takes a height guessed from its text, so the
      // document's scrolling length is about right from the start.
      const guess = this.guess(slice);
      element.style.containIntrinsicSize = `auto ${guess}px`;
      // Blocks kept from the last render were near the view: their slice is made at once, so an
      // edit never shows an empty box where the text was.
      const reused = slice.blocks.some((markup) => (this.spare.get(markup)?.length ?? 0) > 0);
      const size = sliceSize(slice);
      if (this.printing || reused || (!this.lazy && !deferred && (made === 0 || made + size <= COMMIT_MAKE_CHARS))) {
        added.push(...this.make(entry));
        made += size;
      } else {
        element.style.height = `${guess}px`;
        if (!this.lazy) {
          this.queue.add(entry);
          deferred = true;
        }
      }
      this.groupFor(index).append(element);
      this.shown.push(entry);
      this.byElement.set(element, entry);
      fresh.push(entry);
    }
    if (this.lazy) for (const entry of fresh) this.observe(entry);
    if (deferred && this.making === undefined) this.making = inTurn(() => this.makeQueued());
    // Laid out here, so the caller's clock sees what the slices cost the engine as well.
    if (same < slices.length) this.host.getBoundingClientRect();
    const removed = complete ? this.dropSpare() : [];
    if (added.length > 0 || removed.length > 0) this.onDiagrams(added, removed);
  }

  /** While printing, every slice has its nodes; after, those far from the view give them back. */
  setPrinting(printing: boolean): void {
    if (this.printing === printing) return;
    this.printing = printing;
    if (printing) {
      const added: Element[] = [];
      for (const entry of this.shown) if (!entry.blocks) added.push(...this.make(entry));
      if (added.length > 0) this.onDiagrams(added, []);
      return;
    }
    // Heights read before any is given back, or each reading would lay the page out anew.
    const far = [...this.distant].map((entry) => [entry, entry.element.getBoundingClientRect().height] as const);
    this.report([], far.flatMap(([entry, height]) => this.giveBack(entry, height)));
  }

  /**
   * The element with this id (or the anchor of this name) in a slice whose nodes are not made yet,
   * made for it; null when no such slice holds it. The slice is kept while the view goes to it.
   */
  reveal(id: string, kind: TargetKind): Element | null {
    const written = attributeMarkup(kind, id);
    for (const entry of this.shown) {
      if (entry.blocks || !entry.slice.blocks.some((markup) => markup.includes(written))) continue;
      const height = parseFloat(entry.element.style.height);
      this.report(this.make(entry), []);
      const found = targetElement(id, kind, entry.element);
      if (found) {
        this.pin(entry);
        return found;
      }
      // The text only quoted it (a code block showing markup).
      this.report([], this.giveBack(entry, height));
    }
    return null;
  }

  /**
   * What a copy of the range (within the host) holds, every slice it spans included, made or not;
   * the whole document's when `whole`. Null when every slice it touches is made: the engine's own
   * copy is whole then.
   */
  copy(range: Range, whole: boolean): Clip | null {
    if (whole) return markupClip(this.shown.map((entry) => entry.slice.blocks.join("")).join(""));
    const touched = this.shown.filter((entry) => range.intersectsNode(entry.element));
    if (touched.every((entry) => entry.blocks)) return null;
    const fragment = document.createDocumentFragment();
    for (const entry of touched) {
      if (!entry.blocks) {
        fragment.append(parseMarkup(entry.slice.blocks.join("")));
        continue;
      }
      const part = document.createRange();
      part.selectNodeContents(entry.element);
      if (range.compareBoundaryPoints(Range.START_TO_START, part) > 0) part.setStart(range.startContainer, range.startOffset);
      if (range.compareBoundaryPoints(Range.END_TO_END, part) < 0) part.setEnd(range.endContainer, range.endOffset);
      fragment.append(part.cloneContents());
    }
    return fragmentClip(fragment);
  }

  private pin(entry: Shown): void {
    entry.pinned = true;
    setTimeout(() => {
      if (!entry.pinned || this.byElement.get(entry.element) !== entry) return;
      entry.pinned = false;
      if (this.distant.has(entry) && !this.printing) this.report([], this.giveBack(entry, entry.element.getBoundingClientRect().height));
    }, PIN_MS);
  }

  private report(added: Element[], removed: Element[]): void {
    if (added.length > 0 || removed.length > 0) this.onDiagrams(added, removed);
  }

  private guess(slice: Slice): number {
    const { perChar, perBlock } = this.guessScale();
    let chars = 0;
    let elements = 0;
    for (const markup of slice.blocks) {
      chars += markup.replace(TAGS, "").length;
      if (markup.startsWith("<")) elements += 1;
    }
    return Math.max(MIN_GUESS_PX, Math.round(chars * perChar + elements * perBlock));
  }

  /** Makes a slice's nodes, from blocks kept for reuse where it can; returns its new diagrams. */
  private make(entry: Shown): Element[] {
    const { slice, element } = entry;
    const blocks: Block[] = new Array<Block>(slice.blocks.length);
    const fresh: number[] = [];
    const added: Element[] = [];
    slice.blocks.forEach((markup, index) => {
      const kept = this.spare.get(markup)?.shift();
      if (kept) blocks[index] = kept;
      else fresh.push(index);
    });
    if (fresh.length > 0) {
      const parsed = parseBlocks(fresh.map((index) => slice.blocks[index]));
      fresh.forEach((index, n) => {
        blocks[index] = { nodes: parsed[n], diagrams: diagramsIn(parsed[n]) };
        added.push(...blocks[index].diagrams);
      });
    }
    element.style.height = "";
    for (const block of blocks) element.append(...block.nodes);
    entry.blocks = blocks;
    return added;
  }

  /** Takes a made slice's nodes off the page, its measured height kept as its size; returns its diagrams. */
  private giveBack(entry: Shown, height: number): Element[] {
    // A page not shown (its tab hidden) measures nothing: what it holds stays until it is seen again.
    if (!entry.blocks || entry.pinned || !(height > 0)) return [];
    const { removed, emptied } = letGo(entry.blocks);
    entry.blocks = null;
    entry.element.replaceChildren();
    const size = `${Math.max(MIN_GUESS_PX, Math.round(height))}px`;
    entry.element.style.height = size;
    entry.element.style.containIntrinsicSize = `auto ${size}`;
    release(emptied);
    return removed;
  }

  private startLazy(): void {
    this.lazy = true;
    const root = scrollingAncestor(this.host);
    this.near = new IntersectionObserver((entries) => this.onNear(entries), { root, rootMargin: NEAR_MARGIN });
    this.far = new IntersectionObserver((entries) => this.onFar(entries), { root, rootMargin: FAR_MARGIN });
    for (const entry of this.shown) this.observe(entry);
  }

  private observe(entry: Shown): void {
    this.near?.observe(entry.element);
    this.far?.observe(entry.element);
  }

  private onNear(entries: IntersectionObserverEntry[]): void {
    for (const change of entries) {
      const entry = this.byElement.get(change.target);
      if (!entry) continue;
      if (change.isIntersecting) {
        this.nearby.add(entry);
        entry.pinned = false;
        if (!entry.blocks) this.queue.add(entry);
      } else this.nearby.delete(entry);
    }
    // In a task of its own: the observer reports right after a frame, and what waited through
    // the frame goes first.
    if (this.making === undefined && this.queue.size > 0) this.making = inTurn(() => this.makeQueued());
  }

  private onFar(entries: IntersectionObserverEntry[]): void {
    const removed: Element[] = [];
    for (const change of entries) {
      const entry = this.byElement.get(change.target);
      if (!entry) continue;
      if (change.isIntersecting) {
        this.distant.delete(entry);
        continue;
      }
      this.distant.add(entry);
      if (!this.printing && change.rootBounds !== null && change.rootBounds.height > 0) removed.push(...this.giveBack(entry, change.boundingClientRect.height));
    }
    this.report([], removed);
  }

  // The slices that came near are made in order, a short task's worth at a time; one that went
  // away again meanwhile (passed by a jump) is not made. The next slice is left for the next
  // task when what the ones before it cost per character says it would end past the limit.
  private makeQueued(): void {
    this.making = undefined;
    const start = performance.now();
    const added: Element[] = [];
    let chars = 0;
    for (const entry of this.queue) {
      const spent = performance.now() - start;
      if (chars > 0 && spent + (sliceSize(entry.slice) * spent) / chars > MAKE_MS) break;
      this.queue.delete(entry);
      // A long document makes only what is near the view; a short one makes what a commit left.
      if (!entry.blocks && (this.nearby.has(entry) || !this.lazy)) {
        added.push(...this.make(entry));
        // Laid out here, where the time is counted, and not in the frame after it.
        entry.element.getBoundingClientRect();
        chars += sliceSize(entry.slice);
      }
    }
    this.report(added, []);
    if (this.queue.size > 0) this.making = inTurn(() => this.makeQueued());
  }

  /** The group that holds slice `index`, the next one to be shown. */
  private groupFor(index: number): HTMLDivElement {
    const last = this.groups[this.groups.length - 1];
    if (last && index < last.start + last.capacity) return last.element;
    const element = document.createElement("div");
    element.className = "md-group";
    this.host.append(element);
    this.groups.push({ element, start: index, capacity: Math.max(GROUP_MIN, this.groups.length) });
    return element;
  }

  /** Takes the slices from `index` on off the page, keeping their blocks' nodes for reuse. */
  private dropFrom(index: number): void {
    for (const old of this.shown.splice(index)) {
      this.near?.unobserve(old.element);
      this.far?.unobserve(old.element);
      this.byElement.delete(old.element);
      this.nearby.delete(old);
      this.queue.delete(old);
      this.distant.delete(old);
      old.blocks?.forEach((block, index) => {
        const markup = old.slice.blocks[index];
        const list = this.spare.get(markup);
        if (list) list.push(block);
        else this.spare.set(markup, [block]);
      });
    }
    // Whole groups go at once; the group the cut falls in loses its slices from the cut on.
    while (this.groups.length > 0 && this.groups[this.groups.length - 1].start >= index) this.groups.pop()!.element.remove();
    const last = this.groups[this.groups.length - 1];
    if (last) while (last.element.childElementCount > index - last.start) last.element.lastElementChild!.remove();
  }

  private scale: { perChar: number; perBlock: number } | null = null;

  // A line of the column holds about two characters per em; each block adds about two lines of
  // margins, headings and padding. Taken from the column once.
  private guessScale(): { perChar: number; perBlock: number } {
    if (this.scale) return this.scale;
    const style = getComputedStyle(this.host);
    const font = parseFloat(style.fontSize) || 16;
    const line = parseFloat(style.lineHeight) || font * 1.5;
    const width = this.host.clientWidth || 700;
    this.scale = { perChar: line / Math.max(20, width / (font * 0.5)), perBlock: line * 2 };
    return this.scale;
  }

  /** Lets go of everything shown. */
  clear(): void {
    this.show([], true);
    hosts.delete(this);
  }

  private stopLazy(): void {
    this.near?.disconnect();
    this.far?.disconnect();
    this.near = this.far = null;
    this.lazy = false;
    this.nearby.clear();
    this.queue.clear();
    this.distant.clear();
    this.making?.();
    this.making = undefined;
  }

  // The blocks let go of are emptied (see `release`); their diagrams are known from when they were made.
  private dropSpare(): Element[] {
    const { removed, emptied } = letGo([...this.spare.values()].flat());
    this.spare.clear();
    release(emptied);
    return removed;
  }
}

/** What letting go of blocks empties, and the diagrams that go with them. */
function letGo(blocks: Block[]): { removed: Element[]; emptied: Element[] } {
  const removed: Element[] = [];
  const emptied: Element[] = [];
  for (const block of blocks) {
    removed.push(...block.diagrams);
    for (const node of block.nodes) if (node instanceof Element && !node.classList.contains(DIAGRAM_CLASS)) emptied.push(node);
  }
  return { removed, emptied };
}
