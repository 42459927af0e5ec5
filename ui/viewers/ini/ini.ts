import { lineBreakOf, linesWithOffsets, splice, trimmedStretch } from "../shared/stretch";
import { checkedFieldEdit, EditRefused, endsInLoneBackslash, readsBackOtherwiseMessage } from "../shared/editRefused";
import type { ReadEntry } from "../shared/editRefused";
import type { Stretch } from "../shared/stretch";

export type Quote = '"' | "'" | "";

export interface IniEntry {
  key: string;
  value: string;
  /** Where the key and the value (inside its quotes) stand in the text it was read from. */
  keyAt: Stretch;
  valueAt: Stretch;
  /** The quote the value is written between, if any. */
  quote: Quote;
}

export interface IniSection {
  /** Empty for the entries before the first section header. */
  name: string;
  entries: IniEntry[];
}

const SECTION_HEADER = /^\[.+\]$/;
const EXPORT = /^export\s+/;

function quoteOf(value: string): Quote {
  if (value.length < 2) return "";
  if (value.startsWith('"') && value.endsWith('"')) return '"';
  if (value.startsWith("'") && value.endsWith("'")) return "'";
  return "";
}

/**
 * Where the double-quoted value opened at `open` closes, when it runs over several lines as env
 * loaders read it: the next unescaped quote, with nothing but blanks or a comment after it on
 * its line. -1 when there is none, and the line is read on its own.
 */
function multiLineClose(text: string, open: number): number {
  const lineEnd = text.indexOf("\n", open);
  if (lineEnd === -1) return -1;
  const first = text.slice(open + 1, lineEnd);
  if (/(^|[^\\])(\\\\)*"/.test(first)) return -1;
  for (let index = lineEnd + 1; index < text.length; index += 1) {
    if (text[index] === "\\") index += 1;
    else if (text[index] === '"') {
      const rest = text.slice(index + 1, text.indexOf("\n", index) === -1 ? text.length : text.indexOf("\n", index));
      return /^\s*(#.*)?$/.test(rest) ? index : -1;
    }
  }
  return -1;
}

/**
 * The sections of an INI or env file. In an env file a double-quoted value may run over several
 * lines (a private key, a certificate); it is one entry, its line breaks given as "\n".
 */
export function parseIni(text: string, options: { env?: boolean } = {}): IniSection[] {
  const sections: IniSection[] = [];
  let current: IniSection = { name: "", entries: [] };
  const keep = () => {
    if (current.name !== "" || current.entries.length > 0) sections.push(current);
  };
  let resume = 0;
  for (const { line: raw, start } of linesWithOffsets(text)) {
    if (start < resume) continue;
    const line = raw.trim();
    if (line === "" || line.startsWith(";") || line.startsWith("#")) continue;
    if (SECTION_HEADER.test(line)) {
      keep();
      current = { name: line.slice(1, line.lastIndexOf("]")), entries: [] };
      continue;
    }
    const prefix = EXPORT.exec(line)?.[0].length ?? 0;
    const assignment = line.slice(prefix);
    const base = start + (raw.length - raw.trimStart().length) + prefix;
    const equals = assignment.indexOf("=");
    if (equals < 1) continue;
    let valueAt = trimmedStretch(assignment.slice(equals + 1), base + equals + 1);
    const keyAt = trimmedStretch(assignment.slice(0, equals), base);
    const close = options.env && text[valueAt[0]] === '"' ? multiLineClose(text, valueAt[0]) : -1;
    if (close !== -1) {
      const inner: Stretch = [valueAt[0] + 1, close];
      current.entries.push({ key: text.slice(...keyAt), value: text.slice(...inner).replace(/\r\n/g, "\n"), keyAt, valueAt: inner, quote: '"' });
      resume = close;
      continue;
    }
    let value = text.slice(valueAt[0], valueAt[1]);
    const comment = value.indexOf(" ;");
    if (comment !== -1) {
      valueAt = trimmedStretch(value.slice(0, comment), valueAt[0]);
      value = text.slice(valueAt[0], valueAt[1]);
    }
    const quote = quoteOf(value);
    if (quote !== "") {
      valueAt = [valueAt[0] + 1, valueAt[1] - 1];
      value = value.slice(1, -1);
    }
    current.entries.push({ key: text.slice(keyAt[0], keyAt[1]), value, keyAt, valueAt, quote });
  }
  keep();
  return sections;
}

// Characters a shell sourcing an env file would take apart in an unquoted value.
const SHELL_SPECIAL = /[\s"'`\\;&|<>()]/;

/**
 * The quote a value written unquoted needs, so that it reads back as itself and, in env files,
 * survives a shell. A value already written with such characters unquoted keeps the file's form
 * (quoting `a # note` would pull the shell's comment into the value).
 */
function quoteNeeded(value: string, was: string, env: boolean): Quote {
  const shell = env && SHELL_SPECIAL.test(value) && !SHELL_SPECIAL.test(was);
  if (!shell && value === value.trim() && quoteOf(value) === "") return "";
  return /["`\\]/.test(value) && !value.includes("'") ? "'" : '"';
}

/** The text with one field of one entry replaced, written in the entry's own form; nothing else moves. */
export function writeIniField(text: string, entry: IniEntry, field: "key" | "value", value: string, env: boolean): string {
  if (field === "key") return splice(text, entry.keyAt, value.trim());
  // Line breaks inside a value are the file's own.
  const next = value.replace(/\r?\n/g, lineBreakOf(text));
  if (entry.quote === "") {
    const quote = quoteNeeded(next, entry.value, env);
    return splice(text, entry.valueAt, `${quote}${next}${quote}`);
  }
  if (!next.includes(entry.quote)) return splice(text, entry.valueAt, next);
  // The value now holds its own quote: change to the other one where it can, quotes included.
  const other = entry.quote === '"' ? "'" : '"';
  if (next.includes(other)) return splice(text, entry.valueAt, next);
  return splice(text, [entry.valueAt[0] - 1, entry.valueAt[1] + 1], `${other}${next}${other}`);
}

function readEntries(text: string, env: boolean): ReadEntry[] {
  return parseIni(text, { env }).flatMap((section) => section.entries.map(({ key, value }) => ({ section: section.name, key, value })));
}

/**
 * The text with one field of one entry replaced in place; refused with `EditRefused` when it
 * would not read back as just that change (a key holding "=", a value that a quote or comment
 * would cut short or run into the next lines).
 */
export function editIniField(text: string, sectionIndex: number, entryIndex: number, field: "key" | "value", next: string, env: boolean): string {
  const sections = parseIni(text, { env });
  const entry = sections[sectionIndex]?.entries[entryIndex];
  if (!entry) return text;
  const index = sections.slice(0, sectionIndex).reduce((sum, section) => sum + section.entries.length, 0) + entryIndex;
  const written = writeIniField(text, entry, field, next, env);
  const change = field === "key" ? { key: next.trim() } : { value: next.replace(/\r\n/g, "\n") };
  const checked = checkedFieldEdit(written, (read) => readEntries(read, env), readEntries(text, env), index, change);
  // In an env file a backslash escapes the double quote after it: a value that now ends in one
  // would run on past its closing quote for env loaders.
  const after = parseIni(checked, { env })[sectionIndex]?.entries[entryIndex];
  if (env && field === "value" && after?.quote === '"' && endsInLoneBackslash(after.value) && !endsInLoneBackslash(entry.value)) {
    throw new EditRefused(readsBackOtherwiseMessage());
  }
  return checked;
}
