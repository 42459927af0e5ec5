import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";

// A stand-in book reader whose steps the tests release one by one.
interface FakeBook {
  text: string;
  listeners: Record<string, (value: unknown) => void>;
  ready: Promise<void>;
  resolveReady: () => void;
  loaded: { metadata: Promise<{ title?: string }>; navigation: Promise<{ toc: unknown[] }> };
  rendition: FakeRendition;
  spine: { hooks: { content: { register: (hook: (doc: Document) => void) => void } }; get: (index: number) => { href: string } | null };
  spineHooks: Array<(doc: Document) => void>;
  renderOptions?: Record<string, unknown>;
  destroyed: boolean;
  on: (event: string, listener: (value: unknown) => void) => void;
  renderTo: (element: HTMLElement, options: Record<string, unknown>) => FakeRendition;
  destroy: () => void;
}
interface FakeRendition {
  calls: string[];
  styles: unknown;
  fontSizes: string[];
  relocated?: (location: unknown) => void;
  themes: { default: (styles: unknown) => void; fontSize: (size: string) => void };
  hooks: { content: { register: (hook: (contents: { document: Document; sectionIndex: number }) => void) => void } };
  contentHooks: Array<(contents: { document: Document; sectionIndex: number }) => void>;
  getContents: () => unknown[];
  on: (event: string, listener: (location: unknown) => void) => void;
  display: (href?: string) => Promise<void>;
  prev: () => Promise<void>;
  next: () => Promise<void>;
  destroy: () => void;
}

const books: FakeBook[] = [];
function fakeBook(data: ArrayBuffer): FakeBook {
  let resolveReady = () => {};
  const rendition: FakeRendition = {
    calls: [],
    styles: null,
    fontSizes: [],
    themes: { default: (styles) => void (rendition.styles = styles), fontSize: (size) => void rendition.fontSizes.push(size) },
    hooks: { content: { register: (hook) => void rendition.contentHooks.push(hook) } },
    contentHooks: [],
    getContents: () => [],
    on: (event, listener) => {
      if (event === "relocated") rendition.relocated = listener;
    },
    display: async (href) => void rendition.calls.push(`display ${href ?? "first"}`),
    prev: async () => void rendition.calls.push("prev"),
    next: async () => void rendition.calls.push("next"),
    destroy: () => void rendition.calls.push("destroy"),
  };
  const book: FakeBook = {
    text: new TextDecoder().decode(data),
    listeners: {},
    ready: new Promise<void>((resolve) => (resolveReady = resolve)),
    resolveReady: () => resolveReady(),
    loaded: {
      metadata: Promise.resolve({ title: "A Small Book" }),
      navigation: Promise.resolve({ toc: [{ id: "c1", href: "ch1.xhtml", label: " Chapter One ", subitems: [] }] }),
    },
    rendition,
    spine: {
      hooks: { content: { register: (hook) => void book.spineHooks.push(hook) } },
      get: (index) => (index === 1 ? { href: "Text/ch2.xhtml" } : null),
    },
    spineHooks: [],
    destroyed: false,
    on: (event, listener) => void (book.listeners[event] = listener),
    renderTo: (_element, options) => {
      book.renderOptions = options;
      return rendition;
    },
    destroy: () => void (book.destroyed = true),
  };
  books.push(book);
  return book;
}
vi.mock("epubjs", () => ({ default: (data: ArrayBuffer) => fakeBook(data) }));
const openExternal = vi.fn((_url: string) => Promise.resolve());
vi.mock("../../lib/shell", () => ({ openExternal: (url: string) => openExternal(url) }));

import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { EpubViewer } from "./EpubViewer";
import type { EpubHandle } from "./EpubViewer";

const epub = (text: string) => `data:application/epub+zip;base64,${btoa(text)}`;
const flush = () => act(async () => void (await new Promise((resolve) => setTimeout(resolve, 0))));

beforeEach(() => useSettingsStore.setState({ fontSize: 18, lineHeight: 1.6, allowScriptsByDefault: true }));
afterEach(() => {
  cleanup();
  books.length = 0;
  vi.restoreAllMocks();
});

function renderViewer(src: string) {
  const handlers = { onTocLoad: vi.fn(), onBookTitle: vi.fn(), onChapterChange: vi.fn() };
  const ref = createRef<EpubHandle>();
  const view = render(<EpubViewer ref={ref} src={src} fileName="book.epub" {...handlers} />);
  return { ...view, ref, ...handlers };
}

describe("EpubViewer", () => {
  it("opens the book, reports title and contents, and follows the reader's moves", async () => {
    const { onTocLoad, onBookTitle, onChapterChange } = renderViewer(epub("book one"));
    expect(screen.getByText("Loading EPUB...")).toBeTruthy();
    books[0].resolveReady();
    await flush();
    expect(books[0].text).toBe("book one");
    expect(onBookTitle).toHaveBeenCalledWith("A Small Book");
    expect(onTocLoad).toHaveBeenCalledWith([{ id: "c1", href: "ch1.xhtml", label: " Chapter One ", subitems: [] }]);
    // The frames run the page's link handlers; the book's own scripts are kept out of each chapter.
    expect(books[0].renderOptions).toEqual({ width: "100%", height: "100%", spread: "none", flow: "scrolled-doc", allowScriptedContent: true });
    expect(books[0].rendition.fontSizes).toEqual(["113%"]);
    expect(books[0].rendition.calls).toEqual(["display first"]);
    expect(screen.queryByText("Loading EPUB...")).toBeNull();
    act(() => books[0].rendition.relocated!({ start: { href: "OEBPS/ch1.xhtml" }, atStart: true, atEnd: false }));
    expect(onChapterChange).toHaveBeenLastCalledWith({ currentChapter: "Chapter One", atStart: true, atEnd: false });
  });

  it("drops a load overtaken by a new book: no callbacks from it, and it is destroyed", async () => {
    const { rerender, onBookTitle, onTocLoad } = renderViewer(epub("first"));
    rerender(<EpubViewer src={epub("second")} fileName="b.epub" onBookTitle={onBookTitle} onTocLoad={onTocLoad} />);
    books[0].resolveReady();
    await flush();
    expect(books[0].destroyed).toBe(true);
    expect(onBookTitle).not.toHaveBeenCalled();
    expect(books[0].renderOptions).toBeUndefined();
    books[1].resolveReady();
    await flush();
    expect(onBookTitle).toHaveBeenCalledTimes(1);
    expect(books[1].text).toBe("second");
  });

  it("shows the failure view for a book that cannot be opened, then loads a valid one", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const { rerender } = renderViewer(epub("not a zip"));
    act(() => books[0].listeners.openFailed(new Error("Cannot load book")));
    await flush();
    expect(screen.getByText("Failed to load EPUB")).toBeTruthy();
    expect(screen.getByText("book.epub")).toBeTruthy();
    expect(consoleError).toHaveBeenCalledWith("Failed to load EPUB:", expect.any(Error));
    rerender(<EpubViewer src={epub("good")} fileName="good.epub" />);
    books[1].resolveReady();
    await flush();
    expect(screen.queryByText("Failed to load EPUB")).toBeNull();
    expect(books[1].rendition.calls).toEqual(["display first"]);
  });

  it("offers a handle and arrow keys that do nothing before the book is shown", async () => {
    const { ref } = renderViewer(epub("book"));
    ref.current!.next();
    fireEvent.keyDown(window, { key: "ArrowRight" });
    expect(books[0].rendition.calls).toEqual([]);
    books[0].resolveReady();
    await flush();
    ref.current!.displayChapter("ch1.xhtml#s2");
    ref.current!.prev();
    fireEvent.keyDown(window, { key: "ArrowRight" });
    const input = document.body.appendChild(document.createElement("input"));
    fireEvent.keyDown(input, { key: "ArrowLeft" });
    input.remove();
    expect(books[0].rendition.calls).toEqual(["display first", "display ch1.xhtml#s2", "prev", "next"]);
  });

  it("restyles a shown book when the document font settings change", async () => {
    renderViewer(epub("book"));
    books[0].resolveReady();
    await flush();
    act(() => useSettingsStore.setState({ fontSize: 20, fontFamilyDocument: "Test Serif" }));
    expect(books[0].rendition.fontSizes.at(-1)).toBe("125%");
    expect((books[0].rendition.styles as { body: Record<string, string> }).body["font-family"]).toBe("Test Serif");
  });

  it("keeps a chapter's links inside the book and sends web and mail links to the desktop", async () => {
    renderViewer(epub("linked book"));
    books[0].resolveReady();
    await flush();
    const chapter = new DOMParser().parseFromString(
      `<html xmlns="http://www.w3.org/1999/xhtml"><head><title>2</title><script>parent.x = 1</script></head><body onload="go()">
        <p><a href="ch3.xhtml#end"><em>on</em></a> <a href="#note">note</a> <a href="../Notes/n.xhtml">up</a>
        <a href="https://example.org/">web</a> <a href="mailto:ann@example.org">mail</a> <a href="javascript:go()">bad</a></p></body></html>`,
      "application/xhtml+xml",
    );
    for (const hook of books[0].spineHooks) hook(chapter);
    expect(chapter.querySelector("script")).toBeNull();
    expect(chapter.body.hasAttribute("onload")).toBe(false);
    expect(chapter.head.firstElementChild?.getAttribute("http-equiv")).toBe("Content-Security-Policy");
    for (const hook of books[0].rendition.contentHooks) hook({ document: chapter, sectionIndex: 1 });

    const clicked = [...chapter.querySelectorAll("a")].map((link) => {
      const event = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0 });
      (link.firstElementChild ?? link).dispatchEvent(event);
      return event.defaultPrevented;
    });
    await flush();
    expect(clicked).toEqual([true, true, true, true, true, true]);
    expect(books[0].rendition.calls.filter((call) => call !== "display first")).toEqual([
      "display Text/ch3.xhtml#end",
      "display Text/ch2.xhtml#note",
      "display Notes/n.xhtml",
    ]);
    expect(openExternal.mock.calls).toEqual([["https://example.org/"], ["mailto:ann@example.org"]]);
  });
});
