import { describe, expect, it } from "vitest";
import { parse as parseToml } from "smol-toml";
import { buildDataTree, collectExpandablePaths, renameKeyAtPath, setValueAtPath } from "./dataTree";

describe("buildDataTree", () => {
  it.each([
    ["null", null, "null", null],
    ["absent", undefined, "null", null],
    ["text", "hi", "string", "hi"],
    ["number", 4.5, "number", 4.5],
    ["not-a-number", NaN, "number", NaN],
    ["infinity", -Infinity, "number", -Infinity],
    ["boolean", false, "boolean", false],
    ["big integer", 12n, "number", 12n],
  ])("%s becomes a %s node", (_name, value, type, stored) => {
    const node = buildDataTree("root", value);
    expect(node.type).toBe(type);
    expect(node.value).toEqual(stored);
    expect(node.children).toBeUndefined();
    expect(node.childCount).toBeUndefined();
  });

  it("builds containers with index keys and member order", () => {
    const node = buildDataTree("root", { b: [true, null], a: {} });
    expect(node).toMatchObject({ type: "object", childCount: 2 });
    expect(node.children!.map((child) => child.key)).toEqual(["b", "a"]);
    const [list, empty] = node.children!;
    expect(list).toMatchObject({ type: "array", childCount: 2 });
    expect(list.children!.map((child) => [child.key, child.type])).toEqual([
      ["0", "boolean"],
      ["1", "null"],
    ]);
    expect(empty).toMatchObject({ type: "object", childCount: 0, children: [] });
  });

  it("turns TOML dates into childless object nodes", () => {
    const doc = parseToml("when = 1979-05-27T07:32:00Z\n");
    const node = buildDataTree("root", doc).children![0];
    expect(node).toMatchObject({ key: "when", type: "object", childCount: 0, children: [] });
    expect(node.value).toBeInstanceOf(Date);
  });
});

describe("collectExpandablePaths", () => {
  it("lists only nodes with children, parents first", () => {
    const root = buildDataTree("root", { a: { b: { c: 1 } }, d: [], e: [1] });
    expect(collectExpandablePaths(root.children!)).toEqual(["a", "a.b", "e"]);
    expect(collectExpandablePaths(root.children!, "spec")).toEqual(["spec.a", "spec.a.b", "spec.e"]);
    expect(collectExpandablePaths([buildDataTree("root", 3)])).toEqual([]);
  });
});

describe("setValueAtPath", () => {
  it.each([
    ["an array element", { items: [1, 2, 3] }, "items.1", 9, { items: [1, 9, 3] }],
    ["a nested member", { a: { b: "x" } }, "a.b", "y", { a: { b: "y" } }],
    ["a missing last member is added", { a: {} }, "a.z", 1, { a: { z: 1 } }],
    ["a missing step changes nothing", { a: 1 }, "missing.x", 5, { a: 1 }],
    ["a scalar step changes nothing", { a: 1 }, "a.x", 5, { a: 1 }],
    ["a null step changes nothing", { a: null }, "a.x", 5, { a: null }],
  ])("%s", (_name, doc, path, value, expected) => {
    setValueAtPath(doc, path, value);
    expect(doc).toEqual(expected);
  });

  it("never walks into the prototype chain", () => {
    const doc = JSON.parse('{"a": {}, "a.__proto__.polluted": 1}');
    setValueAtPath(doc, "a.__proto__.polluted", "yes");
    setValueAtPath(doc, "constructor.prototype.polluted", "yes");
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    // An own member of that name is an ordinary member.
    const own = JSON.parse('{"__proto__": {"x": 1}}');
    setValueAtPath(own, "__proto__.x", 2);
    expect(JSON.stringify(own)).toBe('{"__proto__":{"x":2}}');
    const added = JSON.parse("{}");
    setValueAtPath(added, "__proto__", 3);
    expect(JSON.stringify(added)).toBe('{"__proto__":3}');
    expect(Object.getPrototypeOf(added)).toBe(Object.prototype);
  });
});

describe("renameKeyAtPath", () => {
  it.each([
    ["keeps the member's place", '{"a":1,"b":2,"c":3}', "b", "z", '{"a":1,"z":2,"c":3}'],
    ["works below the top level", '{"x":{"p":1,"q":2}}', "x.p", "r", '{"x":{"r":1,"q":2}}'],
    ["leaves array elements alone", '{"l":[1,2]}', "l.1", "z", '{"l":[1,2]}'],
    ["ignores the same name", '{"a":1,"b":2}', "a", "a", '{"a":1,"b":2}'],
    ["ignores a missing member", '{"a":1}', "nope", "z", '{"a":1}'],
    ["refuses a name a sibling has", '{"a":1,"b":2}', "a", "b", '{"a":1,"b":2}'],
    ["never renames an inherited member", '{"a":1}', "toString", "z", '{"a":1}'],
  ])("%s", (_name, text, path, name, expected) => {
    const doc = JSON.parse(text);
    renameKeyAtPath(doc, path, name);
    expect(JSON.stringify(doc)).toBe(expected);
  });
});
