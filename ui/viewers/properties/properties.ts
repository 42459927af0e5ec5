import { linesWithOffsets, splice, trimmedStretch } from "../shared/stretch";
import type { Stretch } from "../shared/stretch";
import { checkedFieldEdit, EditRefused, endsInLoneBackslash, readsBackOtherwiseMessage } from "../shared/editRefused";
import type { ReadEntry } from "../shared/editRefused";

export interface PropertyEntry {
  key: string;
  value: string;
  /** Where the key and the value stand in the text they were read from. */
  keyAt: Stretch;
  valueAt: Stretch;
}

export interface PropertyGroup {
  prefix: string;
  entries: PropertyEntry[];
}

export function parseProperties(text: string): PropertyEntry[] {
  const entries: PropertyEntry[] = [];
  for (const { line: raw, start } of linesWithOffsets(text)) {
    const line = raw.trim();
    if (line === "" || line.startsWith("#") || line.startsWith("!")) continue;
    const equals = line.indexOf("=");
    const colon = line.indexOf(":");
    const separator = equals === -1 ? colon : colon === -1 ? equals : Math.min(equals, colon);
    if (separator < 1) continue;
    const base = start + raw.length - raw.trimStart().length;
    const keyAt = trimmedStretch(line.slice(0, separator), base);
    const valueAt = trimmedStretch(line.slice(separator + 1), base + separator + 1);
    entries.push({ key: text.slice(...keyAt), value: text.slice(...valueAt), keyAt, valueAt });
  }
  return entries;
}

/** The key's namespace: its text before the first full stop, or the whole key. */
export function propertyNamespace(key: string): string {
  const dot = key.indexOf(".");
  return dot === -1 ? key : key.slice(0, dot);
}

/** The key's text after its namespace and full stop; empty when it has none. */
export function propertyRest(key: string): string {
  const dot = key.indexOf(".");
  return dot === -1 ? "" : key.slice(dot + 1);
}

export function groupPropertiesByPrefix(entries: readonly PropertyEntry[]): PropertyGroup[] {
  const groups: PropertyGroup[] = [];
  const byPrefix = new Map<string, PropertyGroup>();
  for (const entry of entries) {
    const prefix = propertyNamespace(entry.key);
    let group = byPrefix.get(prefix);
    if (!group) {
      group = { prefix, entries: [] };
      byPrefix.set(prefix, group);
      groups.push(group);
    }
    group.entries.push(entry);
  }
  return groups;
}

/** The text with one field of one entry replaced in place; comments, order and layout stay. */
export function writePropertyField(text: string, entry: PropertyEntry, field: "key" | "value", next: string): string {
  return splice(text, field === "key" ? entry.keyAt : entry.valueAt, next.trim());
}

function readEntries(text: string): ReadEntry[] {
  return parseProperties(text).map(({ key, value }) => ({ section: "", key, value }));
}

/**
 * The text with one field of the entry shown at (group, entry) replaced in place; refused with
 * `EditRefused` when it would not read back as just that change (a key holding "=" or ":", or
 * starting a comment, or a text that would run into the next line).
 */
export function editPropertyField(text: string, groupIndex: number, entryIndex: number, field: "key" | "value", next: string): string {
  const entries = parseProperties(text);
  const entry = groupPropertiesByPrefix(entries)[groupIndex]?.entries[entryIndex];
  if (!entry) return text;
  // A line ending in an odd run of backslashes goes on with the next line for every other reader:
  // an edit may keep such an ending, not make one.
  const continues = (part: string) => endsInLoneBackslash(part.trim());
  if (continues(next) && !continues(entry[field])) throw new EditRefused(readsBackOtherwiseMessage());
  const written = writePropertyField(text, entry, field, next);
  return checkedFieldEdit(written, readEntries, readEntries(text), entries.indexOf(entry), { [field]: next.trim() });
}

export type ValuePiece = { text: string; kind: "placeholder" | "plain" | "separator" };

export type ValueLook =
  | { kind: "empty" }
  | { kind: "placeholders"; pieces: ValuePiece[] }
  | { kind: "url" | "boolean" | "number" | "plain"; text: string }
  | { kind: "list"; items: string[] };

const PLACEHOLDER = /\$\{[^}]+\}/g;

/** How a value is shown, by the first rule that fits it. */
export function classifyPropertyValue(value: string): ValueLook {
  if (value === "") return { kind: "empty" };
  if (/\$\{[^}]+\}/.test(value)) {
    const pieces: ValuePiece[] = [];
    let last = 0;
    for (const match of value.matchAll(PLACEHOLDER)) {
      if (match.index > last) pieces.push({ text: value.slice(last, match.index), kind: "plain" });
      pieces.push({ text: match[0], kind: "placeholder" });
      last = match.index + match[0].length;
    }
    if (last < value.length) pieces.push({ text: value.slice(last), kind: "plain" });
    return { kind: "placeholders", pieces };
  }
  if (value.startsWith("http://") || value.startsWith("https://") || value.startsWith("jdbc:")) return { kind: "url", text: value };
  if (value === "true" || value === "false") return { kind: "boolean", text: value };
  if (/^[0-9]+$/.test(value)) return { kind: "number", text: value };
  if (value.includes(",")) return { kind: "list", items: value.split(",").map((item) => item.trim()) };
  return { kind: "plain", text: value };
}
