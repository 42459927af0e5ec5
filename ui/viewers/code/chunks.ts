/** Lines per block of a long text: the browser lays out and paints only the blocks near the view. */
export const CHUNK_LINES = 100;
/** Lines a block's colours go in at a time. */
export const PIECE_LINES = 20;

/**
 * Cuts a text into runs of `size` lines, each run but the last ending with its "\n", so that the
 * runs put together give the text back.
 */
export function textChunks(text: string, size: number = CHUNK_LINES): string[] {
  const chunks: string[] = [];
  let start = 0;
  let lines = 0;
  for (let index = text.indexOf("\n"); index !== -1; index = text.indexOf("\n", index + 1)) {
    lines += 1;
    if (lines === size) {
      chunks.push(text.slice(start, index + 1));
      start = index + 1;
      lines = 0;
    }
  }
  chunks.push(text.slice(start));
  return chunks;
}

/**
 * Cuts highlighter markup at the same line ends as `textChunks` cuts its text. The markup holds
 * only span tags and escaped text, and a span may run over many lines (a block comment): each run
 * closes the spans still open at its end and the next one opens them again, so every run is
 * well-formed markup on its own. One pass: the next tag and the next line end are each looked for
 * once, and the open tags are kept as positions, copied out only where a run is cut.
 */
export function markupChunks(markup: string, size: number = CHUNK_LINES): string[] {
  const chunks: string[] = [];
  const openStarts: number[] = [];
  const openEnds: number[] = [];
  let reopen = "";
  let start = 0;
  let lines = 0;
  let tag = markup.indexOf("<");
  let line = markup.indexOf("\n");
  for (;;) {
    if (line !== -1 && (tag === -1 || line < tag)) {
      lines += 1;
      if (lines === size) {
        let opened = "";
        for (let index = 0; index < openStarts.length; index += 1) opened += markup.slice(openStarts[index], openEnds[index]);
        chunks.push(reopen + markup.slice(start, line + 1) + "</span>".repeat(openStarts.length));
        reopen = opened;
        start = line + 1;
        lines = 0;
      }
      line = markup.indexOf("\n", line + 1);
      continue;
    }
    if (tag === -1) break;
    const end = markup.indexOf(">", tag);
    if (end === -1) break;
    if (markup.charCodeAt(tag + 1) === 47 /* "/" */) {
      openStarts.pop();
      openEnds.pop();
    } else if (markup.charCodeAt(end - 1) !== 47) {
      openStarts.push(tag);
      openEnds.push(end + 1);
    }
    tag = markup.indexOf("<", end + 1);
  }
  chunks.push(reopen + markup.slice(start));
  return chunks;
}
