import { Component } from "react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../../i18n";
import { NotebookViewer, notebookClip } from "./NotebookViewer";
import type { CellModel } from "./NotebookModel";
import { notebookReplies } from "./notebookStore";
import type { NotebookReply, NotebookRequest } from "./notebookStore";
import { WORKER_TEXT } from "./useNotebook";
import { markdownSource } from "../markdown/pipeline";
import { runRequest } from "../markdown/renderJob";
import type { RenderReply, RenderRequest } from "../markdown/renderJob";
import { setWorkerFactory } from "../markdown/renderService";
import { FakeObserver } from "../../lib/testing/intersection";

afterEach(() => {
  act(() => void window.dispatchEvent(new Event("afterprint")));
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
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
    expect(cells.map((cell) => cell.querySelector("[data-notebook-strip]")!.textContent)).toEqual(["Markdown", "[In 5]Code", "[In]Code", "Raw"]);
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

/** The test says which elements come near the view. */
function bringNear(target: Element): void {
  for (const observer of FakeObserver.made) act(() => observer.report([target], true));
}

// Cells tall enough that the first screen holds only the first few.
const longCells = (count: number, word: string) =>
  Array.from({ length: count }, (_, index) =>
    index % 2 === 0
      ? { cell_type: "markdown", source: `${word} note ${index}\n\n${"line\n".repeat(20)}` }
      : { cell_type: "code", execution_count: index, source: `${word}_${index} = ${index}\n${"x = 1\n".repeat(20)}`, outputs: [{ output_type: "stream", text: `${word} out ${index}\n` }] },
  );

const drawnTexts = (container: HTMLElement) => [...container.querySelectorAll("[data-notebook-cell]:not([data-notebook-pending])")].map((cell) => cell.textContent ?? "");

/** The drawn cell of a group, by its place in the group; null when it is not drawn. */
const drawnCell = (container: HTMLElement, group: number, box: number) => {
  const cell = container.querySelectorAll("[data-notebook-group]")[group]?.children[box];
  return cell && cell.hasAttribute("data-notebook-cell") && !cell.hasAttribute("data-notebook-pending") ? cell : null;
};
const lastGroup = (container: HTMLElement) => [...container.querySelectorAll("[data-notebook-group]")].at(-1)!;

describe("a long notebook", () => {
  it("draws the first cells at once and a far cell when it comes near the view, not those between", () => {
    vi.useFakeTimers();
    FakeObserver.made = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const { container } = render(<NotebookViewer content={notebook(longCells(200, "alpha"))} fileName="long.ipynb" />);
    expect(drawnTexts(container)[0]).toContain("alpha note 0");
    // 200 cells in groups of 15: far groups are one box each until they come near.
    const groups = container.querySelectorAll("[data-notebook-group]");
    expect(groups).toHaveLength(14);
    expect(lastGroup(container).children).toHaveLength(1);
    expect(container.querySelectorAll("[data-notebook-cell]").length).toBeLessThan(40);
    bringNear(lastGroup(container).firstElementChild!);
    act(() => void vi.runAllTimers());
    expect(lastGroup(container).children).toHaveLength(5);
    expect(drawnCell(container, 13, 4)).toBeNull();
    bringNear(lastGroup(container).children[4]);
    act(() => void vi.runAllTimers());
    expect(drawnCell(container, 13, 4)?.textContent).toContain("alpha out 199");
    expect(drawnCell(container, 13, 3)).toBeNull();
    expect(groups[6].children).toHaveLength(1);
  });

  it("keeps the estimated height of the cells in a group's box, gaps included", () => {
    FakeObserver.made = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const { container } = render(<NotebookViewer content={notebook(longCells(200, "delta"))} fileName="long.ipynb" />);
    const spacers = () => [...lastGroup(container).children].map((box) => (box as HTMLElement).style.height);
    const [whole] = spacers();
    bringNear(lastGroup(container).firstElementChild!);
    return vi.waitFor(() => {
      const heights = spacers();
      expect(heights).toHaveLength(5);
      const sum = heights.reduce((total, height) => total + Number.parseFloat(height), 0);
      expect(whole).toBe(`calc(${sum}px + 2rem)`);
    });
  });

  it("draws the cell a link's heading or id is in before going to it", () => {
    FakeObserver.made = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const scrolled: string[] = [];
    const original = Element.prototype.scrollIntoView;
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this.id || `name=${this.getAttribute("name")}`);
    };
    try {
      const cells = [
        { cell_type: "markdown", source: "[to the end](#the-last-word-1) and [to an id](#own-id) and [to an anchor](#setup)" },
        ...longCells(200, "far"),
        { cell_type: "markdown", source: "## The last word\n\n## The *last* `word`\n\nfinal text" },
        { cell_type: "markdown", source: "### Named {#own-id}\n\nnamed text" },
        { cell_type: "markdown", source: '<a name="setup"></a>\n\n### Set-up\n\nanchored text' },
      ];
      const { container } = render(<NotebookViewer content={notebook(cells)} fileName="links.ipynb" />);
      expect(container.textContent).not.toContain("final text");
      fireEvent.click(screen.getByText("to the end"));
      expect(scrolled).toEqual(["the-last-word-1"]);
      expect(container.textContent).toContain("final text");
      fireEvent.click(screen.getByText("to an id"));
      expect(scrolled).toEqual(["the-last-word-1", "own-id"]);
      expect(container.textContent).toContain("named text");
      fireEvent.click(screen.getByText("to an anchor"));
      expect(scrolled).toEqual(["the-last-word-1", "own-id", "name=setup"]);
      expect(container.textContent).toContain("anchored text");
      // Cells far from the view and not linked to stay undrawn.
      expect(drawnTexts(container).length).toBeLessThan(30);
    } finally {
      Element.prototype.scrollIntoView = original;
    }
  });

  it("makes an HTML output's frame when it comes near the view, sandboxed, with the stored markup", () => {
    FakeObserver.made = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const html = "<table><tr><td>1</td></tr></table><script>draw()</script>";
    const { container } = render(
      <NotebookViewer content={notebook([{ cell_type: "code", execution_count: 1, source: "df", outputs: [{ output_type: "execute_result", data: { "text/html": html } }] }])} fileName="f.ipynb" />,
    );
    expect(container.querySelector("iframe")).toBeNull();
    bringNear(container.querySelector("[data-notebook-frame-pending]")!);
    const frame = container.querySelector("iframe")!;
    expect(frame.getAttribute("sandbox")).toBe("allow-scripts");
    expect(frame.getAttribute("srcdoc")).toBe(html);
    expect(frame.title).toBe("Output 0");
  });

  it("draws every cell and frame for the print, and keeps them drawn after it", () => {
    FakeObserver.made = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const cells = longCells(120, "beta");
    cells.push({ cell_type: "code", execution_count: 1, source: "df", outputs: [{ output_type: "display_data", data: { "text/html": "<b>framed</b>" } }] } as never);
    const { container } = render(<NotebookViewer content={notebook(cells)} fileName="p.ipynb" />);
    expect(drawnTexts(container).length).toBeLessThan(20);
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

/**
 * Stands in for the notebook worker: does the worker's work in this thread, but hands each reply
 * over only when the test says, copied as a message is. A worker that was ended hands nothing.
 */
class ThreadWorker {
  static made: ThreadWorker[] = [];
  onmessage: ((event: MessageEvent<NotebookReply>) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  requests: NotebookRequest[] = [];
  replies: NotebookReply[] = [];
  ended = false;
  constructor() {
    ThreadWorker.made.push(this);
  }
  postMessage(request: NotebookRequest) {
    this.requests.push(request);
    if (request.last) notebookReplies(this.requests.map((part) => part.part).join(""), (reply, transfer) => this.replies.push(structuredClone(reply, { transfer })));
  }
  terminate() {
    this.ended = true;
  }
  /** Hands over this many replies (all by default); `inFlight` even after the worker was ended. */
  deliver(count = Infinity, inFlight = false) {
    act(() => {
      for (let given = 0; given < count && this.replies.length > 0 && (!this.ended || inFlight); given += 1) {
        this.onmessage?.({ data: this.replies.shift()! } as MessageEvent<NotebookReply>);
      }
    });
  }
  fail() {
    act(() => this.onerror?.({ preventDefault() {} } as Event));
  }
}

vi.mock("./notebookWorker", () => ({ startNotebookWorker: () => new ThreadWorker() }));
// Counted, to tell a cell rendered again on the page from one that took its render.
vi.mock("../markdown/renderJob", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../markdown/renderJob")>();
  return { ...actual, runRequest: vi.fn(actual.runRequest) };
});

// Long enough to be read in the worker.
const large = (word: string, count = 300) => {
  const content = JSON.stringify({
    metadata: { kernelspec: { display_name: "Python 3" } },
    cells: longCells(count, word).map((cell) => ({ ...cell, metadata: { padding: "p".repeat(1500) } })),
  });
  expect(content.length).toBeGreaterThan(WORKER_TEXT);
  return content;
};

/** The worker made last, once the page has posted it the whole text. */
async function postedWorker(made: number): Promise<ThreadWorker> {
  await vi.waitFor(() => expect(ThreadWorker.made[made - 1]?.requests.at(-1)?.last).toBe(true));
  return ThreadWorker.made[made - 1];
}

class Catch extends Component<{ children: ReactNode }, { message: string | null }> {
  state = { message: null };
  static getDerivedStateFromError(error: Error) {
    return { message: error.message };
  }
  render() {
    return this.state.message !== null ? <p data-testid="caught">{this.state.message}</p> : this.props.children;
  }
}

describe("a large notebook read in the worker", () => {
  beforeEach(() => {
    ThreadWorker.made = [];
    FakeObserver.made = [];
    vi.stubGlobal("Worker", ThreadWorker);
    vi.stubGlobal("IntersectionObserver", FakeObserver);
  });

  it("gets the whole text in parts and draws the leading cells once the head comes, a far cell once its part does", async () => {
    const content = large("alpha");
    const { container } = render(<NotebookViewer content={content} fileName="big.ipynb" />);
    const worker = await postedWorker(1);
    expect(worker.requests.length).toBeGreaterThan(1);
    expect(worker.requests.map((request) => request.part).join("")).toBe(content);
    expect(screen.queryByTestId("notebook-summary")).toBeNull();
    expect(container.querySelector("[data-notebook-cell]")).toBeNull();

    worker.deliver(1);
    expect(screen.getByTestId("notebook-summary").textContent).toBe("Python 3 · 300 cells");
    await vi.waitFor(() => expect(drawnTexts(container)[0]).toContain("alpha note 0"));
    // The last cell comes near before its part has come: it is drawn once the part is there.
    bringNear(lastGroup(container).firstElementChild!);
    await vi.waitFor(() => expect(lastGroup(container).children.length).toBeGreaterThan(1));
    bringNear(lastGroup(container).lastElementChild!);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(lastGroup(container).lastElementChild!.hasAttribute("data-notebook-pending")).toBe(true);
    expect(worker.ended).toBe(false);
    worker.deliver();
    await vi.waitFor(() => expect(lastGroup(container).lastElementChild!.textContent).toContain("alpha out 299"));
    expect(worker.ended).toBe(true);
    expect(drawnTexts(container).length).toBeLessThan(30);
  });

  it("never shows a cell of a notebook replaced while its worker reads it, and ends that worker", async () => {
    const { container, rerender } = render(<NotebookViewer content={large("old")} fileName="r.ipynb" />);
    const old = await postedWorker(1);
    old.deliver(1);
    rerender(<NotebookViewer content={large("new", 200)} fileName="r.ipynb" />);
    expect(old.ended).toBe(true);
    expect(screen.queryByTestId("notebook-summary")).toBeNull();
    // A reply already on its way when the worker was ended.
    old.deliver(Infinity, true);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(drawnTexts(container)).toEqual([]);
    const next = await postedWorker(2);
    next.deliver();
    await vi.waitFor(() => expect(drawnTexts(container)[0]).toContain("new note 0"));
    expect(screen.getByTestId("notebook-summary").textContent).toBe("Python 3 · 200 cells");
    expect(container.textContent).not.toContain("old");
  });

  it("ends the worker when the view closes", async () => {
    const { unmount } = render(<NotebookViewer content={large("gone")} fileName="c.ipynb" />);
    const worker = await postedWorker(1);
    worker.deliver(1);
    unmount();
    expect(worker.ended).toBe(true);
  });

  it("renders a Markdown cell once before drawing it, though its box came near while it waited", async () => {
    setWorkerFactory(() => Promise.resolve(new MarkdownThread() as unknown as Worker));
    try {
      const { container } = render(<NotebookViewer content={large("once")} fileName="o.ipynb" />);
      const worker = await postedWorker(1);
      worker.deliver(1);
      for (const box of [...container.querySelectorAll("[data-notebook-pending]")]) bringNear(box);
      await vi.waitFor(() => expect(drawnTexts(container).filter((text) => text.includes("once note")).length).toBeGreaterThan(1));
      await new Promise((resolve) => setTimeout(resolve, 20));
      const notes = drawnTexts(container).flatMap((text) => /once note (\d+)/.exec(text)?.[1] ?? []);
      const renders = notes.map((index) => {
        const source = markdownSource(`once note ${index}\n\n${"line\n".repeat(20)}`);
        return vi.mocked(runRequest).mock.calls.filter(([request]) => request.source === source).length;
      });
      expect(renders).toEqual(notes.map(() => 1));
    } finally {
      setWorkerFactory(null);
    }
  });

  it("prints every cell while the worker still reads, read on the page at once", async () => {
    const { container } = render(<NotebookViewer content={large("print")} fileName="p.ipynb" />);
    const worker = await postedWorker(1);
    act(() => void window.dispatchEvent(new Event("beforeprint")));
    expect(container.querySelector("[data-notebook-pending]")).toBeNull();
    expect(drawnTexts(container)).toHaveLength(300);
    expect(drawnTexts(container)[299]).toContain("print out 299");
    worker.deliver();
    expect(drawnTexts(container)).toHaveLength(300);
  });

  it("shows the parse failure, and a notebook without cells reaches the error panel with its message", async () => {
    const broken = large("x").replace('"cells":[', '"rows":[');
    const { rerender } = render(<NotebookViewer content={`${large("x")},`} fileName="d.ipynb" />);
    (await postedWorker(1)).deliver();
    expect(screen.getByText("Failed to parse notebook")).toBeTruthy();
    expect(screen.getByText(/JSON/)).toBeTruthy();
    vi.spyOn(console, "error").mockImplementation(() => {});
    rerender(
      <Catch>
        <NotebookViewer content={broken} fileName="d.ipynb" />
      </Catch>,
    );
    (await postedWorker(2)).deliver();
    expect(screen.getByTestId("caught").textContent).toBe("The notebook has no list of cells");
  });

  it("reads the notebook on the page when the worker fails", async () => {
    const { container } = render(<NotebookViewer content={large("fallback")} fileName="w.ipynb" />);
    const worker = await postedWorker(1);
    worker.fail();
    expect(worker.ended).toBe(true);
    await vi.waitFor(() => expect(drawnTexts(container)[0]).toContain("fallback note 0"));
    expect(screen.getByTestId("notebook-summary").textContent).toBe("Python 3 · 300 cells");
  });
});

/**
 * Stands in for the Markdown worker: renders each request in this thread, copied as a message
 * is, and hands the replies over a turn later, or only when the test says (`hold`).
 */
class MarkdownThread {
  static made: MarkdownThread[] = [];
  static hold = false;
  onmessage: ((event: MessageEvent<RenderReply>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  sources: string[] = [];
  private replies: RenderReply[] = [];
  ended = false;
  constructor() {
    MarkdownThread.made.push(this);
  }
  postMessage(request: RenderRequest) {
    this.sources.push(request.source);
    runRequest(request, (reply) => this.replies.push(structuredClone(reply)));
    if (!MarkdownThread.hold) setTimeout(() => this.answer(), 0);
  }
  terminate() {
    this.ended = true;
  }
  answer() {
    act(() => {
      while (!this.ended && this.replies.length > 0) this.onmessage?.({ data: this.replies.shift()! } as MessageEvent<RenderReply>);
    });
  }
}

const markdownThread = () => MarkdownThread.made.at(-1)!;

/** Once the first cells are drawn and the drawing has rested, the worker starts and renders once. */
async function workerStarted() {
  await vi.waitFor(() => expect(markdownThread().sources.length).toBeGreaterThan(0), { timeout: 5000 });
  await new Promise((resolve) => setTimeout(resolve, 20));
}

// The cells the output of both paths must agree on, each a Markdown cell between code cells.
const SPECIAL_CELLS: [string, string][] = [
  ["math", "Inline $\\mu_1 = \\frac{1}{N}\\sum_i x_i$ and displayed:\n\n$$\n\\int_0^1 x^2\\,dx\n$$\n"],
  ["headings", "# Results\n\n## Results\n\n### With an id {#own-id}\n\ntext"],
  ["links", "See [the results](#results), [another notebook](other.ipynb#top), <https://example.org> and [a reference][ref].\n\n[ref]: https://example.org/ref \"Title\"\n"],
  ["raw HTML", '<div class="note" id="root">raw <b>HTML</b></div>\n\n<details><summary>More</summary>\n\nhidden *text*\n\n</details>\n'],
  ["an attachment", "![plot](attachment:plot.png)\n\nCaption with `code`"],
  ["a long text", `# Long\n\n${Array.from({ length: 90 }, (_, n) => `Paragraph ${n} with *emphasis* and \`code\`.`).join("\n\n")}\n`],
];

/** Many cells (enough for their Markdown to be rendered in the worker): the special ones at the start, again far down, and between them. */
function mixedNotebook(word: string): string {
  const cells: unknown[] = [];
  const specials = () => SPECIAL_CELLS.forEach(([, source]) => cells.push({ cell_type: "markdown", source: `${source}\n\n${word}` }));
  specials();
  cells.push(...longCells(50, `${word}a`));
  specials();
  cells.push(...longCells(50, `${word}b`));
  specials();
  return notebook(cells);
}

/** Every Markdown cell's rendered markup, in order. */
const markdownCells = (container: HTMLElement) =>
  [...container.querySelectorAll("[data-notebook-cell]:not([data-notebook-pending]) .markdown-preview")].map((cell) => cell.innerHTML);

const settledCells = (container: HTMLElement) => container.querySelector("[data-notebook-pending], .markdown-preview[aria-busy]") === null;

/** Brings every box still waiting near the view, until none is left. */
async function drawAll(container: HTMLElement) {
  await vi.waitFor(
    () => {
      for (const observer of FakeObserver.made) for (const target of [...observer.targets]) bringNear(target);
      expect(settledCells(container)).toBe(true);
    },
    { timeout: 20000, interval: 20 },
  );
}

describe("a notebook's Markdown cells rendered in the worker", () => {
  beforeEach(() => {
    MarkdownThread.made = [];
    MarkdownThread.hold = false;
    FakeObserver.made = [];
    vi.stubGlobal("IntersectionObserver", FakeObserver);
  });
  afterEach(() => {
    MarkdownThread.hold = false;
    for (const thread of MarkdownThread.made) thread.answer();
    setWorkerFactory(null);
  });
  const useMarkdownThread = () => setWorkerFactory(() => Promise.resolve(new MarkdownThread() as unknown as Worker));

  it("come out the same as rendered on the page, for every kind of cell", async () => {
    const content = mixedNotebook("same");
    const page = render(<NotebookViewer content={content} fileName="page.ipynb" />);
    await drawAll(page.container);
    const expected = markdownCells(page.container);
    page.unmount();
    expect(expected).toHaveLength(SPECIAL_CELLS.length * 3 + 50);

    FakeObserver.made = [];
    useMarkdownThread();
    const { container } = render(<NotebookViewer content={content} fileName="worker.ipynb" />);
    // The first cells are drawn on the page while the worker starts; the last ones come from it.
    await workerStarted();
    bringNear(lastGroup(container).firstElementChild!);
    await drawAll(container);
    expect(markdownCells(container)).toEqual(expected);
    const asked = markdownThread().sources;
    for (const [name, source] of SPECIAL_CELLS) expect(asked, name).toContain(markdownSource(`${source}\n\nsame`));
    expect(container.querySelector(".markdown-preview img")?.getAttribute("alt")).toBe("plot");
  });

  it("end the renders still to come when the notebook is replaced or its view closes", async () => {
    useMarkdownThread();
    const { container, rerender, unmount } = render(<NotebookViewer content={mixedNotebook("old")} fileName="r.ipynb" />);
    await workerStarted();
    MarkdownThread.hold = true;
    const asked = () => markdownThread().sources;
    // Every cell of the last group wants its Markdown: one render is in the worker, the others wait.
    bringNear(lastGroup(container).firstElementChild!);
    await vi.waitFor(() => expect(lastGroup(container).children.length).toBeGreaterThan(1));
    for (const box of [...lastGroup(container).children]) bringNear(box);
    await vi.waitFor(() => expect(asked().at(-1)).toContain("old"));
    const before = asked().length;

    rerender(<NotebookViewer content={mixedNotebook("new")} fileName="r.ipynb" />);
    markdownThread().answer();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(asked().slice(before).filter((source) => source.includes("old"))).toEqual([]);
    expect(container.textContent).not.toContain("olda");

    bringNear(lastGroup(container).firstElementChild!);
    await vi.waitFor(() => expect(lastGroup(container).children.length).toBeGreaterThan(1));
    for (const box of [...lastGroup(container).children]) bringNear(box);
    await vi.waitFor(() => expect(asked().at(-1)).toContain("new"));
    const open = asked().length;
    unmount();
    markdownThread().answer();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(asked()).toHaveLength(open);
  });

  it("are all in the printout, the ones still in the worker rendered on the page", async () => {
    useMarkdownThread();
    const { container } = render(<NotebookViewer content={mixedNotebook("print")} fileName="p.ipynb" />);
    await workerStarted();
    MarkdownThread.hold = true;
    bringNear(lastGroup(container).firstElementChild!);
    await vi.waitFor(() => expect(lastGroup(container).children.length).toBeGreaterThan(1));
    for (const box of [...lastGroup(container).children]) bringNear(box);
    await vi.waitFor(() => expect(markdownThread().sources.at(-1)).toContain("print"));

    act(() => void window.dispatchEvent(new Event("beforeprint")));
    expect(container.querySelector("[data-notebook-pending]")).toBeNull();
    const cells = markdownCells(container);
    expect(cells).toHaveLength(SPECIAL_CELLS.length * 3 + 50);
    expect(cells.filter((markup) => !markup.includes("print"))).toEqual([]);
    expect(cells.at(-1)).toContain("Paragraph 89");
    MarkdownThread.hold = false;
    markdownThread().answer();
    expect(markdownCells(container)).toEqual(cells);
  });
});

describe("copying cells not drawn", () => {
  const cells: CellModel[] = Array.from({ length: 9 }, (_, n) =>
    n % 3 === 0
      ? { kind: "markdown", source: `# Part ${n}`, count: null, outputs: [] }
      : { kind: "code", source: `x = ${n}`, count: String(n), outputs: [{ kind: "text", text: `${n * 2}` }, { kind: "image", src: "data:," }] },
  );
  // Cells 0-2 drawn, 3-5 a closed group, 6 drawn, 7 waiting in an open group, 8 drawn.
  function column() {
    const root = document.createElement("div");
    const drawn = (n: number) => `<div data-notebook-cell><div>[In ${n}]</div><pre>x = ${n}</pre><pre>${n * 2}</pre></div>`;
    root.innerHTML =
      `<div data-notebook-group data-notebook-first="0">${[0, 1, 2].map(drawn).join("")}</div>` +
      `<div data-notebook-group data-notebook-cells="3-6"><div data-notebook-pending></div></div>` +
      `<div data-notebook-group data-notebook-first="6">${drawn(6)}<div data-notebook-cell data-notebook-pending></div>${drawn(8)}</div>`;
    document.body.replaceChildren(root);
    return root;
  }
  const textIn = (root: HTMLElement, selector: string) => root.querySelector(selector)!.firstChild!;

  it("takes the cells a selection spans, drawn or not, and leaves one within drawn cells to the engine", () => {
    const root = column();
    const range = document.createRange();
    range.setStart(textIn(root, "[data-notebook-first='0'] > :nth-child(2) pre"), 2);
    range.setEnd(textIn(root, "[data-notebook-first='6'] > :nth-child(3) pre"), 3);
    expect(notebookClip(root, cells, range, false)?.text.split("\n\n")).toEqual(["= 1", "2", "x = 2", "4", "# Part 3", "x = 4", "8", "x = 5", "10", "# Part 6", "x = 7", "14", "[In 8]", "x ="]);
    range.setEnd(textIn(root, "[data-notebook-first='0'] > :nth-child(3) pre"), 1);
    expect(notebookClip(root, cells, range, false)).toBeNull();
  });

  it("copies the whole notebook from its cells", () => {
    const root = column();
    const range = document.createRange();
    range.selectNodeContents(root);
    const clip = notebookClip(root, cells, range, true)!;
    expect(clip.text.startsWith("# Part 0\n\nx = 1\n\n2\n\nx = 2")).toBe(true);
    expect(clip.text.endsWith("# Part 6\n\nx = 7\n\n14\n\nx = 8\n\n16")).toBe(true);
    expect(clip.html.startsWith("<pre># Part 0")).toBe(true);
  });
});
