// Every scalar of a realistic file is found where the file writes it: the text at its place reads
// back as the value the reader gave.
import { describe, expect, it } from "vitest";
import { sameDocument, segmentsKey, writeInPlace } from "./inPlace";
import type { InPlaceFormat } from "./inPlace";
import { JSON_IN_PLACE } from "./jsonSource";
import { TOML_IN_PLACE } from "./tomlSource";
import { YAML_IN_PLACE } from "./yamlSource";

function scalars(value: unknown, segments: string[] = []): [string[], unknown][] {
  if (value !== null && typeof value === "object" && !(value instanceof Date)) {
    return Object.keys(value).flatMap((key) => scalars((value as Record<string, unknown>)[key], [...segments, key]));
  }
  return [[segments, value]];
}

const TOML = [
  "# top",
  'title = "T\\u00e9st \\"q\\""  # trailing',
  "a . b = 1#tight comment",
  "neg = -inf",
  "nan = +nan",
  "hex = 0xDEAD_beef",
  "oct = 0o755",
  "bin = 0b1101",
  "under = 1_000",
  "exp = -2E-3",
  "ld = 1979-05-27",
  "lt = 07:32:00.5",
  "odt = 1979-05-27T00:32:00.999999-07:00",
  "ml = '''",
  "line one",
  "it's'''",
  'mlb = """a \\',
  '    b ""quoted"" """',
  "arr = [ [1, 2], ['x', \"y\"], { k = 'v', n.m = 2 } ]",
  "",
  '[a."b.c"]',
  "d = true",
  "",
  "[[x]]",
  "[[x.y]]",
  "z = 1",
  "[[x]]",
  "[[x.y]]",
  "z = 2",
  "[[x.y]]",
  "z = 3",
  "[x.w]",
  "q = 'last'",
  "",
].join("\r\n");

const YAML = [
  "%YAML 1.2",
  "---",
  "plain: some words here",
  "quoted: 'it''s'",
  'double: "tab\\there"',
  "num: 0o17",
  "float: .5",
  "inf: -.inf",
  "folded: >-",
  "  one",
  "  two",
  "seq:",
  "  - a",
  "  - {k: v, n: 2}",
  "  - [x, 'y']",
  "? complex key",
  ": value",
  "1: numeric key",
  "~: null key",
  "multi: first",
  "  continued",
  "",
].join("\n");

const JSON_TEXT = '{"a": [1, 2.50, {"b": "c\\u00e9"}], "a.b": null, "": "empty", "__proto__": {"x": -0}, "big": 12345678901234567890}';

describe("locating values", () => {
  it.each<[string, InPlaceFormat, string]>([
    ["TOML", TOML_IN_PLACE, TOML],
    ["YAML", YAML_IN_PLACE, YAML],
    ["JSON", JSON_IN_PLACE, JSON_TEXT],
  ])("%s: every scalar stands where its text reads back as it", (_name, format, text) => {
    const map = format.locate(text);
    const all = scalars(format.parse(text));
    expect(all.length).toBeGreaterThan(5);
    for (const [segments, value] of all) {
      const entry = map.get(segmentsKey(segments));
      expect(entry, segments.join(" / ")).toBeDefined();
      const literal = text.slice(entry!.value.start, entry!.value.end);
      expect(sameDocument(format.readLiteral(literal), value), `${segments.join(" / ")}: ${literal}`).toBe(true);
    }
  });

  it.each<[string, InPlaceFormat, string]>([
    ["TOML", TOML_IN_PLACE, TOML],
    ["YAML", YAML_IN_PLACE, YAML],
    ["JSON", JSON_IN_PLACE, JSON_TEXT],
  ])("%s: every string and number can be changed inside its own stretch", (_name, format, text) => {
    const map = format.locate(text);
    for (const [segments, value] of scalars(format.parse(text))) {
      if (typeof value !== "string" && typeof value !== "number") continue;
      const next = writeInPlace(format, text, { kind: "value", segments, value: typeof value === "string" ? "it's \"new\", #1" : 7 });
      const entry = map.get(segmentsKey(segments))!;
      expect(next.slice(0, entry.value.start), segments.join(" / ")).toBe(text.slice(0, entry.value.start));
      expect(next.slice(next.length - (text.length - entry.value.end)), segments.join(" / ")).toBe(text.slice(entry.value.end));
    }
  });
});
