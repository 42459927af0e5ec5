// What the content panel keeps around an EPUB book: the handle that turns its chapters, its
// contents, title and place, all emptied when another tab becomes active; and the bar above it.

import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { DocumentIcon } from "../shared/documentIcons";

export interface EpubHandle {
  displayChapter: (href: string) => void;
  prev: () => void;
  next: () => void;
}

export interface EpubTocItem {
  id: string;
  href: string;
  label: string;
  subitems: EpubTocItem[];
}

const NO_EPUB_TOC: EpubTocItem[] = [];
const NO_EPUB_CHAPTER = { currentChapter: "", atStart: true, atEnd: false };

export function useEpubFrame(activeTabId: string | null) {
  const handle = useRef<EpubHandle | null>(null);
  const [toc, setToc] = useState<EpubTocItem[]>(NO_EPUB_TOC);
  const [title, setTitle] = useState("");
  const [chapter, setChapter] = useState(NO_EPUB_CHAPTER);
  useEffect(() => {
    // The same values as before leave the panel unrendered, so opening a large document costs no extra pass.
    setToc(NO_EPUB_TOC);
    setTitle("");
    setChapter(NO_EPUB_CHAPTER);
  }, [activeTabId]);
  return { handle, toc, setToc, title, setTitle, chapter, setChapter };
}

export type EpubFrame = ReturnType<typeof useEpubFrame>;

/** The book's title (or the file's name) and the chapter buttons. */
export function EpubChapterBar({ frame, fileName }: { frame: EpubFrame; fileName: string }) {
  const { t } = useTranslation();
  const { chapter } = frame;
  return (
    <div className="content-header flex items-center gap-2 border-b px-4 py-2" style={{ background: "var(--theme-bg-secondary)", borderColor: "var(--theme-border-primary)" }}>
      <DocumentIcon style={{ width: "1rem", height: "1rem", color: "var(--theme-accent-primary)" }} />
      <span className="min-w-0 flex-1 truncate text-sm font-medium" title={fileName}>
        {frame.title || fileName}
      </span>
      <button
        type="button"
        title={t("viewers.epub.previousChapter")}
        disabled={chapter.atStart}
        className="disabled:opacity-30"
        onClick={() => frame.handle.current?.prev()}
      >
        ‹
      </button>
      {chapter.currentChapter !== "" && (
        <span className="hidden max-w-[10rem] truncate text-xs text-theme-muted sm:inline">{chapter.currentChapter}</span>
      )}
      <button
        type="button"
        title={t("viewers.epub.nextChapter")}
        disabled={chapter.atEnd}
        className="disabled:opacity-30"
        onClick={() => frame.handle.current?.next()}
      >
        ›
      </button>
    </div>
  );
}
