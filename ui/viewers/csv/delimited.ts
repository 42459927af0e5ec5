/** Reads delimited text into rows of trimmed cells; any text gives rows, possibly none. */
export function parseDelimited(text: string, delimiter = ","): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let inQuotes = false;
  const length = text.length;
  const endCell = () => {
    row.push(cell.trim());
    cell = "";
  };
  const endRow = () => {
    endCell();
    rows.push(row);
    row = [];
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
      endCell();
      index += 1;
    } else if (char === "\n") {
      endRow();
      index += 1;
    } else if (char === "\r" && text[index + 1] === "\n") {
      endRow();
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
    endCell();
    if (row.some((value) => value !== "")) rows.push(row);
  }
  return rows;
}

/** Writes rows back, quoting only the cells that need it. */
export function serializeDelimited(rows: string[][], delimiter = ","): string {
  const quote = (cell: string) =>
    cell.includes(delimiter) || cell.includes('"') || cell.includes("\n") || cell.includes("\r") ? `"${cell.replaceAll('"', '""')}"` : cell;
  const text = rows.map((row) => row.map(quote).join(delimiter)).join("\n");
  const last = rows[rows.length - 1];
  // Keeps a trailing empty row alive through the next read.
  return rows.length >= 2 && last.every((cell) => cell === "") ? `${text}\n` : text;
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

/** Applies an edit; `row` counts the header as 0. Extra cells beyond the header always stay. */
export function applyTableEdit(rows: string[][], edit: TableEdit): string[][] {
  const next = rows.map((row) => [...row]);
  const header = next[0] ?? [];
  switch (edit.kind) {
    case "cell": {
      const target = next[edit.row];
      if (!target) break;
      while (target.length < edit.column) target.push("");
      target[edit.column] = edit.text.trim();
      break;
    }
    case "deleteColumn":
      for (const row of next) if (row.length > edit.column) row.splice(edit.column, 1);
      break;
    case "addColumn": {
      const width = header.length;
      // Short rows are filled first so the new cell lands under the new header cell.
      for (const row of next.slice(1)) {
        while (row.length < width) row.push("");
        row.push("");
      }
      header.push(`Col ${width + 1}`);
      break;
    }
    case "deleteRow":
      if (edit.row > 0 && edit.row < next.length) next.splice(edit.row, 1);
      break;
    case "addRow":
      next.push(new Array<string>(header.length).fill(""));
      break;
  }
  return next;
}
