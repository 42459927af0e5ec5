import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { PRINT_LIMITS } from "../../lib/printing";
import { chunkedBodies, useChunkedRowsCopy } from "../shared/ChunkedRows";
import { useChunkWindow } from "../shared/useChunkWindow";
import { choiceLook, useViewerTextSettings, ViewerBar } from "../shared/ViewerChrome";
import { useDocumentLinkHandlers } from "../shared/documentLinks";
import { filterLogLines, LOG_LEVEL_OPTIONS, LOG_LEVEL_STYLES, lineNumberColumnWidth, parseLogLines } from "./logLines";
import type { LogFilter } from "./logLines";

export function LogViewer({ content = "", fileName }: ViewerProps) {
  const { t } = useTranslation();
  const { fontSize, fontFamilyMono } = useViewerTextSettings();
  const [filter, setFilter] = useState<LogFilter>("all");
  const [autoScroll, setAutoScroll] = useState(false);
  const area = useRef<HTMLDivElement>(null);

  const lines = useMemo(() => parseLogLines(content), [content]);
  const shown = useMemo(() => filterLogLines(lines, filter), [lines, filter]);
  const numberWidth = lineNumberColumnWidth(lines.length);

  useLayoutEffect(() => {
    if (autoScroll && area.current) area.current.scrollTop = area.current.scrollHeight;
  }, [autoScroll, shown]);

  // A long log draws only the blocks of lines near the view.
  const tableRef = useRef<HTMLTableElement>(null);
  const chunks = useChunkWindow(area, tableRef, shown.length, fontSize * 1.7, shown, PRINT_LIMITS.tableRows);
  // The line numbers are not selectable: a row copies as its text.
  useChunkedRowsCopy(area, tableRef, shown.length, (position) => [shown[position].text]);
  const row = (position: number) => {
    const line = shown[position];
    const look = LOG_LEVEL_STYLES[line.level];
    return (
      <tr key={line.lineNumber} className="log-line row-dim-hover" data-level={line.level} style={{ background: look.background }}>
        <td
          className="select-none text-right align-top text-theme-muted"
          style={{
            width: numberWidth,
            minWidth: numberWidth,
            fontSize: "0.85em",
            lineHeight: 1.7,
            paddingLeft: "0.5rem",
            paddingRight: "0.75rem",
            borderRight: "1px solid var(--theme-border-primary)",
          }}
        >
          {line.lineNumber}
        </td>
        <td className="log-text whitespace-pre" style={{ color: look.color, lineHeight: 1.7, paddingLeft: "0.75rem", paddingRight: "1rem" }}>
          {line.text}
        </td>
      </tr>
    );
  };

  const autoScrollLabel = t("viewers.log.autoScroll");
  const linkHandlers = useDocumentLinkHandlers();
  return (
    <div className="log-viewer flex h-full flex-col bg-theme-primary" style={{ fontSize: `${fontSize}px` }} {...linkHandlers}>
      <ViewerBar tag="LOG" fileName={fileName}>
        <span className="log-count text-xs text-theme-muted">{t("viewers.log.lines", { count: shown.length })}</span>
        <select
          aria-label={t("viewers.log.filterByLevel")}
          className="log-filter rounded bg-theme-primary px-1 text-xs text-theme-primary"
          style={{ border: "1px solid var(--theme-border-primary)" }}
          value={filter}
          onChange={(event) => setFilter(event.target.value as LogFilter)}
        >
          {LOG_LEVEL_OPTIONS.map((option) => (
            <option key={option.value} value={option.value}>
              {t(option.labelKey)}
            </option>
          ))}
        </select>
        <button
          type="button"
          title={autoScrollLabel}
          {...choiceLook(autoScroll, "log-autoscroll rounded px-2 py-0.5 text-xs")}
          onClick={() => setAutoScroll((on) => !on)}
        >
          {`↓ ${autoScrollLabel}`}
        </button>
      </ViewerBar>
      <div ref={area} className="log-lines min-h-0 flex-1 overflow-auto" style={{ fontFamily: fontFamilyMono }}>
        <table ref={tableRef} className="border-collapse" style={{ minWidth: "100%" }}>
          {chunkedBodies(chunks, 2, row, shown.length)}
        </table>
      </div>
    </div>
  );
}

export default LogViewer;
