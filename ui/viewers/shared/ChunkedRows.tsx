import type { ReactNode } from "react";
import { CHUNK_SIZE } from "./useChunkWindow";
import type { ChunkWindow } from "./useChunkWindow";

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
  const spacer = (height: number, key: string) => (
    <tbody key={key} aria-hidden="true">
      <tr>
        <td colSpan={columns} style={{ height: `${height}px`, padding: 0, border: 0 }} />
      </tr>
    </tbody>
  );
  if (before > 0) bodies.push(spacer(before, "before"));
  for (let chunk = chunks.first; chunk <= chunks.last; chunk += 1) {
    const rows: ReactNode[] = [];
    for (let index = chunk * CHUNK_SIZE; index < Math.min(count, (chunk + 1) * CHUNK_SIZE); index += 1) rows.push(row(index));
    bodies.push(
      <tbody key={chunk} data-chunk={chunk}>
        {rows}
      </tbody>,
    );
  }
  if (after > 0) bodies.push(spacer(after, "after"));
  return bodies;
}
