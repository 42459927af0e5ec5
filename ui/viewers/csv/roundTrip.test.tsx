import { expect } from "vitest";
import { act, fireEvent } from "@testing-library/react";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import type { RoundTripEdit } from "../../lib/testing/roundTrip";
import { CsvViewer, TsvViewer } from "./CsvViewer";
import { parseDelimited } from "./delimited";

// As a spreadsheet exports it: a byte-order mark, CRLF, quotes only where needed, empty trailing fields.
const EXPORT = [
  "\uFEFFid,name,address,notes,amount",
  '1,"Smith, John","12 Main St, Springfield","He said ""hi""",12.50',
  '2,Ann Lee,"",,',
  '3,"Ober, Bernd",Hauptstr. 5, "spaced" ,7',
  "",
].join("\r\n");

const PACKAGES = "name\tversion\tlicense\nreact\t19.1.0\tMIT\nzustand\t5.0.3\tMIT\nkatex\t0.16.22\tMIT";

const field = (root: HTMLElement, label: string) => {
  const found = root.querySelector<HTMLElement>(`[aria-label="${label}"]`);
  if (!found) throw new Error(`no field ${label}`);
  return found;
};

const press = (root: HTMLElement, title: string, index = 0, how: "mouseDown" | "click" = "click") =>
  act(async () => void fireEvent[how]([...root.querySelectorAll<HTMLElement>(`button[title="${title}"]`)][index]));

function cell(name: string, label: string, typed: string, within: string | [number, number], row: number, column: number, delimiter = ","): RoundTripEdit {
  return {
    name,
    apply: (root) => typeInto(field(root, label), typed, "enter"),
    within,
    check: (next) => expect(parseDelimited(next, delimiter)[row][column]).toBe(typed),
  };
}

const rowsOf = (text: string, delimiter = ",") => parseDelimited(text, delimiter);

describeRoundTrip({
  name: "CSV and TSV",
  render: ({ content, fileName, onChange }) =>
    fileName.endsWith(".tsv") ? (
      <TsvViewer content={content} fileName={fileName} previewOnly onChange={onChange} />
    ) : (
      <CsvViewer content={content} fileName={fileName} previewOnly onChange={onChange} />
    ),
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a spreadsheet export with a byte-order mark, CRLF, quoted cells and empty trailing fields",
      fileName: "customers.csv",
      text: EXPORT,
      edits: [
        cell("an unquoted cell", "row 2 column 2", "Ann Lee-Smith", "Ann Lee", 2, 1),
        cell("a quoted cell with doubled quotes", "row 1 column 4", 'She said "bye"', '"He said ""hi"""', 1, 3),
        cell("a quoted cell with a comma", "row 1 column 2", "Smith, Jane", '"Smith, John"', 1, 1),
        cell("an empty trailing field", "row 2 column 5", "3.00", '"",,\r\n', 2, 4),
        cell("a spaced quoted cell", "row 3 column 4", "plain", ' "spaced" ', 3, 3),
        cell("the first header cell, after the byte-order mark", "header 1", "customer_id", "\uFEFFid,", 0, 0),
        {
          name: "a row added",
          apply: (root) => press(root, "Add row", 0, "mouseDown"),
          within: [EXPORT.length, EXPORT.length],
          check: (next) => expect(rowsOf(next)).toEqual([...rowsOf(EXPORT), ["", "", "", "", ""]]),
        },
        {
          name: "a row deleted",
          apply: (root) => press(root, "Delete row", 1),
          within: '2,Ann Lee,"",,\r\n',
          check: (next) => expect(rowsOf(next)).toEqual(rowsOf(EXPORT).filter((_row, index) => index !== 2)),
        },
        {
          name: "a column added, each row gaining only its cell",
          apply: (root) => press(root, "Add column", 0, "mouseDown"),
          within: [0, EXPORT.length],
          check: (next) => {
            const before = EXPORT.split("\r\n");
            expect(next.split("\r\n")).toEqual(before.map((line, index) => (index === 0 ? `${line},Col 6` : line === "" ? "" : `${line},`)));
          },
        },
        {
          name: "a column deleted",
          apply: (root) => press(root, "Delete column", 2),
          within: [0, EXPORT.length],
          check: (next) => {
            expect(next).toBe('\uFEFFid,name,notes,amount\r\n1,"Smith, John","He said ""hi""",12.50\r\n2,Ann Lee,,\r\n3,"Ober, Bernd", "spaced" ,7\r\n');
          },
        },
      ],
    },
    {
      name: "a TSV without a final line break",
      fileName: "packages.tsv",
      text: PACKAGES,
      edits: [
        cell("a version", "row 2 column 2", "5.0.4", "5.0.3", 2, 1, "\t"),
        cell("the last cell of the file", "row 3 column 3", "MIT OR Apache-2.0", [PACKAGES.length - 3, PACKAGES.length], 3, 2, "\t"),
        {
          name: "a row added",
          apply: (root) => press(root, "Add row", 0, "mouseDown"),
          within: [PACKAGES.length, PACKAGES.length],
          check: (next) => expect(rowsOf(next, "\t")).toEqual([...rowsOf(PACKAGES, "\t"), ["", "", ""]]),
        },
      ],
    },
  ],
});
