import YAML, { isAlias, isMap, isScalar, isSeq } from "yaml";
import type { Node as YamlNode } from "yaml";
import { doubleQuoted, exactIntegerDigits, segmentsKey } from "./inPlace";
import type { InPlaceFormat, SourceEntry, SourceMap, Span } from "./inPlace";
import i18n from "../../i18n";

// Characters YAML does not allow unescaped in a double-quoted scalar.
const YAML_UNPRINTABLE = /[\u007f-\u0084\u0086-\u009f\ufffe\uffff]/g;

function aliasRefusal(anchor: string): string {
  return i18n.t("viewers.json.editRefused.aliasRepeat", { anchor });
}

function spanOf(node: { range?: [number, number, number] | null }): Span | undefined {
  return node.range ? { start: node.range[0], end: node.range[1] } : undefined;
}

// The tree reads a text and then asks where its numbers stand: one parse serves both.
let lastRead: { body: string; document: YAML.Document.Parsed } | null = null;

function documentOf(body: string): YAML.Document.Parsed {
  if (lastRead?.body !== body) lastRead = { body, document: parseYamlDocument(body) };
  return lastRead.document;
}

const REPEATED_NAME = "Map keys must be unique";

/**
 * The yaml library's parse, with its check for repeated member names done in one pass. Its own
 * check compares each name with every one before it in the mapping: 20,000 names at one level
 * took 5 s, 40,000 about 20 s, with the window held. Names are compared as it compares them
 * (equal scalar values) and each repeat is reported as it reports one, at the name, in order.
 */
export function parseYamlDocument(body: string): YAML.Document.Parsed {
  const lineCounter = new YAML.LineCounter();
  const document = YAML.parseDocument(body, { uniqueKeys: false, lineCounter });
  const repeats = repeatedNames(document.contents).sort((a, b) => a - b);
  if (repeats.length === 0) return document;
  const found = repeats.map((at) => {
    const error = new YAML.YAMLParseError([at, at + 1], "DUPLICATE_KEY", REPEATED_NAME);
    const { line, col } = lineCounter.linePos(at);
    error.linePos = [{ line, col }, lineCounter.linePos(at + 1)];
    error.message += ` at line ${line}, column ${col}`;
    return error;
  });
  // Merged by place into the reader's own errors, which keep their order.
  const merged: YAML.YAMLError[] = [];
  let next = 0;
  for (const error of document.errors) {
    while (next < found.length && found[next].pos[0] < error.pos[0]) merged.push(found[next++]);
    merged.push(error);
  }
  merged.push(...found.slice(next));
  document.errors = merged as YAML.YAMLParseError[];
  return document;
}

/** Where each member name stands that repeats an earlier one of its mapping, in any order. */
function repeatedNames(root: unknown): number[] {
  const places: number[] = [];
  // A stack rather than recursion: nesting is the text's to choose.
  const stack: unknown[] = [root];
  while (stack.length > 0) {
    const node = stack.pop();
    if (isMap(node)) {
      const seen = new Set<unknown>();
      for (const pair of node.items) {
        const key = pair.key;
        if (isScalar(key)) {
          const value = key.value;
          // Compared as the reader compares them: the same value, and NaN never equal to itself.
          if (!(typeof value === "number" && Number.isNaN(value))) {
            if (seen.has(value) && key.range) places.push(key.range[0]);
            seen.add(value);
          }
        }
        stack.push(pair.key, pair.value);
      }
    } else if (isSeq(node)) {
      for (const item of node.items) stack.push(item);
    }
  }
  return places;
}

/** The reader: the yaml library's single-document parse, its first error thrown as it throws it. */
export function readYaml(body: string): unknown {
  const document = documentOf(body);
  if (document.errors.length > 0) throw document.errors[0];
  return document.toJS();
}

/** Where every value and member name of a YAML text stands; values reached through an alias stand at their anchor. */
export function locateYaml(body: string): SourceMap {
  const map: SourceMap = new Map();
  const document = documentOf(body);
  const walk = (node: unknown, segments: string[], key?: unknown, throughAlias = false) => {
    if (node === null || typeof node !== "object") return;
    const keyEntry = isScalar(key) ? { key: spanOf(key), keyStyle: key.type } : {};
    if (isAlias(node)) {
      const target = node.resolve(document);
      if (isMap(target) || isSeq(target)) walk(target, segments, key, true);
      // A scalar behind an alias is another place's value: editing it here would change both.
      else if (isScalar(target) && target.range) map.set(segmentsKey(segments), { value: spanOf(target)!, ...keyEntry, refusal: aliasRefusal(node.source) });
      return;
    }
    const span = spanOf(node as YamlNode);
    if (span) {
      const entry: SourceEntry = { value: span, style: isScalar(node) ? node.type : undefined, ...keyEntry };
      // Below an alias the names stand at the anchor too, and belong to both places.
      if (throughAlias) delete entry.key;
      map.set(segmentsKey(segments), entry);
    }
    if (isMap(node)) {
      for (const pair of node.items) {
        if (!isScalar(pair.key)) continue;
        // Named as the reader names members: a null key becomes the empty name.
        const name = pair.key.value === null ? "" : String(pair.key.value);
        walk(pair.value, [...segments, name], pair.key, throughAlias);
      }
    } else if (isSeq(node)) {
      node.items.forEach((item, index) => walk(item, [...segments, String(index)], undefined, throughAlias));
    }
  };
  walk(document.contents, []);
  return map;
}

function singleQuoted(value: string): string {
  return `'${value.replaceAll("'", "''")}'`;
}

function stringTexts(value: string, style: string | undefined): string[] {
  const double = doubleQuoted(value, YAML_UNPRINTABLE);
  const oneLine = !/[\n\r]/.test(value);
  if (style === "QUOTE_DOUBLE" || !oneLine) return [double];
  if (style === "QUOTE_SINGLE") return [singleQuoted(value), double];
  // Plain where the text reads back as itself in its place, quoted otherwise.
  return value === "" ? ['""'] : [value, double];
}

function numberText(value: number, typed?: string): string {
  if (Number.isNaN(value)) return ".nan";
  if (!Number.isFinite(value)) return value > 0 ? ".inf" : "-.inf";
  return exactIntegerDigits(typed) ?? String(value);
}

function isBlockScalar(entry: SourceEntry): boolean {
  return entry.style === "BLOCK_LITERAL" || entry.style === "BLOCK_FOLDED";
}

export const YAML_IN_PLACE: InPlaceFormat = {
  parse: readYaml,
  locate: (body) => {
    const map = locateYaml(body);
    // A block scalar's stretch runs through its last line break, which the next line needs.
    for (const entry of map.values()) {
      if (!isBlockScalar(entry)) continue;
      while (entry.value.end > entry.value.start + 1 && /[\r\n]/.test(body[entry.value.end - 1])) entry.value.end -= 1;
    }
    return map;
  },
  readLiteral: (literal) => YAML.parse(literal),
  valueTexts: (value, entry, _body, typed) => {
    if (typeof value === "string") return stringTexts(value, isBlockScalar(entry) ? "QUOTE_DOUBLE" : entry.style);
    if (typeof value === "number") return [numberText(value, typed)];
    if (typeof value === "boolean") return [String(value)];
    return [];
  },
  keyTexts: (name, entry) => stringTexts(name, entry.keyStyle),
};
