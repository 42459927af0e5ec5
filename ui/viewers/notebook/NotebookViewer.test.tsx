import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import "../../i18n";
import { NotebookViewer } from "./NotebookViewer";

afterEach(cleanup);

const notebook = (cells: unknown[], metadata: unknown = {}) => JSON.stringify({ metadata, cells, nbformat: 4 });

describe("NotebookViewer", () => {
  it("heads the notebook with its kernel and cell count, defaulting to python", () => {
    render(<NotebookViewer content={notebook([{ cell_type: "markdown", source: "# Title" }, { cell_type: "raw", source: "x" }], undefined)} fileName="a.ipynb" />);
    expect(screen.getByTestId("notebook-summary").textContent).toBe("python · 2 cells");
    expect(screen.getByText("a.ipynb")).toBeTruthy();
    expect(screen.getByText("NOTEBOOK")).toBeTruthy();
  });

  it("draws each kind of cell with its strip", () => {
    const { container } = render(
      <NotebookViewer
        content={notebook(
          [
            { cell_type: "markdown", source: ["# Heading\n", "some *text*"] },
            { cell_type: "code", execution_count: 5, source: "print('hi')", outputs: [{ output_type: "stream", text: "hi\n" }] },
            { cell_type: "code", execution_count: null, source: "x = 1", outputs: [] },
            { cell_type: "mystery", source: "a very long raw line" },
          ],
          { kernelspec: { display_name: "Python 3" } },
        )}
        fileName="b.ipynb"
      />,
    );
    const cells = [...container.querySelectorAll("[data-notebook-cell]")];
    expect(cells.map((cell) => cell.firstElementChild!.textContent)).toEqual(["Markdown", "[In 5]Code", "[In]Code", "Raw"]);
    expect(cells[0].querySelector(".themed-content h1")?.textContent).toBe("Heading");
    expect(cells[1].querySelector(".hljs")).not.toBeNull();
    expect(cells[1].textContent).toContain("hi");
    expect(cells[2].querySelector(".border-t")).toBeNull();
    expect(cells[3].querySelector("pre")!.className).toContain("whitespace-pre-wrap");
    expect(screen.getByTestId("notebook-summary").textContent).toBe("Python 3 · 4 cells");
  });

  it("shows errors in red and HTML as stored in a frame whose scripts run in an origin of their own", () => {
    const { container } = render(
      <NotebookViewer
        content={notebook([
          {
            cell_type: "code",
            execution_count: 1,
            source: "f()",
            outputs: [
              { output_type: "error", ename: "E", evalue: "v", traceback: ["\u001b[31mBoom\u001b[0m"] },
              { output_type: "display_data", data: { "text/html": ["<style>td { color: red; }</style>\n", "<p>table</p><script>draw()</script>"] } },
            ],
          },
        ])}
        fileName="c.ipynb"
      />,
    );
    const error = screen.getByText("Boom");
    expect(error.style.color).toBe("rgb(220, 38, 38)");
    const frame = container.querySelector("iframe")!;
    expect(frame.getAttribute("sandbox")).toBe("allow-scripts");
    expect(frame.title).toBe("Output 1");
    expect(frame.getAttribute("srcdoc")).toBe("<style>td { color: red; }</style>\n<p>table</p><script>draw()</script>");
  });

  it("shows the parse failure with the parser's message", () => {
    render(<NotebookViewer content="{not json" fileName="d.ipynb" />);
    expect(screen.getByText("Failed to parse notebook")).toBeTruthy();
    expect(screen.getByText(/JSON/)).toBeTruthy();
  });
});
