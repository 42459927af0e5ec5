import { describe, expect, it } from "vitest";
import type { FileNode } from "../../lib/types";
import { matchesNameFilter, nameMatcher } from "./nameFilter";
import { CREATE_ROW_KEY, flattenTree, type TreeRow } from "./treeRows";

const file = (path: string): FileNode => ({
  name: path.split("/").pop()!,
  path,
  isDirectory: false,
  isArchive: false,
  isHidden: false,
  children: null,
  extension: null,
});
const folder = (path: string, children: FileNode[]): FileNode => ({ ...file(path), isDirectory: true, children });

// /r
//   docs/        guide.md, deep/ (x.md)
//   pack.zip     (extracted: in.md)
//   readme.txt
const tree = folder("/r", [
  folder("/r/docs", [file("/r/docs/guide.md"), folder("/r/docs/deep", [file("/r/docs/deep/x.md")])]),
  { ...file("/r/pack.zip"), isArchive: true, children: [file("/tmp/x/in.md")] },
  file("/r/readme.txt"),
]);

const describeRow = (row: TreeRow) =>
  row.kind === "create"
    ? `+${row.type}@${row.level}`
    : `${row.node.name}@${row.level}${row.isInsideArchive ? "a" : ""} ${row.posInSet}/${row.setSize}`;

describe("the tree as rows", () => {
  it.each<[string, string[], string, { parentPath: string; type: "file" | "folder" } | null, string[]]>([
    ["all collapsed", [], "", null, ["docs@0 1/3", "pack.zip@0 2/3", "readme.txt@0 3/3"]],
    [
      "expanded folders and an archive, depth first",
      ["/r/docs", "/r/docs/deep", "/r/pack.zip"],
      "",
      null,
      ["docs@0 1/3", "guide.md@1 1/2", "deep@1 2/2", "x.md@2 1/1", "pack.zip@0 2/3", "in.md@1a 1/1", "readme.txt@0 3/3"],
    ],
    [
      // The archive keeps only its own name's match; positions count shown siblings only.
      "a filter keeps matching branches, collapsed ones folded",
      ["/r/docs", "/r/pack.zip"],
      "*.md",
      null,
      ["docs@0 1/1", "guide.md@1 1/2", "deep@1 2/2"],
    ],
    ["a filter that keeps nothing", ["/r/docs"], "nothing*", null, []],
    [
      "creation in the open folder goes first",
      [],
      "",
      { parentPath: "/r", type: "file" },
      ["+file@0", "docs@0 1/3", "pack.zip@0 2/3", "readme.txt@0 3/3"],
    ],
    [
      "creation in a folder goes under its row, before its children",
      ["/r/docs"],
      "",
      { parentPath: "/r/docs", type: "folder" },
      ["docs@0 1/3", "+folder@1", "guide.md@1 1/2", "deep@1 2/2", "pack.zip@0 2/3", "readme.txt@0 3/3"],
    ],
    ["creation under a row the filter hides shows nowhere", [], "readme*", { parentPath: "/r/docs", type: "file" }, ["readme.txt@0 1/1"]],
  ])("%s", (_name, expanded, pattern, inlineInput, expected) => {
    const rows = flattenTree(tree, new Set(expanded), nameMatcher(pattern), inlineInput);
    expect(rows.map(describeRow)).toEqual(expected);
    const keys = rows.map((row) => row.key);
    expect(new Set(keys).size).toBe(keys.length);
    if (inlineInput) expect(keys.filter((key) => key === CREATE_ROW_KEY).length).toBeLessThanOrEqual(1);
  });

  it("a remembered match follows a node that the store replaced", () => {
    const before = folder("/r/a", [file("/r/a/x.txt")]);
    expect(matchesNameFilter(before, "*.md")).toBe(false);
    const after = { ...before, children: [...before.children!, file("/r/a/new.md")] };
    expect(matchesNameFilter(after, "*.md")).toBe(true);
    expect(matchesNameFilter(before, "*.md")).toBe(false);
  });
});
