// Edits written in place: the readers of the line-oriented formats record where each item
// stands in the text, and a change replaces only that stretch, so every other byte survives.

/** [start, end) offsets into the text an item was read from. */
export type Stretch = readonly [number, number];

export function splice(text: string, [start, end]: Stretch, replacement: string): string {
  return text.slice(0, start) + replacement + text.slice(end);
}

/** The line break the text already uses ("\r\n" when its first line ends so), for lines it gains. */
export function lineBreakOf(text: string): string {
  const first = text.indexOf("\n");
  return first > 0 && text[first - 1] === "\r" ? "\r\n" : "\n";
}

/** The lines of a text with the offset each starts at; a line keeps its carriage return. */
export function linesWithOffsets(text: string): { line: string; start: number }[] {
  const lines: { line: string; start: number }[] = [];
  let start = 0;
  for (;;) {
    const end = text.indexOf("\n", start);
    if (end === -1) {
      lines.push({ line: text.slice(start), start });
      return lines;
    }
    lines.push({ line: text.slice(start, end), start });
    start = end + 1;
  }
}

/**
 * The stretch of `raw` (standing at `offset`) without white space at either end; when it holds
 * only white space, an empty stretch after its leading blanks (before any line break).
 */
export function trimmedStretch(raw: string, offset: number): [number, number] {
  const trimmed = raw.trim();
  if (trimmed === "") {
    const blanks = /^[ \t]*/.exec(raw)![0].length;
    return [offset + blanks, offset + blanks];
  }
  const lead = raw.length - raw.trimStart().length;
  return [offset + lead, offset + lead + trimmed.length];
}
