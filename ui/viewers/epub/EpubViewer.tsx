import { useEffect, useImperativeHandle, useRef, useState } from "react";
import type { CSSProperties, Ref } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import ePub from "epubjs";
import type { Book, Location, Rendition } from "epubjs";
import { useSettingsStore } from "../../stores/settingsStore";
import { documentMaxWidth, documentPadding, documentZoom } from "../shared/layoutSettings";
import { BookOpenIcon, FailureView, Spinner } from "../shared/ViewerIcons";
import { dataUrlBytes } from "../../lib/dataUrl";
import { isTextInputTarget } from "../shared/textInput";
import { bookFontSize, bookStyles, chapterLabelAt, toTocItems } from "./EpubToc";
import { containChapter, decoded, epubLinkTarget, linkAddress, linkOf } from "./EpubLinks";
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

function applyTypography(rendition: Rendition, fontFamilyDocument: string, lineHeight: number, fontSize: number) {
  rendition.themes.default(bookStyles(rootVariable, { fontFamilyDocument, lineHeight }));
  rendition.themes.fontSize(bookFontSize(fontSize));
}

interface ChapterContents {
  document: Document;
  sectionIndex: number;
}

/**
 * Shows a place of the book. The reader scrolls to a fragment before the chapter has its full
 * height in the scrolled flow, so the target is brought into view once it is laid out.
 */
async function showInBook(rendition: Rendition, href: string) {
  await rendition.display(href);
  const hash = href.indexOf("#");
  if (hash < 0) return;
  const id = decoded(href.slice(hash + 1));
  const shown = rendition.getContents() as unknown as ChapterContents[] | ChapterContents;
  requestAnimationFrame(() => {
    for (const contents of Array.isArray(shown) ? shown : [shown]) contents.document?.getElementById(id)?.scrollIntoView({ block: "start" });
  });
}

/**
 * Follows the links of every chapter the rendition lays out: inside the book through the reader,
 * web and mail addresses on the desktop, and never by navigating the chapter's frame.
 */
function keepLinksInBook(book: Book, rendition: Rendition, isCancelled: () => boolean) {
  (rendition.hooks.content as unknown as { register: (hook: (contents: ChapterContents) => void) => void }).register((contents) => {
    const onClick = (event: MouseEvent) => {
      const link = linkOf(event.target);
      if (!link) return;
      // Before the reader's own handlers, which would leave absolute links to open a window.
      event.preventDefault();
      event.stopPropagation();
      if (event.type !== "click" || event.button !== 0 || isCancelled()) return;
      const section = book.spine.get(contents.sectionIndex) as { href?: string } | null;
      const target = epubLinkTarget(linkAddress(link) ?? "", section?.href ?? "");
      if (target.kind === "web") void openExternal(target.url).catch(() => {});
      else if (target.kind === "book") void showInBook(rendition, target.href).catch(() => {});
    };
    contents.document.addEventListener("click", onClick, true);
    contents.document.addEventListener("auxclick", onClick, true);
  });
}

/** Resolves when the book is ready, rejects when it cannot be opened (the reader only reports that as an event). */
function bookReady(book: Book): Promise<void> {
  return new Promise((resolve, reject) => {
    (book as unknown as { on: (event: string, listener: (error: unknown) => void) => void }).on("openFailed", reject);
    book.ready.then(resolve, reject);
  });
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

  const element = useRef<HTMLDivElement>(null);
  const rendition = useRef<Rendition | null>(null);
  const callbacks = useRef({ onTocLoad, onBookTitle, onChapterChange });
  callbacks.current = { onTocLoad, onBookTitle, onChapterChange };
  const typography = useRef(settings);
  typography.current = settings;

  useEffect(() => {
    const target = element.current;
    if (!target) return;
    let cancelled = false;
    let book: Book | null = null;
    let shown: Rendition | null = null;
    const load = async () => {
      book = ePub(dataUrlBytes(src).buffer, { openAs: "binary", replacements: "blobUrl" });
      (book.spine.hooks.content as unknown as { register: (hook: (doc: Document) => void) => void }).register((doc) => containChapter(doc));
      await bookReady(book);
      if (cancelled) return;
      const metadata = await book.loaded.metadata;
      if (cancelled) return;
      callbacks.current.onBookTitle?.(typeof metadata.title === "string" ? metadata.title : "");
      const navigation = await book.loaded.navigation;
      if (cancelled) return;
      const toc = toTocItems(navigation?.toc);
      callbacks.current.onTocLoad?.(toc);
      // Book scripts would run with the page's own rights (the reader's frames share its origin),
      // so they never run: every chapter carries a policy that refuses all script and loses its
      // scripts before it is shown. The frames themselves may run script only so that the page's
      // own link handlers work inside them (a frame without it runs no handler at all, and its
      // links would navigate it away from the book).
      shown = book.renderTo(target, { width: "100%", height: "100%", spread: "none", flow: "scrolled-doc", allowScriptedContent: true });
      const { fontFamilyDocument, lineHeight, fontSize } = typography.current;
      applyTypography(shown, fontFamilyDocument, lineHeight, fontSize);
      keepLinksInBook(book, shown, () => cancelled);
      shown.on("relocated", (location: Location) => {
        if (cancelled) return;
        callbacks.current.onChapterChange?.({
          currentChapter: chapterLabelAt(toc, location.start?.href ?? ""),
          atStart: location.atStart === true,
          atEnd: location.atEnd === true,
        });
      });
      await shown.display();
      if (cancelled) return;
      rendition.current = shown;
      setLoading(false);
    };
    load().catch((error: unknown) => {
      if (cancelled) return;
      console.error("Failed to load EPUB:", error);
      setFailed(true);
      setLoading(false);
    });
    return () => {
      cancelled = true;
      rendition.current = null;
      try {
        shown?.destroy();
        (book as Book | null)?.destroy();
      } catch {
        // A half-opened book may not tear down cleanly; it is dropped either way.
      }
    };
  }, [src]);

  useEffect(() => {
    if (rendition.current) applyTypography(rendition.current, settings.fontFamilyDocument, settings.lineHeight, settings.fontSize);
  }, [settings.fontFamilyDocument, settings.lineHeight, settings.fontSize]);

  useImperativeHandle(
    ref,
    () => ({
      displayChapter: (href: string) => void rendition.current?.display(href),
      prev: () => void rendition.current?.prev(),
      next: () => void rendition.current?.next(),
    }),
    [],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.key !== "ArrowLeft" && event.key !== "ArrowRight") || isTextInputTarget(event.target)) return;
      event.preventDefault();
      if (event.key === "ArrowLeft") void rendition.current?.prev();
      else void rendition.current?.next();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  if (failed) return <FailureView icon={<BookOpenIcon style={{ opacity: 0.5 }} />} message={t("viewers.epub.error")} fileName={fileName} />;

  return (
    <div
      className="themed-content h-full min-h-0 flex-1 overflow-auto"
      style={{ padding: documentPadding(settings.documentPadding), zoom: documentZoom(settings.documentZoom) } as CSSProperties}
    >
      <div className="mx-auto" style={{ maxWidth: documentMaxWidth(settings.documentMaxWidth) }}>
        <div className="relative" style={{ minHeight: "60vh" }}>
          <div ref={element} className="epub-book h-full w-full" style={{ minHeight: "50vh" }} />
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
