import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { setPrinting } from "../../lib/printing";
import "../../i18n";
import { PatchViewer } from "./PatchViewer";
import { parsePatch, patchFileName } from "./parsePatch";

afterEach(cleanup);

const GIT_PATCH = [
  "diff --git a/src/x.c b/src/x.c",
  "index 1234..5678 100644",
  "--- a/src/x.c\t2024-01-01 10:00",
  "+++ b/src/x.c",
  "@@ -10,3 +12,4 @@ fn main()",
  " keep",
  "-old",
  "+new",
  "+added",
  "\\ No newline at end of file",
  " tail",
  "diff --git a/y.txt b/y.txt",
  "new file mode 100644",
  "--- /dev/null",
  "+++ b/y.txt",
  "@@ -0,0 +1 @@",
  "+hello",
].join("\n");

describe("parsePatch", () => {
  it("reads the files of a version-control patch with names, counts and line numbers", () => {
    const files = parsePatch(GIT_PATCH);
    expect(files.map((file) => [file.oldName, file.newName, file.additions, file.deletions])).toEqual([
      ["src/x.c", "src/x.c", 2, 1],
      ["/dev/null", "y.txt", 1, 0],
    ]);
    const lines = files[0].hunks[0].lines;
    expect(lines.map((line) => [line.type, line.content, line.oldLine, line.newLine])).toEqual([
      ["header", "@@ -10,3 +12,4 @@ fn main()", undefined, undefined],
      ["context", "keep", 10, 12],
      ["del", "old", 11, undefined],
      ["add", "new", undefined, 13],
      ["add", "added", undefined, 14],
      ["context", "tail", 12, 15],
    ]);
    expect(files[1].hunks[0].lines[1]).toEqual({ type: "add", content: "hello", newLine: 1 });
  });

  it.each([
    [
      "two diffs joined without diff lines become one file with the last names",
      "--- a/one\n+++ b/one\n@@ -1 +1 @@\n-a\n+b\n--- a/two\n+++ b/two\n@@ -5 +5 @@\n-c\n+d",
      [{ names: ["two", "two"], hunks: 2, additions: 2, deletions: 2 }],
    ],
    [
      "a removed line starting with two dashes renames the file and is not counted",
      "--- a/f\n+++ b/f\n@@ -1,2 +1 @@\n--- comment\n-x",
      [{ names: ["comment", "f"], hunks: 1, additions: 0, deletions: 1 }],
    ],
    [
      "an Index line starts a file",
      "Index: f\n===\n--- f\n+++ f\n@@ -1 +1 @@\n-a\n+b",
      [{ names: ["f", "f"], hunks: 1, additions: 1, deletions: 1 }],
    ],
    ["text that is not a patch has no files", "hello\nworld", []],
    ["a malformed hunk header is not a hunk", "diff x\n@@ -a +1 @@\n+b", [{ names: ["", ""], hunks: 0, additions: 0, deletions: 0 }]],
  ])("%s", (_, text, expected) => {
    expect(
      parsePatch(text).map((file) => ({
        names: [file.oldName, file.newName],
        hunks: file.hunks.length,
        additions: file.additions,
        deletions: file.deletions,
      })),
    ).toEqual(expected);
  });

  it("keeps a carriage return in the content and ignores a line of only a carriage return", () => {
    const [file] = parsePatch("--- a\r\n+++ b\r\n@@ -1,3 +1,3 @@\r\n a\r\n\r\n b\r\n");
    expect(file.hunks[0].lines.slice(1).map((line) => [line.content, line.oldLine])).toEqual([
      ["a\r", 1],
      ["b\r", 2],
      ["", 3],
    ]);
  });

  it("names a file by its new, then its old name, then its position", () => {
    const base = { hunks: [], additions: 0, deletions: 0 };
    expect(patchFileName({ ...base, oldName: "o", newName: "n" }, 0)).toBe("n");
    expect(patchFileName({ ...base, oldName: "o", newName: "" }, 0)).toBe("o");
    expect(patchFileName({ ...base, oldName: "", newName: "" }, 2)).toBe("File 3");
  });
});

describe("PatchViewer", () => {
  it("shows totals, collapses a file and switches to the raw text", () => {
    const { container, getByText } = render(<PatchViewer content={GIT_PATCH} fileName="change.patch" />);
    expect(container.querySelector(".viewer-bar")?.textContent).toContain("+3 additions");
    expect(container.querySelector(".viewer-bar")?.textContent).toContain("-1 deletions");
    expect(container.querySelectorAll(".patch-file")).toHaveLength(2);
    expect(container.querySelectorAll(".patch-file")[0].querySelectorAll("tr")).toHaveLength(6);
    fireEvent.click(getByText("src/x.c"));
    expect(container.querySelectorAll(".patch-file")[0].querySelector("table")).toBeNull();
    expect(container.querySelectorAll(".patch-file")[0].textContent).toContain("+2");
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".code-viewer")?.textContent).toContain("No newline at end of file");
  });

  it("shows only the list in the preview pane and the empty message for a non-patch", () => {
    const { container } = render(<PatchViewer content="just text" fileName="x.diff" previewOnly />);
    expect(container.querySelector(".viewer-bar")).toBeNull();
    expect(container.textContent).toBe("No diff hunks found");
  });
});

describe("a long patch", () => {
  // 700 files of five rows, then two files without hunks: more rows than the first stretch.
  const LONG = [
    ...Array.from({ length: 700 }, (_, n) => `diff --git a/f${n}.c b/f${n}.c\n--- a/f${n}.c\n+++ b/f${n}.c\n@@ -1,3 +1,3 @@\n a\n-b${n}\n+c${n}\n d`),
    "diff --git a/empty1 b/empty1\nnew file mode 100644",
    "diff --git a/empty2 b/empty2\ndeleted file mode 100644",
  ].join("\n");
  const rows = (root: HTMLElement) => root.querySelectorAll(".patch-line, .patch-hunk-header").length;
  const boxes = (root: HTMLElement) => root.querySelectorAll(".patch-file").length;

  it("draws its rows a stretch at a time until every row and file is there", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    try {
      const { container } = render(<PatchViewer content={LONG} fileName="long.patch" />);
      const first = rows(container);
      expect(first).toBeGreaterThan(0);
      expect(first).toBeLessThan(3500);
      for (let step = 0; step < 20 && boxes(container) < 702; step += 1) await act(async () => vi.advanceTimersByTime(120));
      expect(rows(container)).toBe(3500);
      expect(boxes(container)).toBe(702);
    } finally {
      vi.useRealTimers();
    }
  });

  it("draws every row at once for a printout", () => {
    const { container } = render(<PatchViewer content={LONG} fileName="long.patch" />);
    act(() => setPrinting(true));
    try {
      expect(rows(container)).toBe(3500);
      expect(boxes(container)).toBe(702);
    } finally {
      act(() => setPrinting(false));
    }
  });
});
