import { useEffect, useImperativeHandle, useRef, useState } from "react";
import type { CSSProperties, Ref } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import ePub from "epubjs";
import type { Book, Location, Rendition } from "epubjs";
import { useSettingsStore } from "../stores/settingsStore";
import { documentMaxWidth, documentPadding, documentZoom } from "../document/layoutSettings";
import { BookOpenIcon, FailureView, Spinner } from "./ImageIcons";
import { dataUrlBytes } from "./PdfBytes";
import { isTextInputTarget } from "./PdfNavigation";
import { bookFontSize, bookStyles, chapterLabelAt, toTocItems } from "./EpubToc";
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
      // so they never run.
      shown = book.renderTo(target, { width: "100%", height: "100%", spread: "none", flow: "scrolled-doc", allowScriptedContent: false });
      const { fontFamilyDocument, lineHeight, fontSize } = typography.current;
      applyTypography(shown, fontFamilyDocument, lineHeight, fontSize);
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
