export interface BibEntry {
  type: string;
  key: string;
  /** Field name (lower-cased) to value, in the order the names first appear. */
  fields: Map<string, string>;
}

const ENTRY_START = /@(\w+)\s*\{/y;
const DROPPED_TYPES = new Set(["string", "preamble", "comment"]);
// A braced value may hold brace groups one level deep; a quoted one no quote; or a bare number.
const FIELD = /(\w+)\s*=\s*(?:\{((?:[^{}]|\{[^{}]*\})*)\}|"([^"]*)"|(\d+))/g;

/** Index of the "}" closing the "{" at `open`, or -1 when it is never closed. */
function closingBrace(text: string, open: number): number {
  let depth = 0;
  for (let index = open; index < text.length; index += 1) {
    const char = text[index];
    if (char === "{") depth += 1;
    else if (char === "}") {
      depth -= 1;
      if (depth === 0) return index;
    }
  }
  return -1;
}

function readFields(body: string): Map<string, string> {
  const fields = new Map<string, string>();
  FIELD.lastIndex = 0;
  for (let match = FIELD.exec(body); match !== null; match = FIELD.exec(body)) {
    const value = match[2] ?? match[3] ?? match[4] ?? "";
    fields.set(match[1].toLowerCase(), value.trim());
  }
  return fields;
}

export function parseBibtex(text: string): BibEntry[] {
  const entries: BibEntry[] = [];
  let position = 0;
  while (position < text.length) {
    const at = text.indexOf("@", position);
    if (at === -1) break;
    ENTRY_START.lastIndex = at;
    const start = ENTRY_START.exec(text);
    if (!start) {
      position = at + 1;
      continue;
    }
    const type = start[1].toLowerCase();
    const open = ENTRY_START.lastIndex - 1;
    if (DROPPED_TYPES.has(type)) {
      const close = closingBrace(text, open);
      // An unclosed one swallows nothing: the entries after it are still read.
      position = close === -1 ? open + 1 : close + 1;
      continue;
    }
    const comma = text.indexOf(",", open + 1);
    if (comma === -1) {
      position = at + 1;
      continue;
    }
    const nextAt = text.indexOf("@", comma + 1);
    const limit = nextAt === -1 ? text.length : nextAt;
    const close = text.lastIndexOf("}", limit - 1);
    if (close <= comma) {
      position = at + 1;
      continue;
    }
    entries.push({ type, key: text.slice(open + 1, comma).trim(), fields: readFields(text.slice(comma + 1, close)) });
    position = close + 1;
  }
  return entries;
}

export function serializeBibtex(entries: readonly BibEntry[]): string {
  return entries
    .map((entry) => {
      const first = `@${entry.type}{${entry.key},`;
      if (entry.fields.size === 0) return `${first}\n\n}`;
      const fields = [...entry.fields].map(([name, value]) => `  ${name} = {${value}}`).join(",\n");
      return `${first}\n${fields}\n}`;
    })
    .join("\n\n");
}
