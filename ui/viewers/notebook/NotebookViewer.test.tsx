import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, screen } from "@testing-library/react";
import "../../i18n";
import { NotebookViewer } from "./NotebookViewer";

afterEach(() => {
  act(() => void window.dispatchEvent(new Event("afterprint")));
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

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

/** Stands in for the engine's observer: the test says which elements come near the view. */
class FakeObserver {
  static all: FakeObserver[] = [];
  targets = new Set<Element>();
  constructor(private readonly callback: IntersectionObserverCallback) {
    FakeObserver.all.push(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
  static bringNear(target: Element) {
    for (const observer of FakeObserver.all) {
      if (!observer.targets.has(target)) continue;
      const entry = { target, isIntersecting: true } as IntersectionObserverEntry;
      act(() => observer.callback([entry], observer as unknown as IntersectionObserver));
    }
  }
}

// Cells tall enough that the first screen holds only the first few.
const longCells = (count: number, word: string) =>
  Array.from({ length: count }, (_, index) =>
    index % 2 === 0
      ? { cell_type: "markdown", source: `${word} note ${index}\n\n${"line\n".repeat(20)}` }
      : { cell_type: "code", execution_count: index, source: `${word}_${index} = ${index}\n${"x = 1\n".repeat(20)}`, outputs: [{ output_type: "stream", text: `${word} out ${index}\n` }] },
  );

const drawnTexts = (container: HTMLElement) => [...container.querySelectorAll("[data-notebook-cell]:not([data-notebook-pending])")].map((cell) => cell.textContent ?? "");

describe("a long notebook", () => {
  it("draws the first cells at once and a far cell when it comes near the view, not those between", () => {
    vi.useFakeTimers();
    FakeObserver.all = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const { container } = render(<NotebookViewer content={notebook(longCells(200, "alpha"))} fileName="long.ipynb" />);
    const cells = () => [...container.querySelectorAll("[data-notebook-cell]")];
    expect(cells()).toHaveLength(200);
    expect(cells()[0].textContent).toContain("alpha note 0");
    expect(cells()[199].hasAttribute("data-notebook-pending")).toBe(true);
    FakeObserver.bringNear(cells()[199]);
    act(() => void vi.runAllTimers());
    expect(cells()[199].hasAttribute("data-notebook-pending")).toBe(false);
    expect(cells()[199].textContent).toContain("alpha out 199");
    expect(cells()[100].hasAttribute("data-notebook-pending")).toBe(true);
  });

  it("makes an HTML output's frame when it comes near the view, sandboxed, with the stored markup", () => {
    FakeObserver.all = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const html = "<table><tr><td>1</td></tr></table><script>draw()</script>";
    const { container } = render(
      <NotebookViewer content={notebook([{ cell_type: "code", execution_count: 1, source: "df", outputs: [{ output_type: "execute_result", data: { "text/html": html } }] }])} fileName="f.ipynb" />,
    );
    expect(container.querySelector("iframe")).toBeNull();
    FakeObserver.bringNear(container.querySelector("[data-notebook-frame-pending]")!);
    const frame = container.querySelector("iframe")!;
    expect(frame.getAttribute("sandbox")).toBe("allow-scripts");
    expect(frame.getAttribute("srcdoc")).toBe(html);
    expect(frame.title).toBe("Output 0");
  });

  it("draws every cell and frame for the print, and keeps them drawn after it", () => {
    FakeObserver.all = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const cells = longCells(120, "beta");
    cells.push({ cell_type: "code", execution_count: 1, source: "df", outputs: [{ output_type: "display_data", data: { "text/html": "<b>framed</b>" } }] } as never);
    const { container } = render(<NotebookViewer content={notebook(cells)} fileName="p.ipynb" />);
    expect(container.querySelectorAll("[data-notebook-pending]").length).toBeGreaterThan(100);
    act(() => void window.dispatchEvent(new Event("beforeprint")));
    expect(container.querySelector("[data-notebook-pending]")).toBeNull();
    expect(drawnTexts(container)).toHaveLength(121);
    expect(drawnTexts(container)[119]).toContain("beta out 119");
    expect(container.querySelector("iframe")?.getAttribute("srcdoc")).toBe("<b>framed</b>");
    act(() => void window.dispatchEvent(new Event("afterprint")));
    expect(container.querySelector("[data-notebook-pending]")).toBeNull();
  });

  it("draws every cell in turn where the page cannot tell what is near the view", () => {
    vi.useFakeTimers();
    const { container } = render(<NotebookViewer content={notebook(longCells(80, "gamma"))} fileName="g.ipynb" />);
    expect(container.querySelector("[data-notebook-pending]")).not.toBeNull();
    act(() => void vi.runAllTimers());
    expect(container.querySelector("[data-notebook-pending]")).toBeNull();
    expect(drawnTexts(container)[79]).toContain("gamma out 79");
  });

  it("never shows a cell of a notebook replaced while it is drawn", () => {
    vi.useFakeTimers();
    const { container, rerender } = render(<NotebookViewer content={notebook(longCells(80, "old"))} fileName="r.ipynb" />);
    act(() => void vi.advanceTimersByTime(0));
    rerender(<NotebookViewer content={notebook(longCells(60, "new"))} fileName="r.ipynb" />);
    const seen: string[] = [];
    const record = () => seen.push(...drawnTexts(container));
    record();
    // A slice at a time: a timer set while the clock runs is due a millisecond later.
    for (let turn = 0; turn < 200 && container.querySelector("[data-notebook-pending]"); turn += 1) {
      act(() => void vi.advanceTimersByTime(1));
      record();
    }
    expect(container.querySelector("[data-notebook-pending]")).toBeNull();
    expect(container.querySelectorAll("[data-notebook-cell]")).toHaveLength(60);
    expect(seen.filter((text) => text.includes("old"))).toEqual([]);
    expect(drawnTexts(container)[59]).toContain("new out 59");
  });
});
