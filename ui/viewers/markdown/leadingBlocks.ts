/**
 * The start of a long document, cut at a blank line outside fenced code and display math, so a
 * large file can paint its beginning before the whole of it has been rendered.
 */
export function leadingBlocks(source: string, limit: number): string {
  if (source.length <= limit) return source;
  let fence: string | null = null;
  let inMath = false;
  let offset = 0;
  while (offset < source.length) {
    const end = source.indexOf("\n", offset);
    const lineEnd = end === -1 ? source.length : end;
    const line = source.slice(offset, lineEnd).replace(/\r$/, "");
    const trimmed = line.trimStart();
    if (fence !== null) {
      if (trimmed.startsWith(fence) && trimmed.slice(fence.length).trim() === "") fence = null;
    } else if (inMath) {
      if (trimmed.startsWith("$$")) inMath = false;
    } else {
      const opening = /^(`{3,}|~{3,})/.exec(trimmed);
      if (opening) fence = opening[1];
      else if (trimmed === "$$" || (trimmed.startsWith("$$") && !trimmed.slice(2).includes("$$"))) inMath = true;
      else if (trimmed === "" && offset >= limit) return source.slice(0, offset);
    }
    if (end === -1) break;
    offset = end + 1;
  }
  return source;
}
