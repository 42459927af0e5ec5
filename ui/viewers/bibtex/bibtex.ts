import { splice, trimmedStretch } from "../shared/stretch";
import type { Stretch } from "../shared/stretch";
import { EditRefused, readsBackOtherwiseMessage, unbalancedBracesMessage } from "../shared/editRefused";

/** Where a field's value stands: inside its delimiters, and with them. */
export interface BibValuePlace {
  at: Stretch;
  whole: Stretch;
  delimiter: "{" | '"' | "";
}

export interface BibEntry {
  type: string;
  key: string;
  /** Field name (lower-cased) to value, in the order the names first appear. */
  fields: Map<string, string>;
  /** Field name to where the value shown for it stands in the text it was read from. */
  places: Map<string, BibValuePlace>;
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

/** The fields of the body standing at `offset`, with where each value stands. */
function readFields(body: string, offset: number): Pick<BibEntry, "fields" | "places"> {
  const fields = new Map<string, string>();
  const places = new Map<string, BibValuePlace>();
  FIELD.lastIndex = 0;
  for (let match = FIELD.exec(body); match !== null; match = FIELD.exec(body)) {
    const value = match[2] ?? match[3] ?? match[4] ?? "";
    const delimiter = match[2] !== undefined ? "{" : match[3] !== undefined ? '"' : "";
    const end = offset + match.index + match[0].length;
    const inner = delimiter === "" ? end : end - 1;
    const name = match[1].toLowerCase();
    fields.set(name, value.trim());
    places.set(name, { at: trimmedStretch(value, inner - value.length), whole: [inner - value.length - (delimiter === "" ? 0 : 1), end], delimiter });
  }
  return { fields, places };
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
    entries.push({ type, key: text.slice(open + 1, comma).trim(), ...readFields(text.slice(comma + 1, close), comma + 1) });
    position = close + 1;
  }
  return entries;
}

/** The value written in its place's own form, or in braces where that form cannot hold it. */
function placed(place: BibValuePlace, value: string): [Stretch, string] {
  if (place.delimiter === "{" || (place.delimiter === '"' && !value.includes('"')) || (place.delimiter === "" && /^\d+$/.test(value))) {
    return [place.at, value];
  }
  return [place.whole, `{${value}}`];
}

/** Whether every "{" of the text is closed by a later "}" and no "}" closes what was not opened. */
export function bracesBalance(text: string): boolean {
  let depth = 0;
  for (const char of text) {
    if (char === "{") depth += 1;
    else if (char === "}" && --depth < 0) return false;
  }
  return depth === 0;
}

function sameEntries(a: readonly BibEntry[], b: readonly BibEntry[]): boolean {
  return (
    a.length === b.length &&
    a.every((entry, index) => {
      const other = b[index];
      return entry.type === other.type && entry.key === other.key && JSON.stringify([...entry.fields]) === JSON.stringify([...other.fields]);
    })
  );
}

/**
 * The text with one field of every entry of this key set to `value`, each in place; nothing else
 * moves. Refused with `EditRefused` when the value's braces do not balance (every entry after it
 * would become part of it for any reader), or when the new text would not read back as the same
 * entries with just that field changed.
 */
export function writeBibField(text: string, entries: readonly BibEntry[], key: string, field: string, value: string): string {
  if (!bracesBalance(value)) throw new EditRefused(unbalancedBracesMessage());
  const places = entries
    .filter((entry) => entry.key === key)
    .flatMap((entry) => entry.places.get(field) ?? [])
    .sort((a, b) => b.at[0] - a.at[0]);
  // From the end backwards, so the places still to write keep their offsets.
  const next = places.reduce((written, place) => splice(written, ...placed(place, value)), text);
  const expected = entries.map((entry) =>
    entry.key === key && entry.fields.has(field) ? { ...entry, fields: new Map(entry.fields).set(field, value.trim()) } : entry,
  );
  if (!sameEntries(parseBibtex(next), expected)) throw new EditRefused(readsBackOtherwiseMessage());
  return next;
}
