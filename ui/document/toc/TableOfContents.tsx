import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import { useRowViewport, windowRange } from "../../lib/rowWindow";
import { TocScan, extractTocEntries, matchTargets, renderedHeadingsLater, type TocEntry } from "./headings";
import { scrollToId } from "../../viewers/shared/anchors";
import { afterFrame, inTurn } from "../../lib/scheduling";
import "./toc.css";

export interface TableOfContentsProps {
  content: string;
  width?: number;
}

const BULLETS: Record<number, { size: string; radius: string; opacity: number }> = {
  1: { size: "0.5rem", radius: "9999px", opacity: 1 },
  2: { size: "0.375rem", radius: "9999px", opacity: 0.8 },
  3: { size: "0.375rem", radius: "0.0625rem", opacity: 0.7 },
  4: { size: "0.25rem", radius: "9999px", opacity: 0.6 },
  5: { size: "0.25rem", radius: "0.0625rem", opacity: 0.5 },
  6: { size: "0.25rem", radius: "0", opacity: 0.4 },
};

// Every entry is one line of this height, so a long list only draws the entries in view.
const ENTRY_REM = 2;

// A longer text's headings are found in tasks after the one that shows its tab, which has
// enough to do with a long document, each task given this long; a shorter one's at once.
export const DEFERRED_TOC_CHARS = 64 * 1024;
const SCAN_MS = 8;
const FIRST_SCAN_WAIT_MS = 100;
const NO_ENTRIES: TocEntry[] = [];

/** A hidden list's headings are not looked for. */
function useTocEntries(content: string, maxLevel: number, visible: boolean): TocEntry[] {
  const deferred = content.length > DEFERRED_TOC_CHARS;
  const immediate = useMemo(
    () => (deferred || !visible ? null : extractTocEntries(content, maxLevel)),
    [content, maxLevel, deferred, visible],
  );
  const [found, setFound] = useState<TocEntry[] | null>(null);
  useEffect(() => {
    if (!deferred || !visible) {
      setFound(null);
      return;
    }
    const scan = new TocScan(content, maxLevel);
    const step = () => {
      if (scan.run(performance.now() + SCAN_MS)) setFound(scan.entries);
      else stop = inTurn(step);
    };
    // Once the tab's first frame is out, so the list and its layout come apart from the new
    // viewer's first layout, each in a stretch of its own.
    let stop = afterFrame(step, FIRST_SCAN_WAIT_MS);
    return () => stop();
  }, [content, maxLevel, deferred, visible]);
  // Until a changed long text's are found, the last ones stay: the list going and coming again
  // would change the document column's width, and lay out the whole document twice.
  return immediate ?? found ?? NO_ENTRIES;
}

export function TableOfContents({ content, width = 256 }: TableOfContentsProps) {
  const { t } = useTranslation();
  const { tocVisible, tocMaxLevel } = useSettingsStore(
    useShallow((state) => ({ tocVisible: state.tocVisible, tocMaxLevel: state.tocMaxLevel })),
  );
  const entries = useTocEntries(content, tocMaxLevel, tocVisible);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [sizer, setSizer] = useState<HTMLElement | null>(null);
  const view = useRowViewport(scroller, sizer, ENTRY_REM);
  const minLevel = useMemo(() => entries.reduce((lowest, entry) => Math.min(lowest, entry.level), 6), [entries]);

  if (!tocVisible || entries.length === 0) return null;
  const range = windowRange(view.top, view.height, view.rowPx, entries.length);
  const drawn = entries.slice(range.start, range.end);

  const scrollTo = (index: number) => {
    // Ids are resolved on demand: usually the viewer has already recorded them for this text.
    void renderedHeadingsLater(content).then(
      (headings) => {
        const target = matchTargets(entries, headings)[index];
        if (target === null || target === undefined) return;
        scrollToId(target, { behavior: "smooth", block: "start" });
      },
      () => {},
    );
  };

  return (
    <aside className="toc-sidebar" style={{ width: `${width}px` }}>
      <div className="toc-header">
        <h3>{t("viewers.toc.title")}</h3>
      </div>
      <nav ref={setScroller} className="toc-nav">
        <ul ref={setSizer} style={{ height: `${entries.length * ENTRY_REM}rem` }}>
          {drawn.map((entry, offset) => {
            const index = range.start + offset;
            const bullet = BULLETS[entry.level] ?? BULLETS[6];
            return (
              <li
                key={index}
                style={{ top: `${index * ENTRY_REM}rem`, height: `${ENTRY_REM}rem`, paddingLeft: `${(entry.level - minLevel) * 16}px` }}
              >
                <button type="button" className="toc-entry" title={entry.text} onClick={() => scrollTo(index)}>
                  <span
                    className="toc-bullet"
                    style={{ width: bullet.size, height: bullet.size, borderRadius: bullet.radius, opacity: bullet.opacity }}
                  />
                  <span className="toc-entry-text">{entry.text}</span>
                </button>
              </li>
            );
          })}
        </ul>
      </nav>
    </aside>
  );
}

export default TableOfContents;
