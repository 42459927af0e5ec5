import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { setPrinting } from "../../lib/printing";
import "../../i18n";
import { LogViewer } from "./LogViewer";
import { detectLogLevel, filterLogLines, lineNumberColumnWidth, parseLogLines } from "./logLines";

afterEach(cleanup);

describe("level of a line", () => {
  it.each([
    ["2024-01-01 [ERROR] failed", "error"],
    ["FATAL: out of memory", "error"],
    ["critical path", "error"],
    ["CRIT disk", "error"],
    ["WARNING: disk", "warn"],
    ["warn low space", "warn"],
    ["[Info] started", "info"],
    ["DEBUG x=1", "debug"],
    ["trace enter", "trace"],
    ["Verbose output", "trace"],
    ["no errors found", "unknown"],
    ["error_code=5", "unknown"],
    ["xinfo", "unknown"],
    ["CRITIC only", "unknown"],
    ["INFO retrying after ERROR", "info"],
    ["", "unknown"],
    ["ünfo ÄERRORÄ", "error"],
  ])("%j is %s", (line, level) => {
    expect(detectLogLevel(line)).toBe(level);
  });
});

describe("lines and filtering", () => {
  it("numbers every piece of the text, keeping carriage returns and the empty last line", () => {
    const lines = parseLogLines("a ERROR\r\nb\n");
    expect(lines).toEqual([
      { lineNumber: 1, text: "a ERROR\r", level: "error" },
      { lineNumber: 2, text: "b", level: "unknown" },
      { lineNumber: 3, text: "", level: "unknown" },
    ]);
    expect(parseLogLines("")).toEqual([{ lineNumber: 1, text: "", level: "unknown" }]);
  });

  it("keeps file line numbers under a filter and drops lines without a level", () => {
    const lines = parseLogLines("WARN a\nplain\nERROR b\nwarning c");
    expect(filterLogLines(lines, "warn").map((line) => line.lineNumber)).toEqual([1, 4]);
    expect(filterLogLines(lines, "all")).toHaveLength(4);
    expect(filterLogLines(lines, "debug")).toEqual([]);
  });

  it.each([
    [9, "2.1em"],
    [999, "3.3em"],
    [1000, "3.9em"],
  ])("a file of %i lines has a number column of %s", (count, width) => {
    expect(lineNumberColumnWidth(count)).toBe(width);
  });
});

describe("LogViewer", () => {
  it("filters by level, counts the lines shown and keeps the number column width", () => {
    const text = Array.from({ length: 12 }, (_, i) => (i % 3 === 0 ? `ERROR ${i}` : `line ${i}`)).join("\n");
    const { container, getByRole } = render(<LogViewer content={text} fileName="app.log" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("LOG");
    expect(container.querySelectorAll(".log-line")).toHaveLength(12);
    expect(container.querySelector(".log-count")?.textContent).toBe("12 lines");
    fireEvent.change(getByRole("combobox"), { target: { value: "error" } });
    const rows = [...container.querySelectorAll(".log-line")];
    expect(rows.map((row) => row.firstElementChild?.textContent)).toEqual(["1", "4", "7", "10"]);
    expect(container.querySelector(".log-count")?.textContent).toBe("4 lines");
    expect((rows[0].firstElementChild as HTMLElement).style.width).toBe("2.7em");
    expect((rows[0].lastElementChild as HTMLElement).style.color).toBe("rgb(220, 38, 38)");
  });

  it("draws the lines near the view of a long log, and every line while printing", () => {
    const log = Array.from({ length: 3_000 }, (_, at) => `2024-01-01 12:00:00 ${at % 7 === 0 ? "ERROR" : "INFO"} request ${at + 1}`).join("\n");
    const { container } = render(<LogViewer content={log} fileName="server.log" />);
    expect(container.querySelector(".log-count")?.textContent).toMatch(/3,?000/);
    const drawn = container.querySelectorAll(".log-line").length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(300);
    act(() => setPrinting(true));
    try {
      expect(container.querySelectorAll(".log-line")).toHaveLength(3_000);
    } finally {
      act(() => setPrinting(false));
    }
  });

  it("scrolls to the end when auto-scroll is switched on and when the text grows", () => {
    const { container, getByRole, rerender } = render(<LogViewer content={"a\nb"} fileName="app.log" />);
    const area = container.querySelector<HTMLElement>(".log-lines")!;
    let height = 500;
    Object.defineProperty(area, "scrollHeight", { configurable: true, get: () => height });
    fireEvent.click(getByRole("button", { name: /Auto-scroll/ }));
    expect(area.scrollTop).toBe(500);
    height = 900;
    rerender(<LogViewer content={"a\nb\nc"} fileName="app.log" />);
    expect(area.scrollTop).toBe(900);
    fireEvent.click(getByRole("button", { name: /Auto-scroll/ }));
    area.scrollTop = 10;
    height = 1200;
    rerender(<LogViewer content={"a\nb\nc\nd"} fileName="app.log" />);
    expect(area.scrollTop).toBe(10);
  });
});
