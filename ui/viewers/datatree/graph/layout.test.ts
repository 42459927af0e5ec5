import { describe, expect, it } from "vitest";
import { buildDataTree } from "../dataTree";
import { parseDocument, JSON_FORMAT } from "../formats";
import { clampZoom, edgePath, estimateTextWidth, fitRect, formatGraphValue, layoutJsonGraph, subtreeRect } from "./layout";

const dataOf = (text: string) => parseDocument(JSON_FORMAT, text).data;

describe("formatGraphValue", () => {
  it.each([
    ["a 30-character string whole", "x".repeat(30), `"${"x".repeat(30)}"`, "#22863a"],
    ["a 31-character string cut", "y".repeat(31), `"${"y".repeat(27)}..."`, "#22863a"],
    ["a number", 2.5, "2.5", "#005cc5"],
    ["a boolean", false, "false", "#d73a49"],
    ["a null", null, "null", "#6a737d"],
    ["a container", { a: 1 }, "", undefined],
  ])("shows %s", (_name, value, text, color) => {
    expect(formatGraphValue(buildDataTree("k", value))).toEqual({ text, color });
  });
});

describe("layoutJsonGraph", () => {
  it("titles a single top-level object with its key and places it at the origin", () => {
    const layout = layoutJsonGraph([buildDataTree("config", { a: 1, b: "two" })]);
    expect([...layout.boxes.keys()]).toEqual(["n0"]);
    const box = layout.boxes.get("n0")!;
    expect(box.node.key).toBe("config");
    expect([box.x, box.y, box.width, box.height]).toEqual([40, 40, 160, 30 + 26 * 2 + 4]);
    expect(box.inlineEntries).toEqual([
      { key: "a", value: "1", color: "#005cc5" },
      { key: "b", value: '"two"', color: "#22863a" },
    ]);
    expect(layout.totalWidth).toBe(40 + 160 + 80);
    expect(layout.totalHeight).toBe(box.height + 80);
  });

  it.each([
    ["several top-level nodes", '{"a":1,"b":2}', 2],
    ["a single scalar", "5", 1],
  ])("gives %s a made-up root box", (_name, text, rows) => {
    const root = layoutJsonGraph(dataOf(text)).boxes.get("n0")!;
    expect(root.node).toMatchObject({ key: "root", type: "object", childCount: rows });
    expect(root.inlineEntries).toHaveLength(rows);
  });

  it("numbers parents before children, stacks children and links them from their rows", () => {
    const layout = layoutJsonGraph(dataOf('{"a":{"x":{"deep":1}},"s":1,"b":[1,2],"e":{}}'));
    // n0 is the made-up root; its containers a, b, e get n1..n3 before a's child x gets n4.
    const byKey = Object.fromEntries([...layout.boxes.values()].map((box) => [box.node.key, box]));
    expect([byKey.root.id, byKey.a.id, byKey.b.id, byKey.e.id, byKey.x.id]).toEqual(["n0", "n1", "n2", "n3", "n4"]);
    expect(byKey.root.childBoxIds).toEqual(["n1", "n2", "n3"]);
    expect(byKey.root.inlineEntries.map((entry) => entry.value)).toEqual(["{1}", '1', "[2]", "{0}"]);
    expect(layout.edges.filter((edge) => edge.fromId === "n0")).toEqual([
      { fromId: "n0", fromRow: 0, toId: "n1" },
      { fromId: "n0", fromRow: 2, toId: "n2" },
      { fromId: "n0", fromRow: 3, toId: "n3" },
    ]);
    const childX = 40 + byKey.root.width + 60;
    expect(byKey.a.x).toBe(childX);
    expect(byKey.a.y).toBe(40);
    // a's subtree is as tall as a itself; b follows 16 below it.
    expect(byKey.b.y).toBe(40 + byKey.a.height + 16);
    expect(byKey.e.y).toBe(byKey.b.y + byKey.b.height + 16);
    expect(byKey.x.x).toBe(byKey.a.x + byKey.a.width + 60);
    expect(byKey.e.height).toBe(34);
    expect(layout.collapsibleIds).not.toContain("n3");
    expect(layout.collapsibleIds).toHaveLength(4);
    // Recorded after their children.
    expect([...layout.boxes.keys()].at(-1)).toBe("n0");
    expect(layout.totalHeight).toBe(byKey.e.y + 34 - 40 + 80);
  });

  it("uses a tall child subtree for the next sibling's place", () => {
    const layout = layoutJsonGraph(dataOf('{"a":{"p":{"q":1,"r":2,"s":3,"t":4}},"b":{"z":1}}'));
    const byKey = Object.fromEntries([...layout.boxes.values()].map((box) => [box.node.key, box]));
    expect(byKey.b.y).toBe(40 + byKey.p.height + 16);
  });

  it.each([
    ["a long row", { ["k".repeat(70)]: 1 }, 280],
    ["short rows", { a: 1 }, 160],
    ["a medium row", { abcdefghijklmnopqrstu: "xyz" }, estimateTextWidth('abcdefghijklmnopqrstu: "xyz"')],
  ])("clamps the width for %s", (_name, value, width) => {
    expect(layoutJsonGraph([buildDataTree("o", value)]).boxes.get("n0")!.width).toBeCloseTo(width);
  });
});

describe("view geometry", () => {
  it("curves an edge from the row, or from the header when folded, to the child's header", () => {
    const from = { id: "a", x: 40, y: 40, width: 160, height: 100, node: buildDataTree("a", {}), inlineEntries: [], childBoxIds: [] };
    const to = { ...from, id: "b", x: 260, y: 100 };
    expect(edgePath(from, 1, to, false)).toBe("M 200 109 C 230 109, 230 115, 260 115");
    expect(edgePath(from, 1, to, true)).toBe("M 200 55 C 230 55, 230 115, 260 115");
  });

  it.each([
    [2.5 + 0.15, 2.5],
    [0.1, 0.15],
    [1, 1],
  ])("clamps the zoom %f to %f", (zoom, expected) => {
    expect(clampZoom(zoom)).toBe(expected);
  });

  it("fits and centres a rectangle, capped by the largest zoom", () => {
    expect(fitRect(1000, 500, 0, 0, 2000, 500, 1.2)).toEqual({ zoom: 0.45, panX: 50, panY: 137.5 });
    expect(fitRect(1000, 1000, 100, 100, 100, 100, 1.5).zoom).toBeCloseTo(1.35);
  });

  it("frames a box with everything below it, widened by 40", () => {
    const layout = layoutJsonGraph(dataOf('{"a":{"b":{"c":1}},"z":{"y":1}}'));
    const a = [...layout.boxes.values()].find((box) => box.node.key === "a")!;
    const b = [...layout.boxes.values()].find((box) => box.node.key === "b")!;
    expect(subtreeRect(layout, a.id)).toEqual({ x: a.x - 40, y: a.y - 40, width: b.x + b.width - a.x + 80, height: a.height + 80 });
  });
});
