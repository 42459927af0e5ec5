// Plain rules of the search tab: its extension list, the shown path and the
// split of a matched line.

/** Typed extensions ("ts, .js ,,md"), or null when none is left and the project's filter applies. */
export function parseExtensions(text: string): string[] | null {
  const pieces = text
    .split(",")
    .map((piece) => piece.trim())
    .map((piece) => (piece.startsWith(".") ? piece.slice(1) : piece))
    .filter((piece) => piece !== "");
  return pieces.length > 0 ? pieces : null;
}

/** The path below the open folder, or the whole path when it is elsewhere. */
export function relativePath(filePath: string, folder: string | null): string {
  if (!folder || !filePath.startsWith(folder)) return filePath;
  const rest = filePath.slice(folder.length);
  return rest.startsWith("/") || rest.startsWith("\\") ? rest.slice(1) : rest;
}

/** The UTF-16 position in `text` of a UTF-8 byte offset (a split character counts as after it). */
export function byteToCharOffset(text: string, byteOffset: number): number {
  if (byteOffset <= 0) return 0;
  let bytes = 0;
  let index = 0;
  for (const ch of text) {
    if (bytes >= byteOffset) return index;
    const cp = ch.codePointAt(0) ?? 0;
    bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    index += ch.length;
  }
  return text.length;
}

/** The line before, inside and after a match given in UTF-8 byte offsets. */
export function splitMatch(line: string, matchStart: number, matchEnd: number): [string, string, string] {
  const start = byteToCharOffset(line, matchStart);
  const end = Math.max(start, byteToCharOffset(line, matchEnd));
  return [line.slice(0, start), line.slice(start, end), line.slice(end)];
}
