import { describe, expect, it } from "vitest";
import type { Event } from "micromark-util-types";
// The parser's own implementation, by path: the bare name is aliased to ours in the page build.
import { EditMap as ParserEditMap } from "../../node_modules/micromark-util-edit-map/index.js";
import { EditMap } from "./editMap";

type Edit = [kind: "add" | "addBefore", at: number, remove: number, add: number[]];

// Events stand in as numbers: the map only moves them around.
const asEvents = (values: number[]) => values as unknown as Event[];

function apply(map: { add: EditMap["add"]; addBefore: EditMap["addBefore"]; consume: EditMap["consume"] }, length: number, edits: Edit[]) {
  const events = asEvents(Array.from({ length }, (_, index) => index));
  for (const [kind, at, remove, add] of edits) map[kind](at, remove, asEvents([...add]));
  map.consume(events);
  return events as unknown as number[];
}

describe("EditMap", () => {
  it.each<[string, number, Edit[]]>([
    ["no edits", 5, []],
    ["a removal", 6, [["add", 2, 2, []]]],
    ["an insertion at the end", 4, [["add", 4, 0, [100, 101]]]],
    ["edits given out of order", 10, [["add", 7, 1, [100]], ["add", 1, 0, [101]], ["add", 4, 2, []]]],
    ["two additions at one place", 5, [["add", 3, 0, [100]], ["add", 3, 1, [101]]]],
    ["an addition placed before an earlier one", 5, [["add", 3, 0, [100]], ["addBefore", 3, 0, [101]]]],
    ["overlapping removals", 10, [["add", 2, 5, [100]], ["add", 4, 1, [101]]]],
    // What the parser does when a list item ends: exits copied earlier, the originals dropped.
    ["exits moved before the last flow", 12, [["add", 9, 0, [10, 11]], ["add", 10, 2, []]]],
  ])("gives the parser's own result: %s", (_name, length, edits) => {
    expect(apply(new EditMap(), length, edits)).toEqual(apply(new ParserEditMap(), length, edits));
  });

  it("gives the parser's own result for random batches", () => {
    let seed = 7;
    const random = (limit: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % limit;
    };
    for (let round = 0; round < 300; round += 1) {
      const length = random(30);
      const edits: Edit[] = Array.from({ length: random(6) }, () => [
        random(4) === 0 ? "addBefore" : "add",
        random(length + 1),
        random(4),
        Array.from({ length: random(3) }, () => 100 + random(50)),
      ]);
      expect(apply(new EditMap(), length, edits)).toEqual(apply(new ParserEditMap(), length, edits));
    }
  });

  it("can be used again after a batch", () => {
    const map = new EditMap();
    const events = asEvents([0, 1, 2, 3]);
    map.add(1, 1, asEvents([9]));
    map.consume(events);
    map.add(4, 0, asEvents([8]));
    map.consume(events);
    expect(events).toEqual([0, 9, 2, 3, 8]);
  });
});
