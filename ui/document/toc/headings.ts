import { cachedHeadings, markdownSource } from "../../viewers/markdown/pipeline";
import type { RenderedHeading } from "../../viewers/markdown/pipeline";
import { renderHeadings } from "../../viewers/markdown/renderTree";
import { submit } from "../../viewers/markdown/renderService";

export interface TocEntry {
  level: number;
  text: string;
  /** The raw source line, used to find the rendered heading it became. */
  line: string;
  /** True for a line inside the front matter, which is never rendered as a heading. */
  inFrontMatter: boolean;
}

// [ \t] rather than \s: "#" followed by a line break is no heading.
const HEADING_LINE = /^(#{1,6})[ \t]+(\S.*)$/;
const HASH = 0x23;

// Raw HTML in a heading (an anchor before its text, as older documents mark their sections) is
// not part of the heading a reader sees. Code spans show theirs as written.
const CODE_SPAN = /(`[^`]+`)/;
const RAW_TAG =
  /<!--[\s\S]*?-->|<\/[A-Za-z][A-Za-z0-9-]*\s*>|<[A-Za-z][A-Za-z0-9-]*(?:\s+[A-Za-z_:][A-Za-z0-9_.:-]*(?:\s*=\s*(?:[^\s"'=<>`]+|'[^']*'|"[^"]*"))?)*\s*\/?>/g;

function withoutTags(text: string): string {
  if (!text.includes("<")) return text;
  return text
    .split(CODE_SPAN)
    .map((piece, index) => (index % 2 === 1 ? piece : piece.replace(RAW_TAG, "")))
    .join("");
}

function cleanHeadingText(text: string): string {
  return withoutTags(text)
    .replace(/\*\*(.+?)\*\*/g, "$1")
    .replace(/\*(.+?)\*/g, "$1")
    .replace(/`([^`]+)`/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .trim();
}

const BACKTICKS = "```";
const TILDES = "~~~";
// Lines between looks at the clock.
const LINES_PER_CHECK = 512;

/**
 * The runs of fenced code of one kind: from one marker to the next, as [start, end) pairs in
 * order, found only as far ahead as they are asked for. `find` gives the next marker from a place.
 */
class FenceRuns {
  readonly at: number[] = [];
  private from = 0;
  private done = false;

  constructor(private readonly find: (from: number) => number) {}

  /** The index of the first run ending after `place`, from `index` on; past the end when none. */
  skipTo(index: number, place: number): number {
    let next = index;
    for (;;) {
      while (next < this.at.length && this.at[next + 1] <= place) next += 2;
      if (next < this.at.length || !this.more()) return next;
    }
  }

  covers(index: number, place: number): boolean {
    return index < this.at.length && this.at[index] <= place && place < this.at[index + 1];
  }

  /** The line from `start` to `end` with what the runs from `index` on cover of it blanked. */
  blank(line: string, start: number, end: number, index: number): string {
    let blanked = line;
    for (let next = index; (next < this.at.length || this.more()) && this.at[next] < end; next += 2) {
      const from = Math.max(this.at[next], start) - start;
      const to = Math.min(this.at[next + 1], end) - start;
      blanked = blanked.slice(0, from) + " ".repeat(to - from) + blanked.slice(to);
    }
    return blanked;
  }

  private more(): boolean {
    if (this.done) return false;
    const open = this.find(this.from);
    const close = open === -1 ? -1 : this.find(open + 3);
    if (close === -1) {
      this.done = true;
      return false;
    }
    this.at.push(open, close + 3);
    this.from = close + 3;
    return true;
  }
}

/**
 * Finds a text's headings a stretch at a time, so a long text never holds the page for long.
 *
 * Fenced code is skipped as two passes over the whole text would: a run from one "```" to the
 * next, then a run from one "~~~" to the next outside those, wherever they stand in a line.
 * The runs are found as the lines reach them, each marker looked for once.
 */
export class TocScan {
  readonly entries: TocEntry[] = [];
  private readonly content: string;
  private readonly maxLevel: number;
  private readonly checkEvery: number;
  private offset = 0;
  private readonly ticks: FenceRuns;
  private readonly tildes: FenceRuns;
  // Where the line pass and the tilde search stand in the backtick runs, and the line pass in the tilde runs.
  private lineTick = 0;
  private tildeTick = 0;
  private lineTilde = 0;
  // Front matter: open from the first line until its closing line is found.
  private readonly matterBody: number;
  private matterOpen: boolean;
  private readonly inMatter: TocEntry[] = [];

  constructor(content: string, maxLevel: number, checkEvery = LINES_PER_CHECK) {
    this.content = content;
    this.maxLevel = maxLevel;
    this.checkEvery = checkEvery;
    this.ticks = new FenceRuns((from) => content.indexOf(BACKTICKS, from));
    this.tildes = new FenceRuns((from) => this.nextTildes(from));
    this.matterBody = content.startsWith("---\n") ? 4 : content.startsWith("---\r\n") ? 5 : 0;
    this.matterOpen = this.matterBody > 0;
  }

  /** Goes on until the text is done or the clock passes `deadline`; true once done. */
  run(deadline = Infinity): boolean {
    const text = this.content;
    let lines = 0;
    while (this.offset <= text.length) {
      // At least one line a call, so every call gets on.
      if (lines > 0 && lines % this.checkEvery === 0 && performance.now() > deadline) return false;
      lines += 1;
      const start = this.offset;
      const next = text.indexOf("\n", start);
      const end = next === -1 ? text.length : next;
      this.offset = end + 1;
      if (this.matterOpen) this.closeMatter(start);
      // Most lines are no heading; only those starting with "#" are looked at.
      if (text.charCodeAt(start) === HASH) this.line(start, end);
    }
    // Front matter never closed is none.
    return true;
  }

  private closeMatter(start: number): void {
    const text = this.content;
    if (start - 1 < this.matterBody || !text.startsWith("---", start)) return;
    const after = start + 3;
    if (after !== text.length && text[after] !== "\n" && !text.startsWith("\r\n", after)) return;
    this.matterOpen = false;
    for (const entry of this.inMatter) entry.inFrontMatter = true;
  }

  private line(start: number, end: number): void {
    this.lineTick = this.ticks.skipTo(this.lineTick, start);
    this.lineTilde = this.tildes.skipTo(this.lineTilde, start);
    if (this.ticks.covers(this.lineTick, start) || this.tildes.covers(this.lineTilde, start)) return;
    const raw = this.tildes.blank(this.ticks.blank(this.content.slice(start, end), start, end, this.lineTick), start, end, this.lineTilde);
    const line = raw.replace(/\r$/, "");
    const match = HEADING_LINE.exec(line);
    if (!match || match[1].length > this.maxLevel) return;
    const entry = { level: match[1].length, text: cleanHeadingText(match[2]), line: this.content.slice(start, start + line.length), inFrontMatter: false };
    this.entries.push(entry);
    if (this.matterOpen) this.inMatter.push(entry);
  }

  /** The next "~~~" from `from` that no backtick run covers, or -1. */
  private nextTildes(from: number): number {
    let at = from;
    for (;;) {
      const found = this.content.indexOf(TILDES, at);
      if (found === -1) return -1;
      this.tildeTick = this.ticks.skipTo(this.tildeTick, found);
      if (!this.ticks.covers(this.tildeTick, found)) return found;
      at = this.ticks.at[this.tildeTick + 1];
    }
  }
}

export function extractTocEntries(content: string, maxLevel: number): TocEntry[] {
  const scan = new TocScan(content, maxLevel);
  scan.run();
  return scan.entries;
}

/** The headings the viewer renders for a document, in order, with their ids. */
export function renderedHeadings(content: string): RenderedHeading[] {
  const source = markdownSource(content);
  return cachedHeadings(source) ?? renderHeadings(source);
}

/**
 * The same, off the page's thread when the viewer has not recorded them (a long document takes
 * as long to run through the heading steps as to render).
 */
export function renderedHeadingsLater(content: string): Promise<RenderedHeading[]> {
  const source = markdownSource(content);
  const cached = cachedHeadings(source);
  if (cached) return Promise.resolve(cached);
  return new Promise((resolve, reject) => {
    submit({ type: "headings", source }, (reply) => {
      if (reply.type === "done") resolve(reply.headings);
      else if (reply.type === "error") reject(new Error(reply.message));
    });
  });
}

/**
 * Pairs each listed line with the rendered heading written on that same line, in document order.
 * Lines that never became a heading (front matter, inside an HTML block) get no target.
 */
export function matchTargets(entries: TocEntry[], headings: RenderedHeading[]): Array<string | null> {
  let next = 0;
  return entries.map((entry) => {
    if (entry.inFrontMatter) return null;
    for (let index = next; index < headings.length; index += 1) {
      if (headings[index].line === entry.line) {
        next = index + 1;
        return headings[index].id;
      }
    }
    return null;
  });
}
