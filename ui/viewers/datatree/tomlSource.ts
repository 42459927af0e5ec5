// Where the values of a TOML text stand. The reader gives no positions, so this scans the text
// itself, after the reader has accepted it: table headers, arrays of tables, dotted keys, quoted
// keys, inline tables and arrays, and every string and bare-token form. A stretch it cannot place
// is left out of the map, and an edit there is refused.

import { parse as parseToml, TomlError } from "smol-toml";
import i18n from "../../i18n";
import { doubleQuoted, exactIntegerDigits, segmentsKey } from "./inPlace";
import type { InPlaceFormat, SourceEntry, SourceMap, Span } from "./inPlace";

const READ_OPTIONS = { integersAsBigInt: "asNeeded" } as const;

/**
 * A date or time with its "T" and "Z" in capitals, as the engine's date reader wants them. TOML
 * allows "t" and "z", but the reader hands its dates to the engine's own parser, which refuses a
 * lower-case "z". The length stays, so places in the text stay too.
 */
export function engineDateText(token: string): string {
  return token.replace(/^(\d{4}-\d{2}-\d{2})t(?=\d{2}:)/, "$1T").replace(/z$/, "Z");
}

/** The text with every date and time value written in the engine's form, or the text itself. */
function withEngineDates(text: string): string {
  const spans = [...locateToml(text).values()]
    .filter((entry) => entry.style === "datetime")
    .map((entry) => entry.value)
    .sort((a, b) => b.start - a.start);
  return spans.reduce((next, span) => next.slice(0, span.start) + engineDateText(next.slice(span.start, span.end)) + next.slice(span.end), text);
}

/**
 * The reader's options: integers beyond 2^53 are kept whole instead of refusing the file. Dates
 * the engine's parser would not take are read again in its form, and a text that still starts
 * with a byte-order mark (a second one: the first was taken off) is not TOML.
 */
export function readToml(text: string): Record<string, unknown> {
  if (text.startsWith("\uFEFF")) throw new TomlError(i18n.t("viewers.json.extraByteOrderMark"), { toml: text, ptr: 0 });
  try {
    return parseToml(text, READ_OPTIONS) as Record<string, unknown>;
  } catch (error) {
    const normal = withEngineDates(text);
    if (normal === text) throw error;
    // Same length, same places: a fault found further on is the one to report.
    return parseToml(normal, READ_OPTIONS) as Record<string, unknown>;
  }
}

class ScanError extends Error {}

interface KeyPart {
  name: string;
  span: Span;
  style: string;
}

const BARE_KEY = /[A-Za-z0-9_-]/;
const ESCAPES: Record<string, string> = { b: "\b", t: "\t", n: "\n", f: "\f", r: "\r", e: "\u001b", '"': '"', "\\": "\\" };

class TomlScanner {
  private pos = 0;
  private table: string[] = [];
  /** Arrays of tables by their path: how many elements each has so far. */
  private readonly arrays = new Map<string, number>();
  readonly map: SourceMap = new Map();

  constructor(private readonly text: string) {}

  run(): SourceMap {
    for (;;) {
      this.skipBlank(true);
      if (this.pos >= this.text.length) return this.map;
      const before = this.pos;
      if (this.text[this.pos] === "[") this.header();
      else this.keyValue(this.table);
      this.endOfLine();
      if (this.pos === before) throw new ScanError("no progress");
    }
  }

  private peek(offset = 0): string {
    return this.text[this.pos + offset] ?? "";
  }

  private expect(char: string): void {
    if (this.peek() !== char) throw new ScanError(`expected ${char} at ${this.pos}`);
    this.pos += 1;
  }

  /** Spaces, tabs and comments; with `lines`, line breaks too. */
  private skipBlank(lines: boolean): void {
    for (;;) {
      const char = this.peek();
      if (char === " " || char === "\t") this.pos += 1;
      else if (lines && (char === "\n" || char === "\r")) this.pos += 1;
      else if (char === "#") {
        while (this.pos < this.text.length && this.peek() !== "\n") this.pos += 1;
      } else return;
    }
  }

  private endOfLine(): void {
    this.skipBlank(false);
    const char = this.peek();
    if (char !== "" && char !== "\n" && char !== "\r") throw new ScanError(`unexpected ${char} at ${this.pos}`);
  }

  /** A path with the current element of every array of tables on it. */
  private resolve(names: string[], last: boolean): string[] {
    const path: string[] = [];
    names.forEach((name, index) => {
      path.push(name);
      const count = this.arrays.get(segmentsKey(path));
      if (count !== undefined && (last || index < names.length - 1)) path.push(String(count - 1));
    });
    return path;
  }

  private header(): void {
    const start = this.pos;
    const array = this.peek(1) === "[";
    this.pos += array ? 2 : 1;
    this.skipBlank(false);
    const parts = this.key();
    const names = parts.map((part) => part.name);
    this.skipBlank(false);
    this.expect("]");
    if (array) this.expect("]");
    if (!array) {
      this.table = this.resolve(names, true);
      // The name of a table stands in its header (an empty table is a leaf whose name may change).
      const last = parts[parts.length - 1];
      const at = segmentsKey(this.table);
      if (!this.map.has(at)) this.map.set(at, { value: { start, end: this.pos }, style: "table", key: last.span, keyStyle: last.style });
      return;
    }
    const base = this.resolve(names, false);
    const at = segmentsKey(base);
    const count = this.arrays.get(at) ?? 0;
    this.arrays.set(at, count + 1);
    this.table = [...base, String(count)];
  }

  private key(): KeyPart[] {
    const parts: KeyPart[] = [];
    for (;;) {
      this.skipBlank(false);
      const start = this.pos;
      const char = this.peek();
      let name: string;
      let style: string;
      if (char === '"') {
        name = this.basicString();
        style = "basic";
      } else if (char === "'") {
        name = this.literalString();
        style = "literal";
      } else {
        while (BARE_KEY.test(this.peek())) this.pos += 1;
        if (this.pos === start) throw new ScanError(`expected a key at ${start}`);
        name = this.text.slice(start, this.pos);
        style = "bare";
      }
      parts.push({ name, span: { start, end: this.pos }, style });
      this.skipBlank(false);
      if (this.peek() !== ".") return parts;
      this.pos += 1;
    }
  }

  private keyValue(base: string[]): void {
    const parts = this.key();
    this.skipBlank(false);
    this.expect("=");
    this.skipBlank(false);
    const last = parts[parts.length - 1];
    this.value([...base, ...parts.map((part) => part.name)], { key: last.span, keyStyle: last.style });
  }

  private value(path: string[], key: Pick<SourceEntry, "key" | "keyStyle">): void {
    const start = this.pos;
    const char = this.peek();
    let style: string;
    if (char === '"') {
      style = this.text.startsWith('"""', start) ? "multiline-basic" : "basic";
      if (style === "basic") this.basicString();
      else this.multiline('"""');
    } else if (char === "'") {
      style = this.text.startsWith("'''", start) ? "multiline-literal" : "literal";
      if (style === "literal") this.literalString();
      else this.multiline("'''");
    } else if (char === "[") {
      style = "array";
      this.array(path);
    } else if (char === "{") {
      style = "table";
      this.inlineTable(path);
    } else {
      style = this.bareValue();
    }
    this.map.set(segmentsKey(path), { value: { start, end: this.pos }, style, ...key });
  }

  private basicString(): string {
    this.expect('"');
    let out = "";
    for (;;) {
      const char = this.peek();
      if (char === "" || char === "\n") throw new ScanError("open string");
      this.pos += 1;
      if (char === '"') return out;
      if (char !== "\\") {
        out += char;
        continue;
      }
      const escape = this.peek();
      this.pos += 1;
      if (escape in ESCAPES) out += ESCAPES[escape];
      else {
        const length = escape === "u" ? 4 : escape === "U" ? 8 : escape === "x" ? 2 : 0;
        const hex = this.text.slice(this.pos, this.pos + length);
        if (length === 0 || !/^[0-9A-Fa-f]+$/.test(hex) || hex.length !== length) throw new ScanError("bad escape");
        out += String.fromCodePoint(parseInt(hex, 16));
        this.pos += length;
      }
    }
  }

  private literalString(): string {
    this.expect("'");
    const end = this.text.indexOf("'", this.pos);
    const close = this.text.indexOf("\n", this.pos);
    if (end < 0 || (close >= 0 && close < end)) throw new ScanError("open string");
    const name = this.text.slice(this.pos, end);
    this.pos = end + 1;
    return name;
  }

  private multiline(quotes: string): void {
    this.pos += 3;
    for (;;) {
      if (this.pos >= this.text.length) throw new ScanError("open string");
      if (quotes === '"""' && this.peek() === "\\") {
        this.pos += 2;
        continue;
      }
      if (this.text.startsWith(quotes, this.pos)) {
        // Up to two quotes may end the content just before the closing three.
        let end = this.pos + 3;
        while (end < this.pos + 5 && this.text[end] === quotes[0]) end += 1;
        this.pos = end;
        return;
      }
      this.pos += 1;
    }
  }

  private array(path: string[]): void {
    this.expect("[");
    for (let index = 0; ; index += 1) {
      this.skipBlank(true);
      if (this.peek() === "]") break;
      this.value([...path, String(index)], {});
      this.skipBlank(true);
      if (this.peek() === ",") this.pos += 1;
      else if (this.peek() !== "]") throw new ScanError(`unexpected ${this.peek()} in an array at ${this.pos}`);
    }
    this.pos += 1;
  }

  private inlineTable(path: string[]): void {
    this.expect("{");
    for (;;) {
      this.skipBlank(true);
      if (this.peek() === "}") break;
      this.keyValue(path);
      this.skipBlank(true);
      if (this.peek() === ",") this.pos += 1;
      else if (this.peek() !== "}") throw new ScanError(`unexpected ${this.peek()} in an inline table at ${this.pos}`);
    }
    this.pos += 1;
  }

  /** A number, boolean or date; a date and a time may stand apart by one space. */
  private bareValue(): string {
    const start = this.pos;
    const take = () => {
      while (this.pos < this.text.length && !/[\s,\]}#]/.test(this.peek())) this.pos += 1;
    };
    take();
    if (/^\d{4}-\d{2}-\d{2}$/.test(this.text.slice(start, this.pos)) && this.peek() === " " && /^\d{2}:/.test(this.text.slice(this.pos + 1, this.pos + 4))) {
      this.pos += 1;
      take();
    }
    const token = this.text.slice(start, this.pos);
    if (token === "") throw new ScanError(`expected a value at ${start}`);
    if (token === "true" || token === "false") return "boolean";
    if (/^\d{4}-|^\d{2}:/.test(token)) return "datetime";
    if (/^[+-]?0[xob]/.test(token)) return "integer";
    return /[.eE]|inf|nan/.test(token) ? "float" : "integer";
  }
}

export function locateToml(body: string): SourceMap {
  const scanner = new TomlScanner(body);
  try {
    return scanner.run();
  } catch {
    // What was placed before the scan lost its way stays usable; the rest is refused.
    return scanner.map;
  }
}

// Control characters TOML does not allow unescaped beyond those JSON escapes.
const TOML_UNESCAPED = /\u007f/g;

function stringTexts(value: string, style: string | undefined): string[] {
  const basic = doubleQuoted(value, TOML_UNESCAPED);
  // eslint-disable-next-line no-control-regex
  const literalFits = !/['\u0000-\u0008\u000a-\u001f\u007f]/.test(value);
  return style === "literal" && literalFits ? [`'${value}'`, basic] : [basic];
}

function numberText(value: number | bigint, style: string | undefined, typed?: string): string {
  if (typeof value === "bigint") return String(value);
  if (Number.isNaN(value)) return "nan";
  if (!Number.isFinite(value)) return value > 0 ? "inf" : "-inf";
  const digits = exactIntegerDigits(typed);
  if (digits !== null && style !== "float") return digits;
  const text = String(value);
  // A float stays a float: 3 would read back as an integer.
  return style === "float" && Number.isInteger(value) && !/e/i.test(text) ? `${text}.0` : text;
}

const BARE_NAME = /^[A-Za-z0-9_-]+$/;

export const TOML_IN_PLACE: InPlaceFormat = {
  parse: readToml,
  locate: locateToml,
  readLiteral: (literal) => readToml(`v = ${literal}`).v,
  valueTexts: (value, entry, _body, typed) => {
    if (typeof value === "string") return stringTexts(value, entry.style);
    if (typeof value === "number" || typeof value === "bigint") return [numberText(value, entry.style, typed)];
    if (typeof value === "boolean") return [String(value)];
    return [];
  },
  keyTexts: (name, entry) => {
    if (entry.keyStyle === "bare" && BARE_NAME.test(name)) return [name];
    return stringTexts(name, entry.keyStyle);
  },
};
