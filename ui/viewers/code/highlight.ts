import hljs from "highlight.js";
import { markupChunks } from "./chunks";

/**
 * Highlighted markup for a text, or null for plain text; unknown languages fall back to detection.
 * Carriage returns are written as references: the page's parser would read a raw "\r\n" as "\n",
 * and a copy of the coloured text would lose the file's line ends.
 */
export function highlightCode(content: string, language: string | undefined): string | null {
  if (!language || language === "plaintext") return null;
  let markup: string;
  try {
    markup = hljs.highlight(content, { language, ignoreIllegals: true }).value;
  } catch {
    try {
      markup = hljs.highlightAuto(content).value;
    } catch {
      return null;
    }
  }
  return keepCarriageReturns(markup);
}

function keepCarriageReturns(markup: string): string {
  return markup.includes("\r") ? markup.replaceAll("\r", "&#13;") : markup;
}

/** Lines a long text is coloured in at a time, at least. */
export const SECTION_LINES = 2000;
/** Lines past a section's end that its colouring sees, and that the next section must colour alike. */
export const OVERLAP_LINES = 100;

// Where a section may end: after a line ending in "}" or ";", with the next line starting at its
// first column. The highlighter's patterns at the top level may run over line ends: after an
// opening bracket (before markup embedded in code), and over the spaces and empty lines before a
// line's first word.
const CUT = /[};][ \t]*\r?\n(?=[^\s])/g;

/** The index just past the `lines`-th line end from `start`, or the text's end. */
function afterLines(text: string, start: number, lines: number): number {
  let index = start;
  for (let line = 0; line < lines; line += 1) {
    index = text.indexOf("\n", index);
    if (index === -1) return text.length;
    index += 1;
  }
  return index;
}

/** Where the section from `start` ends: the first cut at least `lines` lines on, or the text's end. */
function sectionEnd(text: string, start: number, lines: number): number {
  const index = afterLines(text, start, lines);
  if (index === text.length) return index;
  CUT.lastIndex = Math.max(start, index - 2);
  const cut = CUT.exec(text);
  return cut === null ? text.length : cut.index + cut[0].length;
}

/** The place in highlighter markup just past its `lines`-th line end, and whether a span is open there. */
function markupAfterLines(markup: string, lines: number): { at: number; open: boolean } {
  let depth = 0;
  let seen = 0;
  let tag = markup.indexOf("<");
  let line = markup.indexOf("\n");
  while (seen < lines) {
    if (line === -1) return { at: markup.length, open: depth > 0 };
    if (tag !== -1 && tag < line) {
      const end = markup.indexOf(">", tag);
      if (markup.charCodeAt(tag + 1) === 47 /* "/" */) depth -= 1;
      else if (markup.charCodeAt(end - 1) !== 47) depth += 1;
      tag = markup.indexOf("<", end + 1);
      continue;
    }
    seen += 1;
    if (seen === lines) return { at: line + 1, open: depth > 0 };
    line = markup.indexOf("\n", line + 1);
  }
  return { at: 0, open: depth > 0 };
}

const lineCount = (text: string, start: number, end: number) => {
  let lines = 0;
  for (let index = text.indexOf("\n", start); index !== -1 && index < end; index = text.indexOf("\n", index + 1)) lines += 1;
  return lines;
};

/**
 * The same markup as `highlightCode`, for a long text coloured a section at a time. Coloured
 * whole, the highlighter keeps every token of a text of megabytes alive until its markup is
 * written (a heap of several hundred megabytes for 5 MB, which the engine then takes seconds to
 * give back, slowing the page meanwhile); a section's tokens go as soon as its markup is made.
 *
 * Each section is coloured with `overlapLines` more lines after it, for the patterns that look
 * ahead, and ends where no span is open. The next section starts there afresh and must colour
 * those lines as the one before did; where it does not, the text is coloured whole, as before.
 * Inside a long comment or string a section is taken twice as long.
 */
export function highlightSections(
  content: string,
  language: string | undefined,
  sectionLines: number = SECTION_LINES,
  overlapLines: number = OVERLAP_LINES,
): string | null {
  if (!language || language === "plaintext") return null;
  if (!hljs.getLanguage(language)) return highlightCode(content, language);
  const parts: string[] = [];
  // The lines after the last cut as the section before it coloured them.
  let seen: string[] = [];
  let start = 0;
  let lines = sectionLines;
  while (start < content.length) {
    const end = sectionEnd(content, start, lines);
    const through = afterLines(content, end, overlapLines);
    let result: ReturnType<typeof hljs.highlight>;
    try {
      result = hljs.highlight(content.slice(start, through), { language, ignoreIllegals: true });
    } catch {
      return highlightCode(content, language);
    }
    // A highlighter that gave up on a section would not have on the whole text, or not there.
    if (result.illegal || result.errorRaised) return highlightCode(content, language);
    const markup = result.value;
    if (seen.length > 0) {
      const mine = markupChunks(markup.slice(0, markupAfterLines(markup, seen.length).at), 1);
      if (seen.some((line, index) => mine[index] !== line)) return highlightCode(content, language);
    }
    if (through === content.length) {
      parts.push(markup);
      break;
    }
    const cut = markupAfterLines(markup, lineCount(content, start, end));
    if (cut.open) {
      lines *= 2;
      continue;
    }
    parts.push(markup.slice(0, cut.at));
    seen = markupChunks(markup.slice(cut.at), 1).slice(0, lineCount(content, end, through));
    start = end;
    lines = sectionLines;
  }
  return keepCarriageReturns(parts.join(""));
}
