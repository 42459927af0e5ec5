import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import "../../i18n";
import { CsvViewer, TsvViewer } from "./CsvViewer";

afterEach(cleanup);

const bodyRows = () =>
  [...document.querySelectorAll<HTMLTableRowElement>("tr.csv-row")].map((row) => [...row.cells].map((cell) => cell.textContent));
const heads = () => [...document.querySelectorAll<HTMLElement>("th.csv-head")];
const count = () => document.querySelector(".viewer-bar .csv-count")?.textContent;
const filterInput = () => screen.getByPlaceholderText("Filter...") as HTMLInputElement;

describe("CsvViewer", () => {
  it("shows the header row, numbered data rows and the count", () => {
    render(<CsvViewer content={"name,qty,\nAda,3\nBob,10,x,hidden\n"} fileName="a.csv" />);
    expect(document.querySelector(".viewer-bar")?.textContent).toMatch(/^CSV-a\.csv/);
    expect(heads().map((head) => head.firstChild?.textContent)).toEqual(["name", "qty", "Col 3"]);
    expect(bodyRows()).toEqual([
      ["1", "Ada", "3", ""],
      ["2", "Bob", "10", "x"],
    ]);
    expect(count()).toBe("2 rows × 3 columns");
  });

  it.each([
    ["spaces only", "   "],
    ["delimiters only", ",,"],
    ["nothing", ""],
  ])("shows the empty-file view for %s", (_name, content) => {
    const onToolbarControls = vi.fn();
    render(<CsvViewer content={content} fileName="a.csv" previewOnly onChange={() => {}} onToolbarControls={onToolbarControls} />);
    expect(document.body.textContent).toBe("Empty file");
    expect(onToolbarControls.mock.calls.every(([controls]) => controls === null)).toBe(true);
  });

  it("labels tab-separated files TSV and reads tabs", () => {
    render(<TsvViewer content={"a\tb\n1\t2"} fileName="a.tsv" />);
    expect(document.querySelector(".viewer-bar")?.textContent).toMatch(/^TSV/);
    expect(bodyRows()).toEqual([["1", "1", "2"]]);
  });

  it("sorts by a header click through ascending, descending and file order", () => {
    render(<CsvViewer content={"n,w\n10,b\n9,a\n100,c"} fileName="a.csv" />);
    const column = () => bodyRows().map((row) => row[1]);
    expect(heads()[0].title).toBe("Sort by n");
    fireEvent.click(heads()[0]);
    expect(column()).toEqual(["9", "10", "100"]);
    expect(heads()[0].textContent).toContain("↑");
    fireEvent.click(heads()[0]);
    expect(column()).toEqual(["100", "10", "9"]);
    fireEvent.click(heads()[0]);
    expect(column()).toEqual(["10", "9", "100"]);
    expect(heads()[0].textContent).toContain("↕");
    // Numbers follow the displayed order.
    expect(bodyRows().map((row) => row[0])).toEqual(["1", "2", "3"]);
  });

  it("filters in all columns or one, ignoring case, and clears", () => {
    render(<CsvViewer content={"a,b\nApple,x\npear,apple\nfig,y"} fileName="a.csv" />);
    fireEvent.change(filterInput(), { target: { value: "APPLE" } });
    expect(bodyRows().map((row) => row[1])).toEqual(["Apple", "pear"]);
    expect(count()).toBe("2 of 3 rows");
    fireEvent.change(screen.getByLabelText("All columns"), { target: { value: "0" } });
    expect(bodyRows().map((row) => row[1])).toEqual(["Apple"]);
    fireEvent.change(filterInput(), { target: { value: "zzz" } });
    expect(screen.getByText("No results match the filter")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Clear filter"));
    expect(bodyRows()).toHaveLength(3);
    expect(screen.queryByTitle("Clear filter")).toBeNull();
  });

  it("keeps its filter and sort when the text changes", () => {
    const { rerender } = render(<CsvViewer content={"a\nb\nc"} fileName="a.csv" />);
    fireEvent.click(heads()[0]);
    fireEvent.click(heads()[0]);
    fireEvent.change(filterInput(), { target: { value: "c" } });
    rerender(<CsvViewer content={"a\nb\nc\ncc"} fileName="a.csv" />);
    expect(bodyRows().map((row) => row[1])).toEqual(["cc", "c"]);
  });

  it("draws only the rows near the visible part of a long table", () => {
    const lines = ["id,name", ...Array.from({ length: 20000 }, (_, index) => `${index},row ${index}`)];
    render(<CsvViewer content={lines.join("\n")} fileName="big.csv" />);
    expect(count()).toBe("20000 rows × 2 columns");
    const drawn = bodyRows().length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(300);
  });
});

describe("CsvViewer editing", () => {
  function editable(content: string) {
    const onChange = vi.fn();
    render(<CsvViewer content={content} fileName="a.csv" previewOnly onChange={onChange} />);
    return onChange;
  }
  const commit = (label: string, text: string) => {
    const field = screen.getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field, { target: { value: text } });
    fireEvent.blur(field);
  };

  it("writes a cell edit of a CRLF file in place, line ends and final break kept", () => {
    const onChange = editable('a,b\r\n1,"x, y"\r\n');
    commit("row 1 column 1", "2");
    expect(onChange).toHaveBeenCalledWith('a,b\r\n2,"x, y"\r\n');
  });

  it.each([
    ["a header cell", "header 2", "c", "a,c\n1,2\n"],
    ["a quote in a cell", "row 1 column 2", 'say "hi"', 'a,b\n1,"say ""hi"""\n'],
  ])("writes %s", (_name, label, text, expected) => {
    const onChange = editable("a,b\n1,2\n");
    commit(label, text);
    expect(onChange).toHaveBeenCalledWith(expected);
  });

  it("adds and deletes columns and rows", () => {
    const onChange = editable("a,b,c\n1,2,3\n4,5,6");
    fireEvent.mouseDown(screen.getByTitle("Add column"));
    expect(onChange).toHaveBeenLastCalledWith("a,b,c,Col 4\n1,2,3,\n4,5,6,");
    fireEvent.mouseDown(screen.getByTitle("Add row"));
    expect(onChange).toHaveBeenLastCalledWith("a,b,c\n1,2,3\n4,5,6\n,,\n");
    fireEvent.click(screen.getAllByTitle("Delete column")[1]);
    expect(onChange).toHaveBeenLastCalledWith("a,c\n1,3\n4,6");
    fireEvent.click(screen.getAllByTitle("Delete row")[0]);
    expect(onChange).toHaveBeenLastCalledWith("a,b,c\n4,5,6");
  });

  it("does not sort while editing and keeps a byte-order mark", () => {
    const onChange = vi.fn();
    render(<CsvViewer content={"\uFEFFn\n2\n1"} fileName="a.csv" previewOnly onChange={onChange} />);
    expect(heads()[0].title).toBe("");
    fireEvent.click(heads()[0]);
    const values = [...document.querySelectorAll<HTMLInputElement>("tr.csv-row input")].map((input) => input.value);
    expect(values).toEqual(["2", "1"]);
    commit("row 1 column 1", "3");
    expect(onChange).toHaveBeenCalledWith("\uFEFFn\n3\n1");
  });

  it("edits the row by its position in the file while a filter is applied", () => {
    const onChange = vi.fn();
    let controls: ReactNode | null = null;
    render(
      <CsvViewer
        content={"k\napple\npear\nplum"}
        fileName="a.csv"
        previewOnly
        onChange={onChange}
        onToolbarControls={(next) => {
          controls = next;
        }}
      />,
    );
    const toolbar = render(<>{controls}</>);
    expect(toolbar.container.textContent).toContain("3r × 1c");
    fireEvent.change(toolbar.getByPlaceholderText("Filter..."), { target: { value: "p" } });
    toolbar.rerender(<>{controls}</>);
    expect(toolbar.container.textContent).toContain("3 of 3 rows");
    fireEvent.change(toolbar.getByPlaceholderText("Filter..."), { target: { value: "plu" } });
    toolbar.rerender(<>{controls}</>);
    expect(toolbar.container.textContent).toContain("1 of 3 rows");
    commit("row 3 column 1", "plums");
    expect(onChange).toHaveBeenCalledWith("k\napple\npear\nplums");
    expect(document.querySelector("tr.csv-row td")?.textContent).toContain("1");
  });

  it("hands nothing to the toolbar once unmounted", () => {
    const onToolbarControls = vi.fn();
    const view = render(<CsvViewer content={"a\n1"} fileName="a.csv" previewOnly onChange={() => {}} onToolbarControls={onToolbarControls} />);
    expect(onToolbarControls).toHaveBeenCalled();
    view.unmount();
    expect(onToolbarControls).toHaveBeenLastCalledWith(null);
  });
});
