import { normalizeIdentifier } from "micromark-util-normalize-identifier";

// A long text is parsed in parts, each by a worker of its own. A part starts at a line that no
// construct of the text before it can reach into: after a blank line, at the first column, not a
// list item, quote, table row or definition-list line, and outside fenced code, display math and
// the HTML blocks that run across blank lines. Containers (lists, quotes, footnotes) end at such
// a line, and fences opened inside them with them, so only fences at the first columns count.
// What the text cannot tell (raw HTML elements left open, a fence the scan misread) the parts'
// trees tell afterwards, and the text is then rendered whole.

const FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const MATH = /^ {0,3}(\${2,})(.*)$/;
const HTML_RUN: Array<[RegExp, RegExp]> = [
  [/^ {0,3}<(?:script|pre|style|textarea)(?:[ \t>]|$)/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^ {0,3}<!--/, /-->/],
  [/^ {0,3}<\?/, /\?>/],
  [/^ {0,3}<![A-Za-z]/, />/],
  [/^ {0,3}<!\[CDATA\[/, /\]\]>/],
];
// Lines a part may not start with: they may carry on a list, a quote, a table or a definition list.
const CONTINUING = /^(?:[-+*>|:~\s]|\d{1,9}[.)])/;
const DEFINITION_LINE = /^ {0,3}:[ \t]/;

function lineStarts(text: string): number[] {
  const starts = [0];
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
  return starts;
}

/** The offsets where a part may start, in order. */
export function partStarts(text: string): number[] {
  const starts = lineStarts(text);
  const line = (index: number) => {
    if (index < 0 || index >= starts.length) return "";
    const end = index + 1 < starts.length ? starts[index + 1] - 1 : text.length;
    return text.slice(starts[index], end).replace(/\r$/, "");
  };
  const blank = (index: number) => line(index).trim() === "";
  const cuts: number[] = [];
  // A fence indented by one to three columns may be inside a list item, where the item's end
  // ends it too: it holds off a cut only until the next line that could start a part.
  let fence: { mark: string; size: number; soft: boolean } | null = null;
  let html: RegExp | null = null;
  let lastFilled = -1;
  for (let index = 0; index < starts.length; index += 1) {
    const current = line(index);
    if (fence?.soft && current.trim() !== "" && blank(index - 1) && !CONTINUING.test(current)) fence = null;
    if (fence !== null) {
      const match = (fence.mark === "$" ? MATH : FENCE).exec(current);
      if (match && match[1][0] === fence.mark && match[1].length >= fence.size && match[2].trim() === "") fence = null;
      lastFilled = index;
      continue;
    }
    if (html !== null) {
      if (html.test(current)) html = null;
      lastFilled = index;
      continue;
    }
    if (current.trim() === "") continue;
    if (
      index > 0 &&
      blank(index - 1) &&
      !CONTINUING.test(current) &&
      !DEFINITION_LINE.test(line(lastFilled)) &&
      ![1, 2].some((ahead) => DEFINITION_LINE.test(line(index + ahead)))
    ) {
      cuts.push(starts[index]);
    }
    lastFilled = index;
    const fenced = FENCE.exec(current);
    if (fenced && !(fenced[1][0] === "`" && fenced[2].includes("`"))) {
      fence = { mark: fenced[1][0], size: fenced[1].length, soft: current[0] === " " };
      continue;
    }
    const math = MATH.exec(current);
    if (math && !math[2].includes("$")) {
      fence = { mark: "$", size: math[1].length, soft: current[0] === " " };
      continue;
    }
    for (const [start, end] of HTML_RUN) {
      if (!start.test(current)) continue;
      // The end may be on the opening line itself, after the opening.
      const rest = current.replace(start, "");
      if (!end.test(rest)) html = end;
      break;
    }
  }
  return cuts;
}

/**
 * Where to cut `text` into at most `count` parts of about equal length, none shorter than
 * `least` characters: the starts of the parts after the first.
 */
export function cutParts(text: string, count: number, least: number): number[] {
  if (count < 2 || text.length < 2 * least) return [];
  const starts = partStarts(text);
  const cuts: number[] = [];
  let from = 0;
  for (let part = 1; part < count; part += 1) {
    const target = Math.max(from + least, Math.round((text.length * part) / count));
    const next = starts.find((start) => start >= target);
    if (next === undefined || text.length - next < least) break;
    cuts.push(next);
    from = next;
  }
  return cuts;
}

// A definition's label at the start of a line, maybe inside quotes and list items.
const LABEL = /^[ \t]*(?:(?:>|[-*+]|\d{1,9}[.)])[ \t]*)*\[((?:[^[\]\\\n]|\\.){1,999})\]:/gm;

/**
 * The labels the text seems to define, as the parser names them: links' and footnotes'. A part
 * is parsed knowing them, so its references resolve as in the whole text; the parts' trees then
 * tell which were definitions indeed.
 */
export function seemingLabels(text: string): { links: string[]; notes: string[] } {
  const links = new Set<string>();
  const notes = new Set<string>();
  for (const match of text.matchAll(LABEL)) {
    const label = match[1];
    if (label.startsWith("^")) notes.add(normalizeIdentifier(label.slice(1)));
    else links.add(normalizeIdentifier(label));
  }
  return { links: [...links], notes: [...notes] };
}
