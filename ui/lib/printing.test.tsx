import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import type { ReactElement } from "react";
import "../i18n";
import { CodeViewer } from "../viewers/code/CodeViewer";
import { CsvViewer } from "../viewers/csv/CsvViewer";
import { JsonViewer } from "../viewers/datatree/DocumentViewers";
import { PRINT_LIMITS, isPrinting, printWhole } from "./printing";

const csv = (rows: number) => ["id,name", ...Array.from({ length: rows }, (_, i) => `${i + 1},Row ${i + 1}`)].join("\r\n") + "\r\n";
const json = (keys: number) => JSON.stringify(Object.fromEntries(Array.from({ length: keys }, (_, i) => [`key${i + 1}`, `value ${i + 1}`])), null, 2);
const source = (lines: number) => Array.from({ length: lines }, (_, i) => `let line${i + 1} = ${i + 1};`).join("\n");

const printEvent = (type: "beforeprint" | "afterprint") => act(() => void window.dispatchEvent(new Event(type)));

afterEach(() => {
  printEvent("afterprint");
  cleanup();
  vi.unstubAllGlobals();
});

describe("windowed views while the page prints", () => {
  // [name, view, the drawn rows, how many there are]
  const cases: [string, () => ReactElement, string, number][] = [
    ["a CSV table", () => <CsvViewer content={csv(301)} fileName="a.csv" />, "tr.csv-row", 301],
    ["a TSV table", () => <CsvViewer content={csv(301).replaceAll(",", "\t")} fileName="a.tsv" delimiter={"\t"} />, "tr.csv-row", 301],
    ["a data tree", () => <JsonViewer content={json(650)} fileName="a.json" />, ".data-tree [data-chunk] > *", 650],
  ];
  it.each(cases)("%s draws every row for the print, and only those near the view afterwards", (_name, view, selector, total) => {
    const { container } = render(view());
    const windowed = container.querySelectorAll(selector).length;
    expect(windowed).toBeGreaterThan(0);
    expect(windowed).toBeLessThan(total);
    // The rows are there as soon as the engine has announced the print, before it lays out.
    printEvent("beforeprint");
    expect(isPrinting()).toBe(true);
    expect(container.querySelectorAll(selector)).toHaveLength(total);
    expect(container.textContent).toContain(`${total}`);
    printEvent("afterprint");
    expect(container.querySelectorAll(selector)).toHaveLength(windowed);
  });

  it("the code viewer lays out and colours every block for the print", () => {
    // Blocks are coloured as they come near the view; here none has come.
    vi.stubGlobal(
      "IntersectionObserver",
      class {
        observe() {}
        unobserve() {}
        disconnect() {}
      },
    );
    const content = source(2401);
    const { container } = render(<CodeViewer content={content} language="javascript" fileName="a.js" />);
    const viewer = container.querySelector(".code-viewer")!;
    const text = () => [...container.querySelectorAll(".code-viewer-text .code-viewer-block")];
    expect(text()).toHaveLength(25);
    expect(text().filter((block) => block.querySelector(".hljs-keyword"))).toHaveLength(0);
    expect(viewer.classList.contains("code-viewer-printing")).toBe(false);

    printEvent("beforeprint");
    expect(viewer.classList.contains("code-viewer-printing")).toBe(true);
    expect(text().every((block) => block.querySelector(".hljs-keyword"))).toBe(true);
    expect(text().map((block) => block.textContent).join("")).toBe(content);
    expect(container.querySelector(".code-viewer-gutter")!.textContent).toContain("2401");

    printEvent("afterprint");
    expect(viewer.classList.contains("code-viewer-printing")).toBe(false);
    expect(text().filter((block) => block.querySelector(".hljs-keyword"))).toHaveLength(0);
    expect(text().map((block) => block.textContent).join("")).toBe(content);
  });

  it("print media switched on without the events draws every row too", () => {
    let change: ((event: { matches: boolean }) => void) | null = null;
    vi.stubGlobal("matchMedia", (query: string) => ({ matches: false, media: query, addEventListener: (_: string, fn: typeof change) => (change = fn) }));
    vi.resetModules();
    return import("./printing").then(({ setPrinting, isPrinting: printingNow, usePrinting }) => {
      function Probe() {
        return <span>{usePrinting() ? "printing" : "screen"}</span>;
      }
      const { container } = render(<Probe />);
      expect(container.textContent).toBe("screen");
      act(() => change?.({ matches: true }));
      expect(printingNow()).toBe(true);
      expect(container.textContent).toBe("printing");
      act(() => setPrinting(false));
    });
  });
});

describe("printWhole", () => {
  let print: () => void;
  beforeEach(() => {
    print = vi.fn();
  });

  it.each([
    ["a table at the limit prints", () => <CsvViewer content={csv(PRINT_LIMITS.tableRows)} fileName="a.csv" />, PRINT_LIMITS.tableRows, true],
    ["a table beyond it does not", () => <CsvViewer content={csv(PRINT_LIMITS.tableRows + 1)} fileName="a.csv" />, PRINT_LIMITS.tableRows + 1, false],
    ["a source file beyond it does not", () => <CodeViewer content={source(PRINT_LIMITS.lines + 1)} language="plaintext" fileName="a.txt" />, PRINT_LIMITS.lines + 1, false],
  ])("%s", (_name, view, rows, printed) => {
    render(view());
    const outcome = printWhole(print);
    expect(print).toHaveBeenCalledTimes(printed ? 1 : 0);
    expect(outcome).toEqual(printed ? { printed: true } : { printed: false, rows, limit: expect.any(Number) });
  });

  it("counts only the views still on the page", () => {
    const { unmount } = render(<CsvViewer content={csv(PRINT_LIMITS.tableRows + 1)} fileName="a.csv" />);
    unmount();
    expect(printWhole(print)).toEqual({ printed: true });
  });
});
