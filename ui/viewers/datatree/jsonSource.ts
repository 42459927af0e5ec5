import { parseTree, visit } from "jsonc-parser";
import type { Node } from "jsonc-parser";
import { doubleQuoted, exactIntegerDigits, segmentsKey } from "./inPlace";
import type { InPlaceFormat, SourceMap, Span } from "./inPlace";

const spanOf = (node: Node): Span => ({ start: node.offset, end: node.offset + node.length });

/** Where every value and member name of a JSON text stands; a later duplicate member wins, as the reader has it. */
export function locateJson(body: string): SourceMap {
  const map: SourceMap = new Map();
  const root = parseTree(body, [], { disallowComments: true, allowTrailingComma: false });
  if (!root) return map;
  const walk = (node: Node, segments: string[], key?: Node) => {
    map.set(segmentsKey(segments), { value: spanOf(node), key: key && spanOf(key) });
    if (node.type === "object") {
      for (const property of node.children ?? []) {
        const [name, value] = property.children ?? [];
        if (name && value) walk(value, [...segments, String(name.value)], name);
      }
    } else if (node.type === "array") {
      (node.children ?? []).forEach((element, index) => walk(element, [...segments, String(index)]));
    }
  };
  walk(root, []);
  return map;
}

const NUMBER_TOKEN = /-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?/g;

/**
 * Whether some number may be written otherwise than its value's text (3.0, 1e3, digits beyond
 * 2^53); only then are the positions worth finding. Digits inside strings may answer yes in vain.
 */
export function mayHoldRawNumbers(body: string): boolean {
  for (const match of body.matchAll(NUMBER_TOKEN)) {
    if (String(Number(match[0])) !== match[0]) return true;
  }
  return false;
}

function jsonLiteral(value: unknown, typed?: string): string {
  if (typeof value === "number") return exactIntegerDigits(typed) ?? (Number.isFinite(value) ? String(value) : "null");
  return JSON.stringify(value) ?? "null";
}

export const JSON_IN_PLACE: InPlaceFormat = {
  parse: (body) => JSON.parse(body),
  locate: locateJson,
  readLiteral: (literal) => JSON.parse(literal),
  valueTexts: (value, _entry, _body, typed) => [jsonLiteral(value, typed)],
  keyTexts: (name) => [doubleQuoted(name)],
};

/** Where a JSON text first breaks the grammar (comments and trailing commas included), or null. */
export function firstJsonFault(body: string): { offset: number; length: number } | null {
  let fault: { offset: number; length: number } | null = null;
  visit(
    body,
    {
      onError: (_error, offset, length) => {
        fault ??= { offset, length };
      },
    },
    { disallowComments: true, allowTrailingComma: false, allowEmptyContent: false },
  );
  return fault;
}
