import { lineBreakOf, splice, trimmedStretch } from "../shared/stretch";
import type { Stretch } from "../shared/stretch";

/** Where a cell stands: the whole stretch between its delimiters, and that stretch trimmed. */
export interface CellPlace {
  from: number;
  to: number;
  at: Stretch;
  quoted: boolean;
}

/** Where a row stands: its cells, and the offset after its line break (its end when it has none). */
export interface RowPlace {
  cells: CellPlace[];
  next: number;
}

/**
 * Reads delimited text into rows of trimmed cells; any text gives rows, possibly none. Given
 * `places`, it also records where each row and cell stands, one entry per row.
 */
export function parseDelimited(text: string, delimiter = ",", places?: RowPlace[]): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let inQuotes = false;
  const length = text.length;
  let cellFrom = 0;
  let cells: CellPlace[] = [];
  const endCell = (to: number) => {
    row.push(cell.trim());
    cell = "";
    if (places) {
      const at = trimmedStretch(text.slice(cellFrom, to), cellFrom);
      cells.push({ from: cellFrom, to, at, quoted: text[at[0]] === '"' && at[1] > at[0] });
    }
  };
  const endRow = (to: number, next: number) => {
    endCell(to);
    rows.push(row);
    row = [];
    places?.push({ cells, next });
    cells = [];
    cellFrom = next;
  };
  let index = 0;
  while (index < length) {
    const char = text[index];
    if (inQuotes) {
      if (char === '"') {
        if (text[index + 1] === '"') {
          cell += '"';
          index += 2;
        } else {
          inQuotes = false;
          index += 1;
        }
        continue;
      }
      const quote = text.indexOf('"', index);
      const end = quote === -1 ? length : quote;
      cell += text.slice(index, end);
      index = end;
      continue;
    }
    if (char === '"') {
      inQuotes = true;
      index += 1;
    } else if (char === delimiter) {
      endCell(index);
      index += 1;
      cellFrom = index;
    } else if (char === "\n") {
      endRow(index, index + 1);
      index += 1;
    } else if (char === "\r" && text[index + 1] === "\n") {
      endRow(index, index + 2);
      index += 2;
    } else {
      // A run of ordinary characters; a carriage return without a line feed is one of them.
      let end = index + 1;
      while (end < length) {
        const next = text[end];
        if (next === '"' || next === delimiter || next === "\n" || next === "\r") break;
        end += 1;
      }
      cell += text.slice(index, end);
      index = end;
    }
  }
  if (cell !== "" || row.length > 0) {
    endCell(length);
    if (row.some((value) => value !== "")) {
      rows.push(row);
      places?.push({ cells, next: length });
    }
  }
  return rows;
}

export function columnName(header: string[], index: number): string {
  const name = header[index] ?? "";
  return name === "" ? `Col ${index + 1}` : name;
}

export type FilterColumn = "all" | number;

/** Positions of the data rows that pass the filter (all of them when it is empty). */
export function filterRows(data: string[][], filter: string, column: FilterColumn, lowered?: string[][]): number[] {
  const positions: number[] = [];
  if (filter === "") {
    for (let position = 0; position < data.length; position += 1) positions.push(position);
    return positions;
  }
  const needle = filter.toLowerCase();
  for (let position = 0; position < data.length; position += 1) {
    const cells = lowered ? lowered[position] : data[position].map((cell) => cell.toLowerCase());
    const passes = column === "all" ? cells.some((cell) => cell.includes(needle)) : (cells[column] ?? "").includes(needle);
    if (passes) positions.push(position);
  }
  return positions;
}

export type SortDirection = "asc" | "desc";

const collator = new Intl.Collator();

export function compareCells(a: string, b: string): number {
  if (a !== "" && b !== "") {
    const left = Number(a);
    const right = Number(b);
    if (!Number.isNaN(left) && !Number.isNaN(right)) return left - right;
  }
  return collator.compare(a, b);
}

/** A stable sort of the positions by one column's cells. */
export function sortPositions(data: string[][], positions: number[], column: number, direction: SortDirection): number[] {
  const sign = direction === "asc" ? 1 : -1;
  return [...positions].sort((a, b) => sign * compareCells(data[a][column] ?? "", data[b][column] ?? ""));
}

/** The next sort after a click on a header cell: ascending, descending, then file order. */
export function nextSort(current: { column: number; direction: SortDirection } | null, column: number): { column: number; direction: SortDirection } | null {
  if (!current || current.column !== column) return { column, direction: "asc" };
  return current.direction === "asc" ? { column, direction: "desc" } : null;
}

/** Table edits, each on rows freshly read from the current text. */
export type TableEdit =
  | { kind: "cell"; row: number; column: number; text: string }
  | { kind: "deleteColumn"; column: number }
  | { kind: "addColumn" }
  | { kind: "deleteRow"; row: number }
  | { kind: "addRow" };

/** A cell's text as written: quoted where the cell was, or where its text needs it. */
function writtenCell(value: string, delimiter: string, quoted: boolean): string {
  return quoted || value.includes(delimiter) || /["\n\r]/.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
}

const rowEnd = (row: RowPlace) => row.cells[row.cells.length - 1].to;

/**
 * Applies an edit to the text in place; `row` counts the header as 0. A cell changes only its
 * own stretch, a row added or deleted only its own line, a column only each row's cell of it;
 * quoting, spacing, line ends, a byte-order mark and extra cells beyond the header all stay.
 */
export function applyTableEdit(text: string, delimiter: string, edit: TableEdit): string {
  const places: RowPlace[] = [];
  const rows = parseDelimited(text, delimiter, places);
  const width = rows[0]?.length ?? 0;
  // Rows are written from the last to the first, so the places still to write keep their offsets.
  const backwards = places.map((place, index) => [place, index] as const).reverse();
  switch (edit.kind) {
    case "cell": {
      const place = places[edit.row];
      const value = edit.text.trim();
      if (!place || (rows[edit.row][edit.column] ?? "") === value) return text;
      const cell = place.cells[edit.column];
      if (cell) return splice(text, cell.at, writtenCell(value, delimiter, cell.quoted));
      const end = rowEnd(place);
      return splice(text, [end, end], delimiter.repeat(edit.column - place.cells.length + 1) + writtenCell(value, delimiter, false));
    }
    case "deleteColumn": {
      let next = text;
      for (const [{ cells }] of backwards) {
        const column = edit.column;
        if (cells.length <= column) continue;
        if (column > 0) next = splice(next, [cells[column - 1].to, cells[column].to], "");
        else if (cells.length > 1) next = splice(next, [cells[0].from, cells[1].from], "");
        else next = splice(next, [cells[0].from, cells[0].to], "");
      }
      return next;
    }
    case "addColumn": {
      let next = text;
      for (const [place, index] of backwards) {
        const end = rowEnd(place);
        // Short rows are filled first so the new cell lands under the new header cell.
        const added = index === 0 ? `${delimiter}Col ${width + 1}` : delimiter.repeat(Math.max(width - place.cells.length, 0) + 1);
        next = splice(next, [end, end], added);
      }
      return next;
    }
    case "deleteRow": {
      const place = places[edit.row];
      if (edit.row <= 0 || !place) return text;
      const start = place.cells[0].from;
      // The last line without a line break takes the break before it along.
      return place.next > rowEnd(place) ? splice(text, [start, place.next], "") : splice(text, [rowEnd(places[edit.row - 1]), rowEnd(place)], "");
    }
    case "addRow": {
      const lineBreak = lineBreakOf(text);
      // An empty row needs the line break after it to be read back.
      const row = delimiter.repeat(Math.max(width - 1, 0)) + lineBreak;
      return text.endsWith("\n") ? text + row : text + lineBreak + row;
    }
  }
}
