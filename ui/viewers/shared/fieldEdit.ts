// A field's edit written back into the document: only the characters that differ between what
// the field showed and what was typed are replaced, so the rest of the field's stretch (and all
// of the document around it) keeps its bytes. Text fields hand back bare line feeds whatever the
// file used, so line ends are compared loosely and the lines an edit adds take the file's own.

import { lineBreakOf } from "./stretch";

/** Offsets of `text` with every CR LF and lone CR read as one line feed: normal[i] sits at raw[map[i]]. */
function withLineFeeds(text: string): { normal: string; map: number[] } {
  const map: number[] = [];
  let normal = "";
  for (let i = 0; i < text.length; i++) {
    map.push(i);
    if (text[i] === "\r") {
      normal += "\n";
      if (text[i + 1] === "\n") i++;
    } else {
      normal += text[i];
    }
  }
  map.push(text.length);
  return { normal, map };
}

/** The first and last places at which two texts differ, or null when they are equal. */
export function differingStretch(before: string, after: string): { start: number; endBefore: number; endAfter: number } | null {
  if (before === after) return null;
  let start = 0;
  const shortest = Math.min(before.length, after.length);
  while (start < shortest && before[start] === after[start]) start++;
  let endBefore = before.length;
  let endAfter = after.length;
  while (endBefore > start && endAfter > start && before[endBefore - 1] === after[endAfter - 1]) {
    endBefore--;
    endAfter--;
  }
  return { start, endBefore, endAfter };
}

/** The line break for lines an edit adds: the field's own, else the one ending the line it stands on. */
function breakNear(source: string, shown: string, at: number): string {
  if (shown.includes("\r\n")) return "\r\n";
  if (shown.includes("\n")) return "\n";
  const next = source.indexOf("\n", at);
  if (next > 0) return source[next - 1] === "\r" ? "\r\n" : "\n";
  return lineBreakOf(source);
}

/**
 * The source with a field's edit written in, or the source itself when the field was left as it
 * was. `shown` is what the field showed and `locate` maps an offset into it to the source.
 */
export function writeFieldEdit(source: string, shown: string, typed: string, locate: (offset: number) => number): string {
  const was = withLineFeeds(shown);
  const now = withLineFeeds(typed).normal;
  const stretch = differingStretch(was.normal, now);
  if (!stretch) return source;
  const start = locate(was.map[stretch.start]);
  const end = locate(was.map[stretch.endBefore]);
  const inserted = now.slice(stretch.start, stretch.endAfter).replace(/\n/g, breakNear(source, shown, end));
  return source.slice(0, start) + inserted + source.slice(end);
}

/** The same for a field that shows the source stretch [start, end) as it is. */
export function writeStretchEdit(source: string, start: number, end: number, typed: string): string {
  return writeFieldEdit(source, source.slice(start, end), typed, (offset) => start + offset);
}
