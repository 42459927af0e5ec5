// Edits written into the document's own text: the stretch of the one value or name that changed
// is replaced and every other character stays. Each format says where its values stand
// (`locate`) and how a new value may be written there (candidate texts, most faithful first); the
// first candidate whose whole new text reads back as the intended document wins. When none does,
// the edit is refused rather than the file regenerated.

import { renameKeyAtSegments, setValueAtSegments } from "./dataTree";
import i18n from "../../i18n";
import { EditRefused } from "../shared/editRefused";

export interface Span {
  start: number;
  end: number;
}

export interface SourceEntry {
  value: Span;
  /** How the value is written: its quoting style, or the kind of a bare token ("integer", "float", "datetime"). */
  style?: string;
  /** The member's name, when the value belongs to an object. */
  key?: Span;
  keyStyle?: string;
  /** Why the value may not be edited here, when it may not. */
  refusal?: string;
}

/** Where each value stands, by its sequence of member names (see `segmentsKey`). */
export type SourceMap = Map<string, SourceEntry>;

export function segmentsKey(segments: readonly string[]): string {
  return segments.join("\u0000");
}

export { EditRefused } from "../shared/editRefused";

export interface InPlaceFormat {
  /** The reader: the parsed document of a text without its byte-order mark. */
  parse: (body: string) => unknown;
  locate: (body: string) => SourceMap;
  /** How the reader reads one value written alone; used to check a string did not turn into something else. */
  readLiteral: (literal: string) => unknown;
  /** Texts that may stand for the new value where `entry` stands, most faithful to the old form first. */
  valueTexts: (value: unknown, entry: SourceEntry, body: string, typed?: string) => string[];
  keyTexts: (name: string, entry: SourceEntry, body: string) => string[];
}

export type InPlaceEdit =
  | { kind: "value"; segments: readonly string[]; value: unknown; typed?: string }
  | { kind: "name"; segments: readonly string[]; name: string };

// Refusals are shown to the user, in the interface's language.
export const notLocatedMessage = () => i18n.t("viewers.json.editRefused.notLocated");
export const notWrittenMessage = () => i18n.t("viewers.json.editRefused.notWritten");
export const noLongerParsesMessage = () => i18n.t("viewers.json.editRefused.noLongerParses");

export function nameTakenMessage(name: string): string {
  return i18n.t("viewers.json.editRefused.nameTaken", { name });
}

function isDateLike(value: unknown): value is Date {
  return value instanceof Date;
}

/** Equality of two parsed documents; member order is not compared, since an edit in place keeps it. */
export function sameDocument(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a === "number" && typeof b === "number") return Number.isNaN(a) && Number.isNaN(b);
  if (isDateLike(a) || isDateLike(b)) return isDateLike(a) && isDateLike(b) && a.constructor === b.constructor && String(a.toISOString()) === String(b.toISOString());
  if (a === null || b === null || typeof a !== "object" || typeof b !== "object") return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b);
  if (keysA.length !== keysB.length) return false;
  for (const key of keysA) {
    if (!Object.hasOwn(b, key)) return false;
    if (!sameDocument((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key])) return false;
  }
  return true;
}

function memberHolder(document: unknown, segments: readonly string[]): unknown {
  let current = document;
  for (const segment of segments.slice(0, -1)) {
    if (current === null || typeof current !== "object" || !Object.hasOwn(current, segment)) return undefined;
    current = (current as Record<string, unknown>)[segment];
  }
  return current;
}

function readsAs(format: InPlaceFormat, text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: format.parse(text) };
  } catch {
    return { ok: false };
  }
}

/**
 * The body with one edit written in place, or the body itself when the edit changes nothing.
 * Throws `EditRefused` with the user's message when the edit cannot be written safely.
 */
export function writeInPlace(format: InPlaceFormat, body: string, edit: InPlaceEdit): string {
  const expected = format.parse(body);
  if (edit.kind === "name") {
    const holder = memberHolder(expected, edit.segments);
    const oldName = edit.segments[edit.segments.length - 1];
    if (edit.name === oldName) return body;
    if (holder !== null && typeof holder === "object" && !Array.isArray(holder) && Object.hasOwn(holder, edit.name)) throw new EditRefused(nameTakenMessage(edit.name));
    renameKeyAtSegments(expected, edit.segments, edit.name);
  }
  let entry: SourceEntry | undefined;
  try {
    entry = format.locate(body).get(segmentsKey(edit.segments));
  } catch {
    entry = undefined;
  }
  if (edit.kind === "value" && entry?.refusal) throw new EditRefused(entry.refusal);
  const span = edit.kind === "name" ? entry?.key : entry?.value;
  if (!entry || !span) throw new EditRefused(notLocatedMessage());

  const candidates = edit.kind === "name" ? format.keyTexts(edit.name, entry, body) : format.valueTexts(edit.value, entry, body, edit.typed);
  for (const candidate of candidates) {
    const next = body.slice(0, span.start) + candidate + body.slice(span.end);
    if (next === body) return body;
    let intended = expected;
    if (edit.kind === "value") {
      let literal: unknown;
      try {
        literal = format.readLiteral(candidate);
      } catch {
        continue;
      }
      if (typeof edit.value === "string" && literal !== edit.value) continue;
      // An empty path is the document's single value itself.
      if (edit.segments.length === 0) intended = literal;
      else {
        intended = format.parse(body);
        setValueAtSegments(intended, edit.segments, literal);
      }
    }
    const read = readsAs(format, next);
    if (read.ok && sameDocument(read.value, intended)) return next;
  }
  throw new EditRefused(notWrittenMessage());
}

/** The digits of a typed integer that the reader's number cannot hold exactly, or null. */
export function exactIntegerDigits(typed: string | undefined): string | null {
  if (typed === undefined) return null;
  const match = /^\s*([+-]?)(\d+)\s*$/.exec(typed);
  if (!match || Number.isSafeInteger(Number(typed))) return null;
  const digits = match[2].replace(/^0+(?=\d)/, "");
  return (match[1] === "-" ? "-" : "") + digits;
}

/**
 * A string in double quotes with JSON's escapes, which YAML and TOML read alike; `also` names
 * further characters that must be escaped in the format at hand.
 */
export function doubleQuoted(value: string, also?: RegExp): string {
  const text = JSON.stringify(value);
  return also ? text.replace(also, (char) => `\\u${char.charCodeAt(0).toString(16).padStart(4, "0")}`) : text;
}
