// The one-pass check for repeated member names finds what the yaml library's own check finds,
// and says it as that check does.
import { describe, expect, it } from "vitest";
import YAML from "yaml";
import { parseYamlDocument } from "./yamlSource";

const firstLine = (message: string) => message.split("\n")[0].replace(/:$/, "");
const errorsOf = (document: YAML.Document.Parsed) => document.errors.map((error) => ({ code: error.code, pos: error.pos, message: firstLine(error.message), linePos: error.linePos?.[0] }));

describe("parseYamlDocument", () => {
  it.each([
    ["a repeated name", "a: 1\na: 2\n"],
    ["a repeat with an anchor", "a: 1\n&x a: 2\n"],
    ["a repeat with a tag", "a: 1\n!!str a: 2\n"],
    ["a quoted name and a plain one", "\"a\": 1\na: 2\n"],
    ["a repeat in a nested mapping", "top:\n  b: 1\n  c: 2\n  b: 3\n"],
    ["a repeat in a flow mapping", "x: {a: 1,   a: 2}\n"],
    ["two empty names", ": 1\n: 2\n"],
    ["explicit names", "? k\n: 1\n? k\n: 2\n"],
    ["numbers of the same value", "1: a\n1.0: b\n"],
    ["a number and a string", "1: a\n'1': b\n"],
    ["two not-a-numbers", ".nan: a\n.nan: b\n"],
    ["booleans written apart", "true: a\nTrue: b\n"],
    ["comments and blank lines between", "a: 1 # c\n# x\n  \na: 2\n"],
    ["a repeat in a sequence's mapping", "- a: 1\n  a: 2\n"],
    ["collections as names", "? [a]\n: 1\n? [a]\n: 2\n"],
    ["single pairs in a flow sequence", "b: [x: 1, x: 2]\n"],
    ["several repeats", "a:\n  - 1\na: 2\nb: 3\nb: 4\n"],
    ["a repeat before a flow left open", "a: 1\na: 2\nb: [1\n"],
    ["a repeat after a bad indentation", "x:\n  b: 1\n c: 2\nx: 3\n"],
    ["a repeat inside a name's mapping", "? {a: 1, a: 2}\n: v\n"],
    ["two documents with a repeat", "a: 1\na: 2\n---\nb: 1\n"],
    ["a real configuration", "# service\nname: api\nports:\n  - 8080\n  - 8443\nenv:\n  LOG: debug\n  LOG: info\nname: api-2\n"],
    ["no repeat", "a: 1\nb:\n  a: 2\nc: [a, a]\n"],
  ])("%s: the same errors as the library's own check", (_name, text) => {
    const ours = parseYamlDocument(text);
    const theirs = YAML.parseDocument(text);
    expect(errorsOf(ours)).toEqual(errorsOf(theirs));
    expect(ours.toJS({ mapAsMap: true })).toEqual(theirs.toJS({ mapAsMap: true }));
  });

  it("finds a repeat among tens of thousands of names", () => {
    const names = Array.from({ length: 30000 }, (_, n) => `key${n}:\n  id: ${n}\n`).join("");
    const document = parseYamlDocument(`${names}key17:\n  id: again\n`);
    expect(document.errors.map((error) => [error.code, error.linePos?.[0]])).toEqual([["DUPLICATE_KEY", { line: 60001, col: 1 }]]);
  });
});
