/** Lines per block of a long text: the browser lays out and paints only the blocks near the view. */
export const CHUNK_LINES = 500;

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
 * well-formed markup on its own.
 */
export function markupChunks(markup: string, size: number = CHUNK_LINES): string[] {
  const chunks: string[] = [];
  const open: string[] = [];
  let current = "";
  let start = 0;
  let lines = 0;
  let index = 0;
  while (index < markup.length) {
    const tag = markup.indexOf("<", index);
    const line = markup.indexOf("\n", index);
    if (line !== -1 && (tag === -1 || line < tag)) {
      lines += 1;
      index = line + 1;
      if (lines === size) {
        current += markup.slice(start, index) + "</span>".repeat(open.length);
        chunks.push(current);
        current = open.join("");
        start = index;
        lines = 0;
      }
      continue;
    }
    if (tag === -1) break;
    const end = markup.indexOf(">", tag);
    if (end === -1) break;
    const text = markup.slice(tag, end + 1);
    if (text.startsWith("</")) open.pop();
    else if (!text.endsWith("/>")) open.push(text);
    index = end + 1;
  }
  chunks.push(current + markup.slice(start));
  return chunks;
}
