import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, waitFor } from "@testing-library/react";
import Markdown from "react-markdown";
import rehypeSlug from "rehype-slug";

vi.mock("../../lib/shell", () => ({ openExternal: () => Promise.resolve() }));
// The diagram as its source, so both renders show it alike, whenever the drawing would be ready.
vi.mock("./diagrams/MermaidDiagram", () => ({ MermaidDiagram: ({ code }: { code: string }) => <div className="diagram" data-code={code} /> }));

import { Children, isValidElement } from "react";
import type { ReactElement, ReactNode } from "react";
import type { Components, ExtraProps } from "react-markdown";
import type { Element } from "hast";
import { MermaidDiagram } from "./diagrams/MermaidDiagram";
import { MarkdownViewer } from "./MarkdownViewer";
import { markdownSource, REHYPE_PLUGINS, REMARK_PLUGINS, REMARK_REHYPE_OPTIONS } from "./pipeline";
import { runRequest } from "./renderJob";
import type { RenderReply, RenderRequest } from "./renderJob";
import { setWorkerFactory } from "./renderService";
import { SLICE_CHARS } from "./useRenderedSlices";
import { rehypeSlugs } from "./rehypeSlugs";
import { ViewerErrorBoundary } from "../../document/ViewerErrorBoundary";
import { followLink, stopAnchorWait } from "../shared/documentLinks";
import { setPrinting } from "../../lib/printing";
import { FakeObserver, sliceObservers } from "../../lib/testing/intersection";

/** Runs the worker's own code a turn later, its replies copied as a real worker's are. */
class ThreadWorker {
  static made: ThreadWorker[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  requests: RenderRequest[] = [];
  replies: RenderReply[] = [];
  /** Each reply `delay` after the one before it, or at `when(index)` when given. */
  constructor(
    private readonly delay: number,
    private readonly when?: (index: number) => number,
  ) {
    ThreadWorker.made.push(this);
  }
  postMessage(request: RenderRequest) {
    this.requests.push(request);
    const replies: unknown[] = [];
    runRequest(request, (reply) => replies.push(structuredClone(reply)));
    this.replies.push(...(replies as RenderReply[]));
    replies.forEach((reply, index) =>
      setTimeout(() => {
        if (!this.terminated) this.onmessage?.({ data: reply } as MessageEvent);
      }, this.when?.(index) ?? this.delay * (index + 1)),
    );
  }
  terminate() {
    this.terminated = true;
  }
}

function useThreadWorker(delay = 0, when?: (index: number) => number) {
  setWorkerFactory(() => Promise.resolve(new ThreadWorker(delay, when) as unknown as Worker));
}

beforeEach(() => {
  ThreadWorker.made = [];
});
afterEach(() => {
  cleanup();
  setWorkerFactory(null);
  vi.useRealTimers();
});

const PATH = "/home/u/docs/readme.md";
const long = (title: string) => `# ${title}\n\n${filler(100)}`;
const filler = (count: number) => Array.from({ length: count }, (_, n) => `Paragraph ${n} with *emphasis* and \`code\`, long enough to weigh.\n`).join("\n");

// The whole-document render takes rehype-slug itself.
const WHOLE_PLUGINS = REHYPE_PLUGINS.map((plugin) => (plugin === rehypeSlugs ? rehypeSlug : plugin));

function hastText(node: Element | undefined): string {
  if (!node) return "";
  return node.children.map((child) => (child.type === "text" ? child.value : child.type === "element" ? hastText(child) : "")).join("");
}

function mermaidSource(node: Element | undefined): string | null {
  const classes = node?.tagName === "code" ? String(node.properties.className ?? "") : "";
  return /(^|[\s,])language-mermaid(\s|,|$)/.test(classes) ? hastText(node).replace(/\n$/, "") : null;
}

const isInput = (child: ReactNode): child is ReactElement<ExtraProps> => isValidElement<ExtraProps>(child) && child.props.node?.tagName === "input";

/** What the viewer made of the Markdown renderer's elements when it rendered them with React. */
const VIEWER_COMPONENTS: Components = {
  a: ({ node: _node, ...rest }) => <a {...rest} />,
  li({ node: _node, children, className, ...rest }) {
    if (!String(className ?? "").includes("task-list-item")) return <li className={className} {...rest}>{children}</li>;
    const items = Children.toArray(children);
    const checkbox = items.find(isInput);
    const others = items.filter((child) => child !== checkbox && !(typeof child === "string" && child.trim() === ""));
    return (
      <li {...rest} className={`${className ?? ""} md-task-item`}>
        {checkbox ?? null}
        <span className="md-task-body">{others}</span>
      </li>
    );
  },
  input: ({ node: _node, ...rest }) => (rest.type === "checkbox" ? <input {...rest} className="md-checkbox" /> : <input {...rest} />),
  pre({ node, children, ...rest }) {
    const only = node?.children.filter((child) => !(child.type === "text" && child.value.trim() === ""));
    if (only?.length === 1 && only[0].type === "element" && mermaidSource(only[0]) !== null) return <>{children}</>;
    return <pre {...rest}>{children}</pre>;
  },
  code({ node, children, ...rest }) {
    const source = mermaidSource(node);
    return source !== null ? <MermaidDiagram code={source} /> : <code {...rest}>{children}</code>;
  },
};

/** Markup compared as the engine holds it: styles and attribute order as parsed. */
function normalised(root: Element | HTMLElement): string {
  const copy = (root as HTMLElement).cloneNode(true) as HTMLElement;
  for (const element of copy.querySelectorAll("*")) {
    const attributes = [...element.attributes].map((attribute) => [attribute.name, attribute.value]).sort(([a], [b]) => (a < b ? -1 : 1));
    for (const [name] of attributes) element.removeAttribute(name);
    for (const [name, value] of attributes) element.setAttribute(name, value);
    if (element instanceof HTMLElement && element.hasAttribute("style")) element.setAttribute("style", element.style.cssText);
  }
  return copy.innerHTML;
}

/** The Markdown renderer's own render of the whole text at once, with the viewer's elements. */
function wholeRender(content: string): string {
  const { container, unmount } = render(
    <Markdown remarkPlugins={REMARK_PLUGINS} rehypePlugins={WHOLE_PLUGINS} remarkRehypeOptions={REMARK_REHYPE_OPTIONS} components={VIEWER_COMPONENTS}>
      {markdownSource(content)}
    </Markdown>,
  );
  const html = normalised(container);
  unmount();
  return html;
}

/** The viewer's markup without the slices that hold it and the diagrams' placeholders. */
function unsliced(root: HTMLElement): string {
  const copy = root.cloneNode(true) as HTMLElement;
  for (const wrapper of copy.querySelectorAll(".md-document, .md-group, .md-slice, .md-diagram")) wrapper.replaceWith(...wrapper.childNodes);
  return normalised(copy);
}

/** Renders until whole; a document made whole also waits for what its commits left to make in the tasks after. */
async function workerRender(content: string, shown?: HTMLElement, madeWhole = true): Promise<HTMLElement> {
  const container = shown ?? render(<MarkdownViewer content={content} currentFilePath={PATH} />).container;
  await waitFor(() => expect(container.querySelector(".markdown-preview:not([aria-busy])")).not.toBeNull(), { timeout: 90000 });
  if (madeWhole) await waitFor(() => expect(container.querySelector(".md-slice:empty")).toBeNull(), { timeout: 30000 });
  return container.querySelector<HTMLElement>(".markdown-preview")!;
}

const DOCUMENTS: Array<[string, string]> = [
  ["footnotes and references far from their use", `# Notes\n\nSee [the guide][guide] and a note[^far].\n\n${filler(300)}\n[guide]: https://example.org/guide "Guide"\n\n[^far]: Defined at the end.\n`],
  ["duplicate headings across the cut", `# Intro\n\n${filler(200)}\n# Intro\n\n## Intro {#custom}\n\n${filler(200)}\n# Intro\n`],
  ["math, inline and display", `# Energy $E=mc^2$\n\n${filler(200)}\n$$\n\\int_0^1 x^2\\,dx\n$$\n\nInline $a^2+b^2$ and \`\`\`math\nx\n\`\`\`\n`],
  ["diagrams and code", `${filler(200)}\n\`\`\`mermaid\ngraph TD; A-->B;\n\`\`\`\n\n\`\`\`ts\nconst x: number = 1;\n\`\`\`\n`],
  ["raw HTML, alerts, lists and abbreviations", `<div class="box" style="color: red" id="mine">raw <b>bold</b></div>\n\n> [!NOTE]\n> Body\n\n${filler(200)}\n- [x] done\n- [ ] open\n\nTerm\n: Definition\n\n*[HTML]: Hyper Text\n\nHTML here.\n\n<h2>Raw heading</h2>\n`],
  ["raw HTML spanning blocks", `<details>\n<summary>More</summary>\n\n${filler(150)}\n# Inside\n\n- a list\n\n</details>\n\n# Inside\n\n${filler(150)}\n# Inside\n`],
  ["a short document", "# Short\n\nText with [a link](other.md#x)."],
  ["a short document with repeated headings and raw HTML", "# Short\n\n<details>\n\n# Short\n\n$x^2$\n\n</details>\n\n# Short {#own}\n\n# Short\n"],
];

describe("the worker path", () => {
  it.each(DOCUMENTS)("renders %s exactly as a whole-document render", async (_label, content) => {
    useThreadWorker();
    const root = await workerRender(content);
    expect(unsliced(root)).toBe(wholeRender(content));
    // A short text is rendered on the page, sooner than a worker starts.
    expect(ThreadWorker.made.length).toBe(content.length > 4096 ? 1 : 0);
  });

  it("hands a long document over in several parts and commits it in slices", async () => {
    useThreadWorker();
    const content = `# Long\n\n${filler(1500)}`;
    const root = await workerRender(content);
    expect(root.querySelectorAll("p").length).toBe(1500);
    expect(root.querySelectorAll(".md-slice").length).toBeGreaterThan(2);
    const replies = ThreadWorker.made[0].replies.map((reply) => reply.type);
    expect(replies[0]).toBe("leading");
    expect(replies.filter((type) => type === "part").length).toBeGreaterThan(1);
    expect(unsliced(root)).toBe(wholeRender(content));
  }, 120000);

  it("puts the leading blocks on the page a slice per task, the first screen at once, and the whole after them", async () => {
    // The leading blocks at once, the whole while they are still going in.
    useThreadWorker(0, (index) => (index === 0 ? 0 : 50));
    // Formulas weigh: the leading blocks are many slices.
    const content = `# Formulas\n\n${Array.from({ length: 400 }, (_, n) => `Line ${n} with $x_{${n}}^2 + y$.\n`).join("\n")}`;
    const { container } = render(<MarkdownViewer content={content} currentFilePath={PATH} />);
    const slices = () => container.querySelectorAll(".md-slice").length;
    await waitFor(() => expect(slices()).toBeGreaterThan(0), { timeout: 30000 });
    const leading = ThreadWorker.made[0].replies[0];
    if (leading.type !== "leading") throw new Error("no leading blocks");
    const markup = (count: number) => leading.blocks.slice(0, count).join("").length;
    const first = container.querySelector(".md-slice")!.childNodes.length;
    expect(slices()).toBe(1);
    expect(first).toBeLessThan(leading.blocks.length);
    expect(markup(first)).toBeGreaterThanOrEqual(SLICE_CHARS / 2);
    const root = await workerRender(content, container);
    expect(unsliced(root)).toBe(wholeRender(content));
  }, 120000);

  it("keeps the leading blocks' text on the page while the whole takes their place", async () => {
    useThreadWorker(0, (index) => (index === 0 ? 0 : 50));
    // A formula on its own lines right at the start, and more text after it in the first screen.
    const content = `# Formulas\n\n${Array.from({ length: 600 }, (_, n) => `Line ${n} text.\n\n$$\nx_{${n}}\n$$\n`).join("\n")}`;
    const { container } = render(<MarkdownViewer content={content} currentFilePath={PATH} />);
    await waitFor(() => expect(container.textContent).toContain("Line 3 text."), { timeout: 30000 });
    let lost = false;
    const observer = new MutationObserver(() => {
      if (!container.textContent?.includes("Line 3 text.")) lost = true;
    });
    observer.observe(container, { childList: true, subtree: true, characterData: true });
    await waitFor(() => expect(container.querySelector(".markdown-preview:not([aria-busy])")).not.toBeNull(), { timeout: 60000 });
    observer.disconnect();
    expect(lost).toBe(false);
  }, 120000);

  it("never shows the slices of a document replaced while it renders", async () => {
    // Replies far apart, so the old render is still under way when it is replaced.
    useThreadWorker(200);
    const old = `# Old\n\n${"Old words here.\n\n".repeat(1500)}`;
    const replacement = `# New\n\n${"New words here.\n\n".repeat(1500)}`;
    const { container, rerender } = render(<MarkdownViewer content={old} currentFilePath={PATH} />);
    await waitFor(() => expect(container.textContent).toContain("Old words"), { timeout: 30000 });
    let oldSeen = false;
    const observer = new MutationObserver(() => {
      if (container.textContent?.includes("Old words")) oldSeen = true;
    });
    rerender(<MarkdownViewer content={replacement} currentFilePath={PATH} />);
    expect(container.textContent).not.toContain("Old words");
    observer.observe(container, { childList: true, subtree: true, characterData: true });
    await waitFor(() => expect(container.querySelector(".markdown-preview:not([aria-busy])")).not.toBeNull(), { timeout: 30000 });
    observer.disconnect();
    expect(oldSeen).toBe(false);
    expect(container.querySelectorAll("p").length).toBe(1500);
  }, 120000);

  it("keeps an edited long text's whole render on view until the edit's render is whole, rendering once its typing pauses", async () => {
    useThreadWorker(0, (index) => (index === 0 ? 0 : 20 * index));
    const text = (title: string) => `# ${title}\n\n${filler(1500)}`;
    const { container, rerender } = render(<MarkdownViewer content={text("First")} currentFilePath={PATH} />);
    await workerRender(text("First"), container);
    // Its leading blocks or first parts alone would be a few slices, the view put back to the top.
    const slices = () => container.querySelectorAll(".md-slice").length;
    const whole = slices();
    expect(whole).toBeGreaterThan(4);
    let fewest = whole;
    const observer = new MutationObserver(() => {
      fewest = Math.min(fewest, slices());
    });
    observer.observe(container, { childList: true, subtree: true });
    // Typed in quick succession: only the last text is rendered.
    const renders = () => ThreadWorker.made.reduce((sum, worker) => sum + worker.requests.length, 0);
    const before = renders();
    for (const title of ["Fi", "Fir", "Firs", "First edited"]) rerender(<MarkdownViewer content={text(title)} currentFilePath={PATH} />);
    expect(container.querySelector(".markdown-preview")!.getAttribute("aria-busy")).toBe("true");
    await waitFor(() => expect(container.querySelector("h1")?.textContent).toBe("First edited"), { timeout: 60000 });
    const root = await workerRender(text("First edited"), container);
    observer.disconnect();
    expect(renders() - before).toBe(1);
    // Either render's slices, as their commits cut them: never fewer.
    expect(fewest).toBe(Math.min(whole, slices()));
    expect(unsliced(root)).toBe(wholeRender(text("First edited")));
  }, 120000);

  it("keeps a finished render on view until its replacement is whole", async () => {
    useThreadWorker(5);
    const { container, rerender } = render(<MarkdownViewer content={long("First")} currentFilePath={PATH} />);
    await waitFor(() => expect(container.querySelector(".markdown-preview:not([aria-busy])")).not.toBeNull(), { timeout: 20000 });
    rerender(<MarkdownViewer content={long("Second")} currentFilePath={PATH} />);
    expect(container.querySelector("h1")?.textContent).toBe("First");
    expect(container.querySelector(".markdown-preview")!.getAttribute("aria-busy")).toBe("true");
    await waitFor(() => expect(container.querySelector("h1")?.textContent).toBe("Second"), { timeout: 20000 });
  });

  it("ends the work of a view closed while it renders", async () => {
    useThreadWorker(50);
    const { container, unmount } = render(<MarkdownViewer content={`# Closing\n\n${filler(400)}`} currentFilePath={PATH} />);
    await waitFor(() => expect(ThreadWorker.made[0]?.requests.length).toBe(1));
    expect(container.querySelector(".markdown-preview")!.getAttribute("aria-busy")).toBe("true");
    unmount();
    expect(ThreadWorker.made[0].terminated).toBe(true);
    // The next view gets a fresh worker.
    await workerRender(long("Next"));
    expect(ThreadWorker.made.length).toBe(2);
  });

  it("shows the error view when the renderer fails, never an empty page", async () => {
    setWorkerFactory(() => Promise.reject(new Error("no worker here")));
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    const { findByText } = render(
      <ViewerErrorBoundary fileName="readme.md" content={long("Doc")}>
        <MarkdownViewer content={long("Doc")} currentFilePath={PATH} />
      </ViewerErrorBoundary>,
    );
    expect(await findByText(/no worker here/)).toBeTruthy();
    spy.mockRestore();
  });

  it("shows the text itself while a render is slow to give anything", async () => {
    vi.useFakeTimers();
    setWorkerFactory(() => Promise.resolve({ postMessage() {}, terminate() {} } as unknown as Worker));
    const { container } = render(<MarkdownViewer content={long("Slow")} currentFilePath={PATH} />);
    expect(container.textContent).toBe("");
    await act(async () => {
      vi.advanceTimersByTime(3000);
    });
    expect(container.querySelector("pre")?.textContent).toBe(long("Slow"));
  });
});

describe("a long document through the worker path", () => {
  afterEach(() => {
    stopAnchorWait();
    vi.unstubAllGlobals();
    delete (HTMLElement.prototype as Partial<HTMLElement>).scrollIntoView;
  });

  it("makes its slices near the view only, and what a link, a jump or a printout needs first", async () => {
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const scrolled: string[] = [];
    HTMLElement.prototype.scrollIntoView = function (this: HTMLElement) {
      scrolled.push(this.id);
    };
    useThreadWorker();
    const content = [
      "# Long",
      "",
      "To [the end](#far-heading), [the box](#raw-far) and a note[^far].",
      "",
      filler(3000),
      '<div class="box" id="raw-far">raw <b>box</b></div>',
      "",
      "## Far heading",
      "",
      "Last words.",
      "",
      "[^far]: Defined at the end.",
      "",
    ].join("\n");
    const root = await workerRender(content, undefined, false);
    const slices = () => [...root.querySelectorAll<HTMLElement>(".md-slice")];
    const made = () => slices().filter((slice) => slice.childNodes.length > 0).length;
    expect(slices().length).toBeGreaterThan(10);
    expect(made()).toBeLessThan(slices().length);
    expect(root.textContent).not.toContain("Last words.");

    // Links inside the document, to a heading, a raw id and a footnote far away.
    const link = (selector: string) => root.querySelector<HTMLAnchorElement>(selector)!;
    for (const selector of ['a[href="#far-heading"]', 'a[href="#raw-far"]', "a[data-footnote-ref]"]) {
      act(() => {
        link(selector).dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
      });
    }
    expect(scrolled).toEqual(["far-heading", "raw-far", link("a[data-footnote-ref]").getAttribute("href")!.slice(1)]);
    expect(root.textContent).toContain("Last words.");

    // A linked file's anchor in a far slice, once this document shows it.
    // Once the view has been there and gone far again, the last slice gives its nodes back.
    const { near, far } = sliceObservers();
    near.report(slices().slice(-1), true);
    far.report(slices().slice(1), false);
    expect(root.textContent).not.toContain("Last words.");
    scrolled.length = 0;
    followLink("other.md#far-heading", PATH, { openLinkedFile: () => Promise.resolve(), shownFilePath: () => PATH });
    await waitFor(() => expect(scrolled).toEqual(["far-heading"]));

    // Printing makes every block; the view near the view alone keeps them after.
    setPrinting(true);
    expect(made()).toBe(slices().length);
    expect(unsliced(root)).toBe(wholeRender(content));
    for (const slice of slices()) slice.getBoundingClientRect = () => ({ height: 300 }) as DOMRect;
    far.report(slices().slice(1), false);
    setPrinting(false);
    expect(made()).toBeLessThan(slices().length);
    expect(root.textContent).toContain("Paragraph 0 ");
  }, 120000);
});
