import { frontMatterLength } from "../markdown/frontMatter";
import { cachedHeadings, markdownSource } from "../markdown/pipeline";
import type { RenderedHeading } from "../markdown/pipeline";
import { renderHeadings } from "../markdown/renderTree";
import { submit } from "../markdown/renderService";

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

function cleanHeadingText(text: string): string {
  return text
    .replace(/\*\*(.+?)\*\*/g, "$1")
    .replace(/\*(.+?)\*/g, "$1")
    .replace(/`([^`]+)`/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .trim();
}

/** Blanks fenced code while keeping every other line where it was. */
function blankFences(text: string): string {
  const blank = (run: string) => run.replace(/[^\n]+/g, (line) => " ".repeat(line.length));
  return text.replace(/```[\s\S]*?```/g, blank).replace(/~~~[\s\S]*?~~~/g, blank);
}

export function extractTocEntries(content: string, maxLevel: number): TocEntry[] {
  const frontMatterEnd = frontMatterLength(content);
  const entries: TocEntry[] = [];
  let offset = 0;
  for (const rawLine of blankFences(content).split("\n")) {
    // Most lines are no heading; only those starting with "#" are looked at.
    if (rawLine.charCodeAt(0) !== HASH) {
      offset += rawLine.length + 1;
      continue;
    }
    const line = rawLine.replace(/\r$/, "");
    const match = HEADING_LINE.exec(line);
    if (match && match[1].length <= maxLevel) {
      entries.push({
        level: match[1].length,
        text: cleanHeadingText(match[2]),
        line: content.slice(offset, offset + line.length),
        inFrontMatter: offset < frontMatterEnd,
      });
    }
    offset += rawLine.length + 1;
  }
  return entries;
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
