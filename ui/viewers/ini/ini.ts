import { linesWithOffsets, splice, trimmedStretch } from "../shared/stretch";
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

export function parseIni(text: string): IniSection[] {
  const sections: IniSection[] = [];
  let current: IniSection = { name: "", entries: [] };
  const keep = () => {
    if (current.name !== "" || current.entries.length > 0) sections.push(current);
  };
  for (const { line: raw, start } of linesWithOffsets(text)) {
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
    const keyAt = trimmedStretch(assignment.slice(0, equals), base);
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
export function writeIniField(text: string, entry: IniEntry, field: "key" | "value", next: string, env: boolean): string {
  if (field === "key") return splice(text, entry.keyAt, next.trim());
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
