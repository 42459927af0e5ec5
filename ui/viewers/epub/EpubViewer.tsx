import { useEffect, useImperativeHandle, useRef, useState } from "react";
import type { CSSProperties, Ref } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import ePub from "epubjs";
import type { Book } from "epubjs";
import { useSettingsStore } from "../../stores/settingsStore";
import { documentMaxWidth, documentPadding, documentZoom } from "../shared/layoutSettings";
import { BookOpenIcon, FailureView, Spinner } from "../shared/ViewerIcons";
import { dataUrlBytes } from "../../lib/dataUrl";
import { isTextInputTarget } from "../shared/textInput";
import { bookFontSize, bookStyles, chapterLabelAt, toTocItems } from "./EpubToc";
import { containChapter, decoded, epubLinkTarget } from "./EpubLinks";
import { CHAPTER_SANDBOX, chapterMessage, chapterSource, randomToken, styleSheet } from "./chapterFrame";
import { withoutInternalSubset } from "./xmlSubset";
import { openExternal } from "../../lib/shell";
import type { EpubChapterState, EpubTocItem } from "./EpubToc";

export interface EpubHandle {
  displayChapter: (href: string) => void;
  prev: () => void;
  next: () => void;
}

export interface EpubViewerProps {
  src?: string;
  fileName: string;
  onTocLoad?: (toc: EpubTocItem[]) => void;
  onBookTitle?: (title: string) => void;
  onChapterChange?: (state: EpubChapterState) => void;
  ref?: Ref<EpubHandle>;
}

function rootVariable(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name);
}

interface Typography {
  fontFamilyDocument: string;
  lineHeight: number;
  fontSize: number;
}

/** The book's default style in the interface's colours and the document font settings. */
function bookStyleSheet({ fontFamilyDocument, lineHeight, fontSize }: Typography): string {
  // The chapter takes the height of its text, never of the frame that is sized to it.
  const sizing = "html, body { height: auto !important; min-height: 0 !important; }";
  return `${styleSheet(bookStyles(rootVariable, { fontFamilyDocument, lineHeight }))}\nbody { font-size: ${bookFontSize(fontSize)} !important; }\n${sizing}`;
}

/** A chapter of the book as the reader lists it. */
interface Section {
  href: string;
  index: number;
  render: (request: unknown) => Promise<string>;
  next: () => Section | undefined;
  prev: () => Section | undefined;
}

const TEXT_FILE = /\.(x?html?|xml|opf|ncx|svg)$/i;

/** Every markup file of the book loses its internal DTD subset before the reader parses it. */
function boundMarkup(book: Book): void {
  const archive = (book as unknown as { archive?: { getText: (url: string, encoding?: string) => Promise<string> | undefined } }).archive;
  if (!archive) return;
  const getText = archive.getText.bind(archive);
  archive.getText = (url, encoding) => {
    const text = getText(url, encoding);
    return TEXT_FILE.test(url) ? text?.then(withoutInternalSubset) : text;
  };
}

/** Resolves when the book is ready, rejects when it cannot be opened (the reader only reports that as an event). */
function bookReady(book: Book): Promise<void> {
  return new Promise((resolve, reject) => {
    (book as unknown as { on: (event: string, listener: (error: unknown) => void) => void }).on("openFailed", reject);
    book.ready.then(resolve, reject);
  });
}

interface Shown {
  book: Book;
  section: Section;
  token: string;
  /** An anchor to bring into view once the chapter has its height. */
  anchor: string | null;
}

export function EpubViewer({ src = "", fileName, onTocLoad, onBookTitle, onChapterChange, ref }: EpubViewerProps) {
  const { t } = useTranslation();
  const settings = useSettingsStore(
    useShallow((state) => ({
      fontFamilyDocument: state.fontFamilyDocument,
      fontSize: state.fontSize,
      lineHeight: state.lineHeight,
      documentMaxWidth: state.documentMaxWidth,
      documentPadding: state.documentPadding,
      documentZoom: state.documentZoom,
    })),
  );
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const [loadingSrc, setLoadingSrc] = useState(src);
  // A new book starts afresh, so its element exists when the load below begins.
  if (loadingSrc !== src) {
    setLoadingSrc(src);
    setLoading(true);
    setFailed(false);
  }

  const scroller = useRef<HTMLDivElement>(null);
  const frame = useRef<HTMLIFrameElement>(null);
  const shown = useRef<Shown | null>(null);
  const navigate = useRef<(href: string) => void>(() => {});
  const step = useRef<(forward: boolean) => void>(() => {});
  const callbacks = useRef({ onTocLoad, onBookTitle, onChapterChange });
  callbacks.current = { onTocLoad, onBookTitle, onChapterChange };
  const typography = useRef(settings);
  typography.current = settings;

  useEffect(() => {
    const target = frame.current;
    if (!target) return;
    let cancelled = false;
    let book: Book | null = null;
    let toc: EpubTocItem[] = [];
    // Only the last chapter asked for is shown.
    let showing = 0;
    const show = async (section: Section | null | undefined, anchor: string | null) => {
      if (!section || !book) return;
      const ticket = ++showing;
      const markup = await section.render(book.load.bind(book));
      if (cancelled || ticket !== showing) return;
      const token = randomToken();
      shown.current = { book, section, token, anchor };
      target.style.height = "";
      target.srcdoc = chapterSource(markup, bookStyleSheet(typography.current), token);
      if (anchor === null && scroller.current) scroller.current.scrollTop = 0;
      callbacks.current.onChapterChange?.({
        currentChapter: chapterLabelAt(toc, section.href),
        atStart: !section.prev(),
        atEnd: !section.next(),
      });
    };
    // A place of the book: its chapter, and an anchor in it.
    navigate.current = (href: string) => {
      if (!book) return;
      const hash = href.indexOf("#");
      const path = hash < 0 ? href : href.slice(0, hash);
      const anchor = hash < 0 ? null : decoded(href.slice(hash + 1));
      const current = shown.current?.section;
      if (current && (path === "" || path === current.href) && anchor !== null && shown.current) {
        shown.current.anchor = anchor;
        target.contentWindow?.postMessage({ zuntaChapter: shown.current.token, find: anchor }, "*");
        return;
      }
      const section = book.spine.get(path) as unknown as Section | null;
      void show(section, anchor).catch((error: unknown) => console.error("Failed to show the chapter:", error));
    };
    step.current = (forward: boolean) => {
      const current = shown.current?.section;
      if (current) void show(forward ? current.next() : current.prev(), null).catch((error: unknown) => console.error("Failed to show the chapter:", error));
    };
    const load = async () => {
      // The book's pictures, styles and fonts as data URLs, which a chapter's own origin can show.
      book = ePub(dataUrlBytes(src).buffer, { openAs: "binary", replacements: "base64" });
      boundMarkup(book);
      (book.spine.hooks.content as unknown as { register: (hook: (doc: Document) => void) => void }).register((doc) => containChapter(doc));
      await bookReady(book);
      if (cancelled) return;
      const metadata = await book.loaded.metadata;
      if (cancelled) return;
      callbacks.current.onBookTitle?.(typeof metadata.title === "string" ? metadata.title : "");
      const navigation = await book.loaded.navigation;
      if (cancelled) return;
      toc = toTocItems(navigation?.toc);
      callbacks.current.onTocLoad?.(toc);
      await show(book.spine.get(undefined as unknown as string) as unknown as Section | null, null);
      if (cancelled) return;
      setLoading(false);
    };
    load().catch((error: unknown) => {
      if (cancelled) return;
      console.error("Failed to load EPUB:", error);
      setFailed(true);
      setLoading(false);
    });
    const onMessage = (event: MessageEvent) => {
      const current = shown.current;
      const message = current && chapterMessage(event, target, current.token);
      if (!current || !message || cancelled) return;
      if ("height" in message) {
        target.style.height = `${Math.max(0, message.height)}px`;
        if (current.anchor !== null) target.contentWindow?.postMessage({ zuntaChapter: current.token, find: current.anchor }, "*");
      } else if ("found" in message) {
        if (message.found !== current.anchor) return;
        current.anchor = null;
        const box = scroller.current;
        if (!box) return;
        // The frame's own pixels, scaled as the page zooms it.
        const scale = target.offsetHeight > 0 ? target.getBoundingClientRect().height / target.offsetHeight : 1;
        box.scrollTop += target.getBoundingClientRect().top - box.getBoundingClientRect().top + message.top * scale;
      } else if ("key" in message) {
        step.current(message.key === "ArrowRight");
      } else if ("link" in message) {
        const link = epubLinkTarget(typeof message.link === "string" ? message.link : "", current.section.href);
        if (link.kind === "web") void openExternal(link.url).catch(() => {});
        else if (link.kind === "book") navigate.current(link.href);
      }
    };
    window.addEventListener("message", onMessage);
    return () => {
      cancelled = true;
      shown.current = null;
      navigate.current = () => {};
      step.current = () => {};
      window.removeEventListener("message", onMessage);
      target.removeAttribute("srcdoc");
      try {
        (book as Book | null)?.destroy();
      } catch {
        // A half-opened book may not tear down cleanly; it is dropped either way.
      }
    };
  }, [src]);

  useEffect(() => {
    const current = shown.current;
    if (current) frame.current?.contentWindow?.postMessage({ zuntaChapter: current.token, styles: bookStyleSheet(settings) }, "*");
  }, [settings]);

  useImperativeHandle(
    ref,
    () => ({
      displayChapter: (href: string) => navigate.current(href),
      prev: () => step.current(false),
      next: () => step.current(true),
    }),
    [],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.key !== "ArrowLeft" && event.key !== "ArrowRight") || isTextInputTarget(event.target)) return;
      event.preventDefault();
      step.current(event.key === "ArrowRight");
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  if (failed) return <FailureView icon={<BookOpenIcon style={{ opacity: 0.5 }} />} message={t("viewers.epub.error")} fileName={fileName} />;

  return (
    <div
      ref={scroller}
      className="themed-content h-full min-h-0 flex-1 overflow-auto"
      style={{ padding: documentPadding(settings.documentPadding), zoom: documentZoom(settings.documentZoom) } as CSSProperties}
    >
      <div className="mx-auto" style={{ maxWidth: documentMaxWidth(settings.documentMaxWidth) }}>
        <div className="relative" style={{ minHeight: "60vh" }}>
          <div className="epub-book h-full w-full" style={{ minHeight: "50vh" }}>
            <iframe ref={frame} title={fileName} sandbox={CHAPTER_SANDBOX} className="block w-full border-0" style={{ minHeight: "50vh" }} />
          </div>
          {loading && (
            <div className="absolute inset-0 flex items-center justify-center gap-3 bg-theme-primary">
              <Spinner />
              <span className="text-sm text-theme-muted">{t("viewers.epub.loading")}</span>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}

export default EpubViewer;
