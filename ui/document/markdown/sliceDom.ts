import { DIAGRAM_CLASS } from "./blockHtml";
import { dropPageIds } from "./rawIds";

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
  blocks: Block[];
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

/**
 * Keeps a host element's children in step with a list of slices: each slice a `div.md-slice`
 * holding its blocks' markup, the slices in plain `div.md-group` groups. Slices already shown
 * stay as they are; when the list changes otherwise (a new render), blocks whose markup is
 * unchanged keep their nodes, so diagrams stay mounted and pictures loaded while the text is
 * edited. Diagram placeholders that come and go are reported, for the page to mount its diagram
 * component in.
 */
export class SliceHost {
  private shown: Shown[] = [];
  private groups: Group[] = [];
  // Nodes of blocks no longer shown, by their markup, until the render that may reuse them ends.
  private spare = new Map<string, Block[]>();

  constructor(
    private readonly host: HTMLElement,
    private readonly onDiagrams: (added: Element[], removed: Element[]) => void,
  ) {}

  show(slices: Slice[], complete: boolean): void {
    let same = 0;
    while (same < this.shown.length && same < slices.length && this.shown[same].slice === slices[same]) same += 1;
    this.dropFrom(same);
    const added: Element[] = [];
    for (const slice of slices.slice(same)) {
      const blocks: Block[] = new Array<Block>(slice.blocks.length);
      const fresh: number[] = [];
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
      const element = document.createElement("div");
      element.className = "md-slice";
      for (const block of blocks) element.append(...block.nodes);
      // Until it is first laid out, a slice takes a height guessed from its text, so the
      // document's scrolling length is about right from the start.
      const { perChar, perBlock } = this.guessScale();
      const guess = Math.max(MIN_GUESS_PX, Math.round((element.textContent?.length ?? 0) * perChar + element.childElementCount * perBlock));
      element.style.containIntrinsicSize = `auto ${guess}px`;
      this.groupFor(this.shown.length).append(element);
      this.shown.push({ slice, blocks });
    }
    // Laid out here, so the caller's clock sees what the slices cost the engine as well.
    if (same < slices.length) this.host.getBoundingClientRect();
    const removed = complete ? this.dropSpare() : [];
    if (added.length > 0 || removed.length > 0) this.onDiagrams(added, removed);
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
      old.slice.blocks.forEach((markup, index) => {
        const list = this.spare.get(markup);
        if (list) list.push(old.blocks[index]);
        else this.spare.set(markup, [old.blocks[index]]);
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
  }

  // The blocks let go of are emptied (see `release`); their diagrams are known from when they were made.
  private dropSpare(): Element[] {
    const removed: Element[] = [];
    const emptied: Element[] = [];
    for (const list of this.spare.values()) {
      for (const block of list) {
        removed.push(...block.diagrams);
        for (const node of block.nodes) if (node instanceof Element && !node.classList.contains(DIAGRAM_CLASS)) emptied.push(node);
      }
    }
    this.spare.clear();
    release(emptied);
    return removed;
  }
}
