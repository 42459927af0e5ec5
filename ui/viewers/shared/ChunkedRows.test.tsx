import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { chunkedBodies, chunkedRowsClip } from "./ChunkedRows";
import type { ChunkWindow } from "./useChunkWindow";

afterEach(cleanup);

const COUNT = 350;
// A table of 350 rows in four blocks, only the second one drawn, as when scrolled to it.
const cells = (index: number) => [String(index + 1), `name ${index}`, index % 7 === 0 ? "" : `a & <b> ${index}`];
const window: ChunkWindow = { chunkCount: 4, first: 1, last: 1, spacerHeight: () => 1000 };

function table(extra?: (index: number) => boolean): HTMLTableElement {
  const { container } = render(
    <table>
      <thead>
        <tr>
          <th>#</th>
          <th>Name</th>
          <th>Value</th>
        </tr>
      </thead>
      {chunkedBodies(
        window,
        3,
        (index) => [
          <tr key={index}>
            {cells(index).map((cell, column) => (
              <td key={column}>{column === 0 ? <span>{cell}</span> : cell}</td>
            ))}
          </tr>,
          extra?.(index) ? (
            <tr key={`${index}-more`}>
              <td colSpan={3}>details of {index}</td>
            </tr>
          ) : null,
        ],
        COUNT,
      )}
    </table>,
  );
  return container.querySelector("table")!;
}

const drawnRow = (element: HTMLTableElement, index: number) => element.querySelector(`tbody[data-chunk="1"]`)!.children[index - 100];
const textIn = (row: Element, column: number) => row.children[column].lastChild!;

describe("a table drawn by blocks, copied", () => {
  it("whole: the heading and every row in order, drawn or not, as text and as a table", () => {
    const element = table();
    const all = document.createRange();
    all.selectNodeContents(element);
    const clip = chunkedRowsClip(element, COUNT, cells, all, true)!;
    const lines = clip.text.split("\n");
    expect(lines).toHaveLength(COUNT + 1);
    expect(lines[0]).toBe("#\tName\tValue");
    expect(lines[1]).toBe("1\tname 0\t");
    expect(lines[150]).toBe("150\tname 149\ta & <b> 149");
    expect(lines[COUNT]).toBe(`${COUNT}\tname ${COUNT - 1}\ta & <b> ${COUNT - 1}`);
    expect(clip.html.match(/<tr>/g)).toHaveLength(COUNT + 1);
    expect(clip.html).toContain("<td>a &amp; &lt;b&gt; 149</td>");
  });

  it("from within a drawn row into the rows not drawn: cut where the selection starts", () => {
    const element = table();
    const range = document.createRange();
    const start = drawnRow(element, 198);
    range.setStart(textIn(start, 1), 5);
    range.setEnd(element.querySelector('tbody[data-rows="200-350"]')!, 1);
    const clip = chunkedRowsClip(element, COUNT, cells, range, false)!;
    const lines = clip.text.split("\n");
    expect(lines[0]).toBe("198\ta & <b> 198");
    expect(lines[1]).toBe("200\tname 199\ta & <b> 199");
    expect(lines.at(-1)).toBe(`${COUNT}\tname ${COUNT - 1}\ta & <b> ${COUNT - 1}`);
    // Rows 198 and 199 drawn, then 200 to 349 from the model.
    expect(lines).toHaveLength(COUNT - 198);
  });

  it("leaves to the engine a selection of drawn rows only", () => {
    const element = table();
    const range = document.createRange();
    range.setStart(textIn(drawnRow(element, 120), 1), 0);
    range.setEnd(textIn(drawnRow(element, 130), 2), 2);
    expect(chunkedRowsClip(element, COUNT, cells, range, false)).toBeNull();
  });

  it("reads a block with rows of more from the page", () => {
    const element = table((index) => index === 150);
    const all = document.createRange();
    all.selectNodeContents(element);
    const lines = chunkedRowsClip(element, COUNT, cells, all, true)!.text.split("\n");
    expect(lines).toHaveLength(COUNT + 2);
    expect(lines.slice(151, 153)).toEqual(["151\tname 150\ta & <b> 150", "details of 150"]);
    expect(lines.at(-1)).toBe(`${COUNT}\tname ${COUNT - 1}\ta & <b> ${COUNT - 1}`);
  });
});
