import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";

// A stand-in book reader: its chapters are rendered through the hooks the viewer registers, as
// the reader does, and its readiness is released by the tests.
interface FakeSection {
  href: string;
  index: number;
  render: () => Promise<string>;
  next: () => FakeSection | undefined;
  prev: () => FakeSection | undefined;
}
interface FakeBook {
  text: string;
  listeners: Record<string, (value: unknown) => void>;
  ready: Promise<void>;
  resolveReady: () => void;
  loaded: { metadata: Promise<{ title?: string }>; navigation: Promise<{ toc: unknown[] }> };
  archive: { getText: (url: string) => Promise<string> | undefined };
  spine: { hooks: { content: { register: (hook: (doc: Document) => void) => void } }; get: (target?: string) => FakeSection | null };
  contentHooks: Array<(doc: Document) => void>;
  load: () => void;
  destroyed: boolean;
  on: (event: string, listener: (value: unknown) => void) => void;
  destroy: () => void;
}

const CHAPTERS: Record<string, string> = {
  "Text/ch1.xhtml": `<html xmlns="http://www.w3.org/1999/xhtml"><head><title>1</title><script>parent.x = 1</script>
    <meta http-equiv="Content-Security-Policy" content="script-src *"/></head><body onload="go()"><h1>Chapter One</h1>
    <p><a href="ch2.xhtml#end">on</a> <a href="https://example.org/">web</a> <a href="javascript:go()">bad</a></p><br/><div/></body></html>`,
  "Text/ch2.xhtml": `<html xmlns="http://www.w3.org/1999/xhtml"><head><title>2</title></head><body><p id="end">Chapter Two</p></body></html>`,
};

const books: FakeBook[] = [];
function fakeBook(data: ArrayBuffer): FakeBook {
  let resolveReady = () => {};
  const hrefs = Object.keys(CHAPTERS);
  const sections: FakeSection[] = hrefs.map((href, index) => ({
    href,
    index,
    render: async () => {
      const doc = new DOMParser().parseFromString(CHAPTERS[href], "application/xhtml+xml");
      for (const hook of book.contentHooks) hook(doc);
      return new XMLSerializer().serializeToString(doc.documentElement);
    },
    next: () => sections[index + 1],
    prev: () => sections[index - 1],
  }));
  const book: FakeBook = {
    text: new TextDecoder().decode(data),
    listeners: {},
    ready: new Promise<void>((resolve) => (resolveReady = resolve)),
    resolveReady: () => resolveReady(),
    loaded: {
      metadata: Promise.resolve({ title: "A Small Book" }),
      navigation: Promise.resolve({ toc: [{ id: "c1", href: "Text/ch1.xhtml", label: " Chapter One ", subitems: [] }] }),
    },
    archive: { getText: (url) => Promise.resolve(`<!DOCTYPE html [<!ENTITY e "${url}">]><html/>`) },
    spine: {
      hooks: { content: { register: (hook) => void book.contentHooks.push(hook) } },
      get: (target) => (target === undefined ? sections[0] : (sections.find((section) => section.href === target) ?? null)),
    },
    contentHooks: [],
    load: () => {},
    destroyed: false,
    on: (event, listener) => void (book.listeners[event] = listener),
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

beforeEach(() => useSettingsStore.setState({ fontSize: 18, lineHeight: 1.6 }));
afterEach(() => {
  cleanup();
  books.length = 0;
  openExternal.mockClear();
  vi.restoreAllMocks();
});

function renderViewer(src: string) {
  const handlers = { onTocLoad: vi.fn(), onBookTitle: vi.fn(), onChapterChange: vi.fn() };
  const ref = createRef<EpubHandle>();
  const view = render(<EpubViewer ref={ref} src={src} fileName="book.epub" {...handlers} />);
  return { ...view, ref, ...handlers };
}

const chapterFrame = () => document.querySelector<HTMLIFrameElement>(".epub-book iframe")!;
/** The shown chapter, as its frame would read its source. */
const shownChapter = () => new DOMParser().parseFromString(chapterFrame().srcdoc, "text/html");
const tokenOf = (source: string) => /const token = "([0-9a-f]+)"/.exec(source)?.[1] ?? "";

/** A message as the chapter's frame (or another window) posts it to the page. */
function post(data: unknown, source: Window | null = chapterFrame().contentWindow) {
  act(() => void window.dispatchEvent(new MessageEvent("message", { data, source })));
}

async function openBook() {
  const view = renderViewer(epub("book"));
  books[0].resolveReady();
  await flush();
  await flush();
  return view;
}

describe("EpubViewer", () => {
  it("opens the book, reports title and contents, and shows the first chapter in a frame of its own origin", async () => {
    const { onTocLoad, onBookTitle, onChapterChange } = renderViewer(epub("book one"));
    expect(screen.getByText("Loading EPUB...")).toBeTruthy();
    books[0].resolveReady();
    await flush();
    await flush();
    expect(books[0].text).toBe("book one");
    expect(onBookTitle).toHaveBeenCalledWith("A Small Book");
    expect(onTocLoad).toHaveBeenCalledWith([{ id: "c1", href: "Text/ch1.xhtml", label: " Chapter One ", subitems: [] }]);
    expect(onChapterChange).toHaveBeenLastCalledWith({ currentChapter: "Chapter One", atStart: true, atEnd: false });
    expect(screen.queryByText("Loading EPUB...")).toBeNull();
    // Scripts, but never the page's origin.
    expect(chapterFrame().getAttribute("sandbox")).toBe("allow-scripts");

    const chapter = shownChapter();
    expect(chapter.querySelector("h1")?.textContent).toBe("Chapter One");
    // Read back as HTML, the empty elements of the XHTML chapter stay empty.
    expect(chapter.querySelector("div")?.childNodes.length).toBe(0);
    expect(chapter.body.hasAttribute("onload")).toBe(false);
    expect([...chapter.querySelectorAll("a")].map((a) => a.getAttribute("href"))).toEqual(["ch2.xhtml#end", "https://example.org/", null]);
    const policies = [...chapter.querySelectorAll("meta[http-equiv]")].map((meta) => meta.getAttribute("content") ?? "");
    expect(policies).toHaveLength(1);
    const nonce = /script-src 'nonce-([0-9a-f]+)'/.exec(policies[0])?.[1];
    expect(policies[0]).toContain("default-src 'none'");
    // The one script left is ours, under the policy's nonce.
    const scripts = [...chapter.querySelectorAll("script")];
    expect(scripts.map((script) => script.getAttribute("nonce"))).toEqual([nonce]);
    expect(scripts[0].textContent).not.toContain("parent.x");
    expect(chapter.getElementById("zunta-book-style")?.textContent).toContain("font-size: 113% !important");
  });

  it("takes messages only from the chapter's frame with its token, and follows them", async () => {
    const { onChapterChange } = await openBook();
    const token = tokenOf(chapterFrame().srcdoc);
    expect(token).not.toBe("");
    post({ zuntaChapter: token, link: "https://example.org/" }, window);
    post({ zuntaChapter: "forged", link: "https://example.org/" });
    post({ link: "https://example.org/" });
    expect(openExternal).not.toHaveBeenCalled();

    post({ zuntaChapter: token, height: 1234 });
    expect(chapterFrame().style.height).toBe("1234px");
    post({ zuntaChapter: token, link: "https://example.org/" });
    post({ zuntaChapter: token, link: "javascript:go()" });
    expect(openExternal.mock.calls).toEqual([["https://example.org/"]]);

    const posted = vi.spyOn(chapterFrame().contentWindow!, "postMessage");
    post({ zuntaChapter: token, link: "ch2.xhtml#end" });
    await flush();
    expect(shownChapter().getElementById("end")?.textContent).toBe("Chapter Two");
    expect(onChapterChange).toHaveBeenLastCalledWith({ currentChapter: "", atStart: false, atEnd: true });
    // The anchor is asked for once the new chapter tells its height; the old token is done.
    const next = tokenOf(chapterFrame().srcdoc);
    expect(next).not.toBe(token);
    post({ zuntaChapter: token, height: 10 });
    post({ zuntaChapter: next, height: 500 });
    expect(posted).toHaveBeenCalledWith({ zuntaChapter: next, find: "end" }, "*");
    expect(chapterFrame().style.height).toBe("500px");

    post({ zuntaChapter: next, key: "ArrowLeft" });
    await flush();
    expect(shownChapter().querySelector("h1")?.textContent).toBe("Chapter One");
  });

  it("drops a load overtaken by a new book: no callbacks from it, and it is destroyed", async () => {
    const { rerender, onBookTitle, onTocLoad } = renderViewer(epub("first"));
    rerender(<EpubViewer src={epub("second")} fileName="b.epub" onBookTitle={onBookTitle} onTocLoad={onTocLoad} />);
    books[0].resolveReady();
    await flush();
    expect(books[0].destroyed).toBe(true);
    expect(onBookTitle).not.toHaveBeenCalled();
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
    await flush();
    expect(screen.queryByText("Failed to load EPUB")).toBeNull();
    expect(shownChapter().querySelector("h1")?.textContent).toBe("Chapter One");
  });

  it("turns chapters by the handle and the arrow keys, not from a text field", async () => {
    const { ref } = renderViewer(epub("book"));
    ref.current!.next();
    fireEvent.keyDown(window, { key: "ArrowRight" });
    books[0].resolveReady();
    await flush();
    await flush();
    expect(shownChapter().querySelector("h1")?.textContent).toBe("Chapter One");
    fireEvent.keyDown(window, { key: "ArrowRight" });
    await flush();
    expect(shownChapter().getElementById("end")).not.toBeNull();
    const input = document.body.appendChild(document.createElement("input"));
    fireEvent.keyDown(input, { key: "ArrowLeft" });
    input.remove();
    await flush();
    expect(shownChapter().getElementById("end")).not.toBeNull();
    ref.current!.displayChapter("Text/ch1.xhtml");
    await flush();
    expect(shownChapter().querySelector("h1")?.textContent).toBe("Chapter One");
    ref.current!.prev();
    await flush();
    expect(shownChapter().querySelector("h1")?.textContent).toBe("Chapter One");
  });

  it("restyles the shown chapter when the document font settings change", async () => {
    await openBook();
    const token = tokenOf(chapterFrame().srcdoc);
    const posted = vi.spyOn(chapterFrame().contentWindow!, "postMessage");
    act(() => useSettingsStore.setState({ fontSize: 20, fontFamilyDocument: "Test Serif" }));
    const styles = (posted.mock.calls.at(-1)?.[0] as { zuntaChapter: string; styles: string }) ?? null;
    expect(styles.zuntaChapter).toBe(token);
    expect(styles.styles).toContain("font-family: Test Serif;");
    expect(styles.styles).toContain("font-size: 125% !important");
  });

  it("reads the book's markup without its internal DTD subset, and other files as they are", async () => {
    await openBook();
    const { archive } = books[0];
    expect(await archive.getText("/OEBPS/c1.xhtml")).toBe("<!DOCTYPE html ><html/>");
    expect(await archive.getText("/OEBPS/content.opf")).toBe("<!DOCTYPE html ><html/>");
    expect(await archive.getText("/OEBPS/style.css")).toBe('<!DOCTYPE html [<!ENTITY e "/OEBPS/style.css">]><html/>');
  });
});
