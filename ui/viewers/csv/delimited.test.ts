import { describe, expect, it } from "vitest";
import { applyTableEdit, columnName, compareCells, filterRows, nextSort, parseDelimited, sortPositions } from "./delimited";

describe("parseDelimited", () => {
  it.each([
    ["two lines with a final break", "a,b\n1,2\n", ",", [["a", "b"], ["1", "2"]]],
    ["CRLF breaks", "a,b\r\n1,2\r\n", ",", [["a", "b"], ["1", "2"]]],
    ["no final break", "a,b\n1,2", ",", [["a", "b"], ["1", "2"]]],
    ["only line breaks", "\n\n", ",", [[""], [""]]],
    ["only spaces", "   ", ",", []],
    ["only delimiters", ",,,", ",", []],
    ["empty text", "", ",", []],
    ["a trailing line of delimiters", "a,b\n,\n", ",", [["a", "b"], ["", ""]]],
    ["a last line of delimiters without break", "a,b\n,", ",", [["a", "b"]]],
    ["a comma and a doubled quote inside quotes", '"x, ""y""",z', ",", [['x, "y"', "z"]]],
    ["a line break inside quotes", '"one\ntwo",3\n', ",", [["one\ntwo", "3"]]],
    ["text around a quoted stretch", 'ab"c,d"ef,g', ",", [["abc,def", "g"]]],
    ["spaces around cells, quoted or not", ' a , " b " ,c ', ",", [["a", "b", "c"]]],
    ["ragged rows", "a,b,c\n1\n1,2,3,4\n", ",", [["a", "b", "c"], ["1"], ["1", "2", "3", "4"]]],
    ["a lone carriage return inside a cell", "a\rb,c", ",", [["a\rb", "c"]]],
    ["an unterminated quote", 'a,"b,c\nd', ",", [["a", "b,c\nd"]]],
    ["a byte-order mark before the header", "\uFEFFname,age\nx,1", ",", [["name", "age"], ["x", "1"]]],
    ["a byte-order mark before a quoted header", '\uFEFF"name",age', ",", [["name", "age"]]],
    ["tabs", "a\tb, c\n1\t2", "\t", [["a", "b, c"], ["1", "2"]]],
    ["semicolons", "a;b\n1;2", ";", [["a", "b"], ["1", "2"]]],
  ])("reads %s", (_name, text, delimiter, rows) => {
    expect(parseDelimited(text, delimiter)).toEqual(rows);
  });
});

describe("cells written in place", () => {
  it.each([
    ["a value with the delimiter gains quotes", "a,b\n1,2", ",", 1, 1, "x,y", 'a,b\n1,"x,y"'],
    ["a quoted cell keeps its quotes, inner quotes doubled", 'a,b\n1, "two" ', ",", 1, 1, 'say "hi"', 'a,b\n1, "say ""hi""" '],
    ["a carriage return is quoted", "a\n1", ",", 1, 0, "x\ry", 'a\n"x\ry"'],
    ["a comma in a TSV cell stays unquoted", "a\tb\n1\t2", "\t", 1, 0, "x,y", "a\tb\nx,y\t2"],
    ["spaces around a cell stay, the value is trimmed", "a , b\r\n1 , 2\r\n", ",", 1, 0, " 9 ", "a , b\r\n9 , 2\r\n"],
    ["a missing cell is reached with delimiters", "a,b,c\n1\n", ",", 1, 2, "q", "a,b,c\n1,,q\n"],
    ["an unchanged value leaves the text alone", '"a" ,b', ",", 0, 0, "a", '"a" ,b'],
  ] as const)("%s", (_name, text, delimiter, row, column, value, expected) => {
    expect(applyTableEdit(text, delimiter, { kind: "cell", row, column, text: value })).toBe(expected);
  });
});

describe("filtering and sorting", () => {
  const data = [
    ["Alice", "10", "x"],
    ["bob", "9"],
    ["Carol", "100", "ALICE"],
    ["dave", "", "y"],
  ];

  it.each([
    ["everything for an empty filter", "", "all", [0, 1, 2, 3]],
    ["any column, ignoring case", "alice", "all", [0, 2]],
    ["one column only", "alice", 0, [0]],
    ["a missing cell as empty", "y", 2, [3]],
    ["nothing past the last column", "a", 7, []],
  ] as const)("keeps %s", (_name, filter, column, expected) => {
    expect(filterRows(data, filter, column)).toEqual(expected);
  });

  it.each([
    ["numbers numerically", [["10"], ["9"], ["100"]], "asc", [1, 0, 2]],
    ["descending", [["10"], ["9"], ["100"]], "desc", [2, 0, 1]],
    ["mixed words and numbers: text wherever a word takes part", [["b"], ["10"], ["a"], ["9"]], "asc", [3, 1, 2, 0]],
    ["empty cells as text", [["10"], [""], ["9"]], "asc", [1, 2, 0]],
    ["equal cells in file order", [["1", "a"], ["1", "b"], ["0", "c"]], "asc", [2, 0, 1]],
  ] as const)("sorts %s", (_name, rows, direction, expected) => {
    const list = rows.map((row) => [...row]);
    expect(sortPositions(list, [0, 1, 2, 3].slice(0, list.length), 0, direction)).toEqual(expected);
  });

  it("compares numbers by difference and words by locale", () => {
    expect(compareCells("9", "10")).toBeLessThan(0);
    expect(compareCells("a", "B")).toBeLessThan(0);
  });

  it("cycles a column through ascending, descending and file order", () => {
    const first = nextSort(null, 1);
    expect(first).toEqual({ column: 1, direction: "asc" });
    const second = nextSort(first, 1);
    expect(second).toEqual({ column: 1, direction: "desc" });
    expect(nextSort(second, 1)).toBeNull();
    expect(nextSort(second, 0)).toEqual({ column: 0, direction: "asc" });
  });

  it("names empty header cells by their number", () => {
    expect([columnName(["id", ""], 0), columnName(["id", ""], 1), columnName(["id"], 4)]).toEqual(["id", "Col 2", "Col 5"]);
  });
});

describe("applyTableEdit", () => {
  const TABLE = "a,b,c\n1,2,3\n4\n5,6,7,extra";
  it.each([
    ["deletes a column where rows have it", { kind: "deleteColumn", column: 1 }, "a,c\n1,3\n4\n5,7,extra"],
    ["deletes the first column", { kind: "deleteColumn", column: 0 }, "b,c\n2,3\n\n6,7,extra"],
    ["adds a column named after the header's length", { kind: "addColumn" }, "a,b,c,Col 4\n1,2,3,\n4,,,\n5,6,7,extra,"],
    ["deletes a row by its position", { kind: "deleteRow", row: 2 }, "a,b,c\n1,2,3\n5,6,7,extra"],
    ["deletes the last row with the break before it", { kind: "deleteRow", row: 3 }, "a,b,c\n1,2,3\n4"],
    ["never deletes the header", { kind: "deleteRow", row: 0 }, TABLE],
    ["adds an empty row as wide as the header, kept alive by a break", { kind: "addRow" }, `${TABLE}\n,,\n`],
  ] as const)("%s", (_name, edit, expected) => {
    expect(applyTableEdit(TABLE, ",", edit)).toBe(expected);
  });

  it("keeps an added row and a lone header through a read", () => {
    const added = applyTableEdit("a,b\r\n1,2\r\n", ",", { kind: "addRow" });
    expect(added).toBe("a,b\r\n1,2\r\n,\r\n");
    expect(parseDelimited(added)).toEqual([["a", "b"], ["1", "2"], ["", ""]]);
    expect(parseDelimited(applyTableEdit("a,b\n1,2", ",", { kind: "deleteRow", row: 1 }))).toEqual([["a", "b"]]);
  });
});
