import type { ReactNode, RefObject } from "react";
import { escapeMarkup, markupText, useWholeCopy } from "../../lib/wholeCopy";
import type { Clip } from "../../lib/wholeCopy";
import { CHUNK_SIZE } from "./useChunkWindow";
import type { ChunkWindow } from "./useChunkWindow";

/** The rows the spacers before and after the drawn blocks stand for, as their `data-rows`. */
export function spacerRows(chunks: ChunkWindow, count: number): { before: string; after: string } {
  return { before: `0-${Math.min(count, chunks.first * CHUNK_SIZE)}`, after: `${Math.min(count, (chunks.last + 1) * CHUNK_SIZE)}-${count}` };
}

/**
 * The bodies of a table drawn by blocks: one body per drawn block (carrying `data-chunk`, where
 * the window measures it) and a spacer body for the blocks before and after, as high as they are.
 */
export function chunkedBodies(chunks: ChunkWindow, columns: number, row: (index: number) => ReactNode, count: number): ReactNode[] {
  const bodies: ReactNode[] = [];
  let before = 0;
  for (let chunk = 0; chunk < chunks.first; chunk += 1) before += chunks.spacerHeight(chunk);
  let after = 0;
  for (let chunk = chunks.last + 1; chunk < chunks.chunkCount; chunk += 1) after += chunks.spacerHeight(chunk);
  const spacer = (height: number, key: string, rows: string) => (
    <tbody key={key} aria-hidden="true" data-rows={rows}>
      <tr>
        <td colSpan={columns} style={{ height: `${height}px`, padding: 0, border: 0 }} />
      </tr>
    </tbody>
  );
  const spans = spacerRows(chunks, count);
  if (before > 0) bodies.push(spacer(before, "before", spans.before));
  for (let chunk = chunks.first; chunk <= chunks.last; chunk += 1) {
    const rows: ReactNode[] = [];
    for (let index = chunk * CHUNK_SIZE; index < Math.min(count, (chunk + 1) * CHUNK_SIZE); index += 1) rows.push(row(index));
    bodies.push(
      <tbody key={chunk} data-chunk={chunk}>
        {rows}
      </tbody>,
    );
  }
  if (after > 0) bodies.push(spacer(after, "after", spans.after));
  return bodies;
}

/**
 * The copy of a selection in a table or list drawn by blocks: the rows drawn are taken from the
 * page where the selection cuts them, every other row from `rowCells`, each row's cells as the
 * reader sees them and the engine copies them (apart by tabs, a row a line). The container's
 * children are its heading (a table's), its drawn blocks (`data-chunk`) and its spacers
 * (`data-rows`, the rows they stand for). Null where the selection holds no row that is not
 * drawn: the engine's own copy is whole then.
 */
export function chunkedRowsClip(container: HTMLElement, count: number, rowCells: (index: number) => string[], range: Range, whole: boolean): Clip | null {
  const table = container.tagName === "TABLE";
  const [rowTag, cellTag] = table ? ["tr", "td"] : ["div", "span"];
  const lines: string[] = [];
  const rows: string[] = [];
  let missing = false;
  const fromPage = (row: Element) => {
    const part = document.createRange();
    part.selectNodeContents(row);
    if (!whole && range.compareBoundaryPoints(Range.START_TO_START, part) > 0) part.setStart(range.startContainer, range.startOffset);
    if (!whole && range.compareBoundaryPoints(Range.END_TO_END, part) < 0) part.setEnd(range.endContainer, range.endOffset);
    const fragment = part.cloneContents();
    lines.push(markupText(fragment));
    const holder = document.createElement(rowTag);
    holder.append(fragment);
    rows.push(holder.outerHTML);
  };
  const fromModel = (index: number) => {
    const cells = rowCells(index);
    lines.push(cells.join("\t"));
    rows.push(`<${rowTag}>${cells.map((cell) => `<${cellTag}>${escapeMarkup(cell)}</${cellTag}>`).join(table ? "" : "\t")}</${rowTag}>`);
  };
  for (const section of container.children) {
    if (!whole && !range.intersectsNode(section)) continue;
    if (section.tagName === "THEAD") {
      for (const row of section.children) if (whole || range.intersectsNode(row)) fromPage(row);
      continue;
    }
    const span = section.getAttribute("data-rows");
    if (span !== null) {
      const [from, to] = span.split("-").map(Number);
      missing ||= to > from;
      for (let index = from; index < to; index += 1) fromModel(index);
      continue;
    }
    const chunk = section.getAttribute("data-chunk");
    // Other bodies hold the view's controls (a row to add, a note that nothing matches).
    if (chunk === null) continue;
    const first = Number(chunk) * CHUNK_SIZE;
    // A block with a row of more (an entry opened to its details) is read from the page.
    const rowwise = section.children.length === Math.min(CHUNK_SIZE, count - first);
    Array.from(section.children).forEach((row, offset) => {
      if (!whole && !range.intersectsNode(row)) return;
      // Whole rows from the model, as the spacers' are: the page's may hold controls.
      const cut = !whole && row.contains(range.startContainer) !== row.contains(range.endContainer);
      if (rowwise && !cut) fromModel(first + offset);
      else fromPage(row);
    });
  }
  if (!missing) return null;
  return { text: lines.join("\n"), html: table ? `<table>${rows.join("")}</table>` : `<div>${rows.join("")}</div>` };
}

/** Select-all and copy of a table or list drawn by blocks take it whole: see `chunkedRowsClip`. */
export function useChunkedRowsCopy(
  root: RefObject<HTMLElement | null>,
  container: RefObject<HTMLElement | null>,
  count: number,
  rowCells: (index: number) => string[],
): void {
  useWholeCopy(root, {
    content: () => container.current,
    clip: (range, whole) => (container.current ? chunkedRowsClip(container.current, count, rowCells, range, whole) : null),
  });
}
