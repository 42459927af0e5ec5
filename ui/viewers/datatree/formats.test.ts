import { describe, expect, it } from "vitest";
import i18n from "../../i18n";
import { JSON_FORMAT, parseDocument, TOML_FORMAT, writeDocumentEdit, YAML_FORMAT } from "./formats";
import type { DocumentEdit } from "./formats";
import { mayHoldRawNumbers } from "./jsonSource";
import { engineDateText, readToml } from "./tomlSource";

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

describe("parse errors say where", () => {
  it.each([
    ["JSON, a member without a value", JSON_FORMAT, '{\n  "name": "app",\n  "version": ,\n}', { line: 3, column: 14, near: "," }],
    ["JSON, a trailing comma", JSON_FORMAT, '{"a": [1, 2,]}', { line: 1, column: 13, near: "]" }],
    ["JSON, a text cut short", JSON_FORMAT, '{"a":', { line: 1, column: 6 }],
    ["YAML, a flow left open", YAML_FORMAT, "name: app\nlist: [1, 2\nother: x\n", { line: 3, column: 1, near: "other:" }],
    ["YAML, a bad indentation", YAML_FORMAT, "a:\n  b: 1\n c: 2\n", { line: 3 }],
    ["TOML, a key given twice", TOML_FORMAT, '[tool]\nname = "x"\nname = "y"\n', { line: 3, column: 1 }],
    ["TOML, a value missing", TOML_FORMAT, "a = 1\nb = \n", { line: 2 }],
    ["TOML, a second byte-order mark", TOML_FORMAT, '\uFEFF\uFEFFa = 1\n', { line: 1, column: 1 }],
  ])("%s", (_, format, text, place) => {
    const parsed = parseDocument(format, text);
    expect(parsed.parseError).toMatch(/\S/);
    expect(parsed.parseError).not.toContain("\n");
    expect(parsed.errorAt).toMatchObject(place);
  });

  it("words the second byte-order mark in the interface's language", async () => {
    await i18n.changeLanguage("de");
    try {
      expect(parseDocument(TOML_FORMAT, "\uFEFF\uFEFFa = 1").parseError).toContain("Byte-Reihenfolge-Markierung");
    } finally {
      await i18n.changeLanguage("en");
    }
  });
});

describe("TOML dates and times", () => {
  it.each([
    ["1987-07-05T17:45:00z", "1987-07-05T17:45:00Z"],
    ["1987-07-05t17:45:00Z", "1987-07-05T17:45:00Z"],
    ["1987-07-05 17:45:00z", "1987-07-05 17:45:00Z"],
    ["1979-05-27t00:32:00.999999-07:00", "1979-05-27T00:32:00.999999-07:00"],
    ["07:32:00.123456", "07:32:00.123456"],
    ["1979-05-27", "1979-05-27"],
  ])("%s is read in the engine's form %s", (token, engine) => {
    expect(engineDateText(token)).toBe(engine);
  });

  it("reports a fault after a lower-case date where it stands", () => {
    expect(parseDocument(TOML_FORMAT, "a = 1987-07-05T17:45:00z\nb = = 2\n").errorAt).toMatchObject({ line: 2 });
  });

  it("opens a document of every date form with its values", () => {
    const text = ["odt1 = 1979-05-27T07:32:00Z", "odt2 = 1987-07-05T17:45:00z", "odt3 = 1979-05-27t00:32:00.999999-07:00", "odt4 = 1979-05-27 07:32:00z", "ldt = 1979-05-27T07:32:00.5", "ld = 1979-05-27", "lt = 00:32:00.999999", "list = [1987-07-05T17:45:00z, 1987-07-05]", "t = { at = 1987-07-05t17:45:00z }", "s = \"1987-07-05t17:45:00z\""].join("\n");
    const document = readToml(text) as Record<string, unknown>;
    const iso = (value: unknown) => (value as Date).toISOString();
    expect(iso(document.odt2)).toBe("1987-07-05T17:45:00.000Z");
    expect(iso(document.odt3)).toBe("1979-05-27T00:32:00.999-07:00");
    expect(iso(document.odt4)).toBe("1979-05-27T07:32:00.000Z");
    expect(iso(document.ld)).toBe("1979-05-27");
    expect(iso(document.lt)).toBe("00:32:00.999");
    expect((document.list as unknown[]).map(iso)).toEqual(["1987-07-05T17:45:00.000Z", "1987-07-05"]);
    expect(iso((document.t as Record<string, unknown>).at)).toBe("1987-07-05T17:45:00.000Z");
    // A string that looks like a date is left as written.
    expect(document.s).toBe("1987-07-05t17:45:00z");
  });

  it("takes one byte-order mark off, and only one", () => {
    expect(parseDocument(TOML_FORMAT, "\uFEFFa = 1").data.map((node) => node.value)).toEqual([1]);
    expect(parseDocument(TOML_FORMAT, "\uFEFF\uFEFFa = 1").data).toEqual([]);
  });
});

describe("writeDocumentEdit", () => {
  const value = (path: string, v: unknown, typed?: string): DocumentEdit => ({ kind: "value", path, value: v, typed });
  const name = (path: string, n: string): DocumentEdit => ({ kind: "name", path, name: n });
  const at = (segments: string[], v: unknown): DocumentEdit => ({ kind: "value", path: segments.join("."), segments, value: v });
  it.each([
    ["a number from 1e3", JSON_FORMAT, '{"n": 1}', value("n", 1000, "1e3"), '{"n": 1000}'],
    ["not-a-number in JSON", JSON_FORMAT, '{"n": 1}', value("n", NaN), '{"n": null}'],
    ["not-a-number in YAML", YAML_FORMAT, "n: 1\n", value("n", NaN), "n: .nan\n"],
    ["not-a-number in TOML", TOML_FORMAT, "n = 1\n", value("n", NaN), "n = nan\n"],
    ["typed digits beyond 2^53 in JSON", JSON_FORMAT, '{"id": 1}', value("id", Number("12345678901234567891"), "12345678901234567891"), '{"id": 12345678901234567891}'],
    ["typed digits beyond 2^53 in TOML", TOML_FORMAT, "id = 1\n", value("id", Number("9007199254740993"), "9007199254740993"), "id = 9007199254740993\n"],
    ["a TOML float that stays a float", TOML_FORMAT, "pi = 3.0\n", value("pi", 4, "4"), "pi = 4.0\n"],
    ["a JSON string with escapes, in its stretch only", JSON_FORMAT, '{"a": "caf\\u00e9", "b": "x\\ty"}', value("b", 'q"'), '{"a": "caf\\u00e9", "b": "q\\""}'],
    ["an array element", JSON_FORMAT, '{"l": [1, 2]}', value("l.1", "x"), '{"l": [1, "x"]}'],
    ["a JSON rename", JSON_FORMAT, '{\n    "a": 1,\n    "b": 2\n}', name("b", "z"), '{\n    "a": 1,\n    "z": 2\n}'],
    ["the last of two JSON duplicates, which the tree shows", JSON_FORMAT, '{"a": 1, "a": 2}', value("a", 3), '{"a": 1, "a": 3}'],
    ["a member name with a full stop", JSON_FORMAT, '{"a.b": 1, "a": {"b": 2}}', at(["a.b"], 5), '{"a.b": 5, "a": {"b": 2}}'],
    ["a document that is one value", JSON_FORMAT, "42\n", at([], 43), "43\n"],
    ["a byte-order mark stays", JSON_FORMAT, '\uFEFF{"a":1}', value("a", 2), '\uFEFF{"a":2}'],
    ["a YAML plain string stays plain", YAML_FORMAT, "# note\na: old # one\nb: 2\n", value("a", "new"), "# note\na: new # one\nb: 2\n"],
    ["a YAML string that would read as a number is quoted", YAML_FORMAT, "a: old\n", value("a", "123"), 'a: "123"\n'],
    ["a YAML string with a comment sign is quoted", YAML_FORMAT, "a: old\n", value("a", "x #y"), 'a: "x #y"\n'],
    ["a YAML single-quoted string stays single-quoted", YAML_FORMAT, "a: 'it'\n", value("a", "it's"), "a: 'it''s'\n"],
    ["a YAML double-quoted string stays double-quoted", YAML_FORMAT, 'a: "x"\r\nb: 1\r\n', value("a", "y"), 'a: "y"\r\nb: 1\r\n'],
    ["a YAML string in a flow sequence", YAML_FORMAT, "l: [a, b]\n", value("l.1", "c, d"), 'l: [a, "c, d"]\n'],
    ["a YAML block scalar keeps the next line", YAML_FORMAT, "a: |\n  one\n  two\nb: 1\n", value("a", "x"), 'a: "x"\nb: 1\n'],
    ["a YAML member under an anchor, seen through its alias", YAML_FORMAT, "base: &b\n  x: 1\ncopy: *b\n", value("copy.x", 2), "base: &b\n  x: 2\ncopy: *b\n"],
    ["the name of a YAML member whose value is an alias", YAML_FORMAT, "a: &x 5\nb: *x\n", name("b", "c"), "a: &x 5\nc: *x\n"],
    ["a YAML key keeps its quotes", YAML_FORMAT, "'a b': 1\nc: 2\n", name("a b", "x y"), "'x y': 1\nc: 2\n"],
    ["a TOML literal string stays literal", TOML_FORMAT, "p = 'C:\\x'\n", value("p", "C:\\y"), "p = 'C:\\y'\n"],
    ["a TOML dotted key", TOML_FORMAT, "a.b = 1 # c\n", value("a.b", 2), "a.b = 2 # c\n"],
    ["a TOML inline table", TOML_FORMAT, "t = { x = 1, y = 'a' }\n", value("t.y", "b"), "t = { x = 1, y = 'b' }\n"],
    ["a TOML array of tables", TOML_FORMAT, '[[bin]]\nname = "a"\n\n[[bin]]\nname = "b"\n', value("bin.1.name", "c"), '[[bin]]\nname = "a"\n\n[[bin]]\nname = "c"\n'],
    ["a table under an array of tables", TOML_FORMAT, "[[p]]\n[p.q]\nn = 1\n[[p]]\n[p.q]\nn = 2\n", value("p.1.q.n", 3), "[[p]]\n[p.q]\nn = 1\n[[p]]\n[p.q]\nn = 3\n"],
    ["a TOML quoted key", TOML_FORMAT, '"a.b" = 1\n', at(["a.b"], 2), '"a.b" = 2\n'],
    ["a TOML bare key renamed to a name that needs quotes", TOML_FORMAT, "a = 1\nb = 2\n", name("a", "x y"), 'x y = 1\nb = 2\n'.replace("x y", '"x y"')],
    ["a TOML multi-line array element", TOML_FORMAT, "l = [\n  1, # one\n  2,\n]\n", value("l.1", 5), "l = [\n  1, # one\n  5,\n]\n"],
    ["the name of an empty TOML table", TOML_FORMAT, "[a]\n[empty] # none\n", name("empty", "blank"), "[a]\n[blank] # none\n"],
    ["a TOML date and time with a space", TOML_FORMAT, "d = 1979-05-27 07:32:00Z\nn = 1\n", value("n", 2), "d = 1979-05-27 07:32:00Z\nn = 2\n"],
  ])("%s", (_name, format, text, edit, expected) => {
    expect(writeDocumentEdit(format, text, edit)).toEqual({ text: expected });
  });

  it.each([
    ["a rename onto a sibling's name", JSON_FORMAT, '{"a": 1, "b": 2}', name("b", "a"), /already exists/],
    ["a path that leads nowhere", JSON_FORMAT, '{"a":1}', value("missing.x", 2), /could not be found/],
    ["a YAML scalar behind an alias", YAML_FORMAT, "a: &x 5\nb: *x\n", value("b", 6), /repeats the anchor "&x"/],
    ["a text that does not parse", JSON_FORMAT, '{"a":', value("a", 1), /no longer parses/],
    ["two YAML documents", YAML_FORMAT, "a: 1\n---\nb: 2\n", value("a", 1), /no longer parses/],
  ])("refuses %s", (_name, format, text, edit, message) => {
    const result = writeDocumentEdit(format, text, edit);
    expect("error" in result && result.error).toMatch(message);
  });

  it("words a refusal in the interface's language", async () => {
    await i18n.changeLanguage("de");
    try {
      const result = writeDocumentEdit(JSON_FORMAT, '{"a": 1, "b": 2}', name("b", "a"));
      expect("error" in result && result.error).toBe("Hier gibt es bereits ein Element namens „a“; es wurde nichts geschrieben.");
    } finally {
      await i18n.changeLanguage("en");
    }
  });

  it("answers the text itself when the value is written as it was", () => {
    expect(writeDocumentEdit(TOML_FORMAT, "pi = 3.0\n", value("pi", 3, "3"))).toEqual({ text: "pi = 3.0\n" });
  });
});

describe("values as written", () => {
  it.each([
    ["a JSON integer beyond 2^53", JSON_FORMAT, '{"id": 12345678901234567890}', "12345678901234567890"],
    ["a JSON float", JSON_FORMAT, '{"id": 3.0}', "3.0"],
    ["a JSON exponent", JSON_FORMAT, '{"id": 1E3}', "1E3"],
    ["a YAML hexadecimal", YAML_FORMAT, "id: 0x1F\n", "0x1F"],
    ["a YAML integer beyond 2^53", YAML_FORMAT, "id: 12345678901234567890\n", "12345678901234567890"],
    ["a TOML float", TOML_FORMAT, "id = 3.0\n", "3.0"],
    ["a TOML integer beyond 2^53", TOML_FORMAT, "id = 9007199254740993\n", "9007199254740993"],
    ["a TOML date", TOML_FORMAT, "id = 1979-05-27 07:32:00Z\n", "1979-05-27 07:32:00Z"],
  ])("%s", (_name, format, text, raw) => {
    expect(parseDocument(format, text).data[0].raw).toBe(raw);
  });
});

describe("mayHoldRawNumbers", () => {
  it.each([
    ['{"a": 1.5, "b": -3, "c": 1e+21, "d": "2026-12-16"}', false],
    ['{"a": 2.50}', true],
    ['{"a": 1E3}', true],
    ['{"a": -0}', true],
    ['{"a": 12345678901234567890}', true],
  ])("%s: %s", (text, expected) => {
    expect(mayHoldRawNumbers(text)).toBe(expected);
  });
});
