import { describe, expect, it } from "vitest";
import { applyDocumentEdit, JSON_FORMAT, parseDocument, TOML_FORMAT, YAML_FORMAT } from "./formats";
import type { DocumentEdit } from "./formats";

describe("parseDocument", () => {
  it.each([
    ["JSON single value", JSON_FORMAT, "42", ["root"], "value"],
    ["JSON empty object", JSON_FORMAT, "{}", [], "object"],
    ["JSON empty array", JSON_FORMAT, "[]", [], "array"],
    ["JSON array", JSON_FORMAT, '[{"a":1}, 2]', ["0", "1"], "array"],
    ["JSON with a byte-order mark", JSON_FORMAT, '\uFEFF{"a":1}', ["a"], "object"],
    ["JSON duplicate member", JSON_FORMAT, '{"a":1,"a":2}', ["a"], "object"],
    ["empty YAML", YAML_FORMAT, "", [], "object"],
    ["YAML holding only a null", YAML_FORMAT, "~\n", [], "object"],
    ["YAML mapping", YAML_FORMAT, "b: 1\na: [x]\n", ["b", "a"], "object"],
    ["YAML scalar", YAML_FORMAT, "hello\n", ["root"], "value"],
    ["TOML tables", TOML_FORMAT, 'title = "x"\n[owner]\nname = "y"\n', ["title", "owner"], "object"],
  ])("%s", (_name, format, text, keys, rootType) => {
    const parsed = parseDocument(format, text);
    expect(parsed.parseError).toBeUndefined();
    expect(parsed.data.map((node) => node.key)).toEqual(keys);
    expect(parsed.rootType).toBe(rootType);
  });

  it("keeps the reader's value on a single-value document", () => {
    expect(parseDocument(JSON_FORMAT, "42").data[0]).toMatchObject({ key: "root", type: "number", value: 42 });
  });

  it.each([
    ["a broken JSON text", JSON_FORMAT, '{"a":'],
    ["two YAML documents", YAML_FORMAT, "a: 1\n---\nb: 2\n"],
    ["a YAML flow left open", YAML_FORMAT, "a: [1\n"],
    ["a TOML key without value", TOML_FORMAT, "a = \n"],
    ["a TOML key given twice", TOML_FORMAT, "a = 1\na = 2\n"],
    ["a YAML alias of its own ancestor", YAML_FORMAT, "a: &x\n  b: *x\n"],
  ])("reports %s with the reader's message", (_name, format, text) => {
    const parsed = parseDocument(format, text);
    expect(parsed.data).toEqual([]);
    expect(parsed.parseError).toMatch(/\S/);
  });

  it("takes aliases of siblings as plain repeats", () => {
    const parsed = parseDocument(YAML_FORMAT, "base: &b {x: 1}\ncopy: *b\n");
    expect(parsed.parseError).toBeUndefined();
    expect(parsed.data.map((node) => node.childCount)).toEqual([1, 1]);
  });

  it("names several YAML documents in the message", () => {
    expect(parseDocument(YAML_FORMAT, "a: 1\n---\nb: 2\n").parseError).toMatch(/multiple documents/);
  });
});

describe("applyDocumentEdit", () => {
  const value = (path: string, v: unknown): DocumentEdit => ({ kind: "value", path, value: v });
  const name = (path: string, n: string): DocumentEdit => ({ kind: "name", path, name: n });
  it.each([
    ["a number from 1e3", JSON_FORMAT, '{"n": 1}', value("n", Number("1e3")), '{\n  "n": 1000\n}'],
    ["not-a-number in JSON", JSON_FORMAT, '{"n": 1}', value("n", NaN), '{\n  "n": null\n}'],
    ["not-a-number in YAML", YAML_FORMAT, "n: 1\n", value("n", NaN), "n: .nan\n"],
    ["not-a-number in TOML", TOML_FORMAT, "n = 1\n", value("n", NaN), "n = nan\n"],
    ["a boolean", JSON_FORMAT, '{"b": true}', value("b", false), '{\n  "b": false\n}'],
    ["an array element", JSON_FORMAT, '{"l": [1, 2]}', value("l.1", "x"), '{\n  "l": [\n    1,\n    "x"\n  ]\n}'],
    ["a rename in place", JSON_FORMAT, '{"a":1,"b":2,"c":3}', name("b", "z"), '{\n  "a": 1,\n  "z": 2,\n  "c": 3\n}'],
    ["four-space indentation becomes two", JSON_FORMAT, '{\n    "a": "x"\n}\n', value("a", "y"), '{\n  "a": "y"\n}'],
    ["YAML comments go", YAML_FORMAT, "# note\na: 1 # one\nb: 2\n", value("a", 5), "a: 5\nb: 2\n"],
    ["TOML comments go", TOML_FORMAT, "# note\na = 1\n", value("a", 2), "a = 2\n"],
    ["a byte-order mark stays", JSON_FORMAT, '\uFEFF{"a":1}', value("a", 2), '\uFEFF{\n  "a": 2\n}'],
    ["a path that leads nowhere rewrites unchanged data", JSON_FORMAT, '{"a":1}', value("missing.x", 2), '{\n  "a": 1\n}'],
  ])("%s", (_name, format, text, edit, expected) => {
    expect(applyDocumentEdit(format, text, edit)).toBe(expected);
  });

  it("writes nothing when the current text does not parse", () => {
    expect(applyDocumentEdit(JSON_FORMAT, '{"a":', value("a", 1))).toBeNull();
    expect(applyDocumentEdit(YAML_FORMAT, "a: 1\n---\nb: 2\n", value("a", 1))).toBeNull();
  });

  it("keeps a TOML date's value and type through a rewrite", () => {
    const text = applyDocumentEdit(TOML_FORMAT, "when = 1979-05-27T07:32:00Z\nn = 1\n", value("n", 2));
    expect(text).toContain("when = 1979-05-27T07:32:00");
    expect(text).not.toMatch(/when = "/);
  });
});
