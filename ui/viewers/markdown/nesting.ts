/**
 * Bounds the nesting a document can ask of the parser. Deep runs of brackets make link parsing
 * quadratic (20,000 nested "[" take seconds), and thousands of nested block quotes or lists
 * overflow the stack of the steps after parsing. No real document nests this deep, so below the
 * limits the text is returned as it is; past them, brackets are escaped (they show as written)
 * and container markers beyond the limit are dropped (the content joins the deepest kept one).
 */
export const MAX_BRACKET_DEPTH = 32;
export const MAX_CONTAINER_DEPTH = 32;

// Block quote and list markers at the start of a line, each with its own indent.
const CONTAINER_MARKER = /[ \t]{0,3}(?:>[ \t]?|(?:[-*+]|\d{1,9}[.)])(?:[ \t]+|$))/y;

function capContainers(line: string): string {
  let offset = 0;
  let count = 0;
  let keep = 0;
  while (offset < line.length) {
    CONTAINER_MARKER.lastIndex = offset;
    const match = CONTAINER_MARKER.exec(line);
    if (!match || match[0].length === 0) break;
    offset += match[0].length;
    count += 1;
    if (count === MAX_CONTAINER_DEPTH) keep = offset;
  }
  if (count <= MAX_CONTAINER_DEPTH) return line;
  return line.slice(0, keep) + line.slice(offset);
}

/** The text with its nesting held to the limits above; the same text when it stays inside them. */
export function capNesting(source: string): string {
  const lines = source.split("\n");
  let fence: string | null = null;
  let depth = 0;
  for (let index = 0; index < lines.length; index += 1) {
    let line = lines[index];
    const trimmed = line.trimStart();
    if (fence !== null) {
      if (trimmed.startsWith(fence)) fence = null;
      continue;
    }
    const opening = /^(`{3,}|~{3,})/.exec(trimmed);
    if (opening) {
      fence = opening[1];
      continue;
    }
    // Labels never span a blank line.
    if (trimmed.trim() === "") {
      depth = 0;
      continue;
    }
    line = capContainers(line);
    if (line.includes("[") || depth > 0) {
      let out = "";
      let from = 0;
      for (let at = 0; at < line.length; at += 1) {
        const char = line[at];
        if (char === "\\") {
          at += 1;
          continue;
        }
        if (char !== "[" && char !== "]") continue;
        const deep = char === "[" ? depth >= MAX_BRACKET_DEPTH : depth > MAX_BRACKET_DEPTH;
        depth = char === "[" ? depth + 1 : Math.max(0, depth - 1);
        if (!deep) continue;
        out += line.slice(from, at) + "\\" + char;
        from = at + 1;
      }
      if (from > 0) line = out + line.slice(from);
    }
    lines[index] = line;
  }
  return lines.join("\n");
}
