import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { PRINT_LIMITS } from "../../lib/printing";
import { chunkedBodies, useChunkedRowsCopy } from "../shared/ChunkedRows";
import { useChunkWindow } from "../shared/useChunkWindow";
import { CommitField, EmptyRow, HeadCell, SwitchedViewer } from "../shared/ViewerChrome";
import { parseSubtitles, parseSubtitlesInTurns, subtitleFormat, writeCueField } from "./subtitles";
import type { SubtitleCue } from "./subtitles";

const TIME_FIELD_STYLE = { color: "var(--theme-accent-primary)" };
// A one-line cue at the usual text size; blocks are measured once drawn.
const ROW_ESTIMATE_PX = 40;

// Up to this size a file is read at once; a longer one a piece per task, as it could hold the page.
const READ_AT_ONCE_CHARS = 100_000;
const NO_CUES: SubtitleCue[] = [];

/** The cues of the text, or null while a long one is still being read. */
function useCues(content: string, fileName: string): SubtitleCue[] | null {
  const atOnce = content.length <= READ_AT_ONCE_CHARS;
  const direct = useMemo(() => (atOnce ? parseSubtitles(content, fileName) : null), [atOnce, content, fileName]);
  const [read, setRead] = useState<{ content: string; fileName: string; cues: SubtitleCue[] } | null>(null);
  useEffect(() => {
    if (atOnce) return;
    return parseSubtitlesInTurns(content, fileName, (cues) => setRead({ content, fileName, cues }));
  }, [atOnce, content, fileName]);
  if (direct) return direct;
  return read && read.content === content && read.fileName === fileName ? read.cues : null;
}

export function SubtitleViewer({ content = "", fileName, previewOnly = false, onChange }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<"table" | "raw">("table");
  const format = subtitleFormat(fileName);
  const read = useCues(content, fileName);
  const cues = read ?? NO_CUES;
  const editable = onChange !== undefined && (format === "srt" || format === "vtt");

  const commit = (position: number, field: "start" | "end" | "text", value: string) => {
    const cue = read?.[position];
    // A field left as it was writes nothing.
    if (!onChange || !cue || cue[field] === value) return;
    const next = writeCueField(content, cue, field, value);
    if (next !== content) onChange(next);
  };

  const scrollRef = useRef<HTMLDivElement>(null);
  const tableRef = useRef<HTMLTableElement>(null);
  // Long films have tens of thousands of cues: only the blocks of rows near the view are drawn.
  const chunks = useChunkWindow(scrollRef, tableRef, cues.length, ROW_ESTIMATE_PX, cues, PRINT_LIMITS.tableRows);
  useChunkedRowsCopy(scrollRef, tableRef, cues.length, (position) => {
    const { index, start, end, text } = cues[position];
    return [String(index), start, end, text];
  });

  const row = (position: number) => {
    const cue = cues[position];
    return (
      <tr key={position} className="subtitle-cue align-top hover:bg-theme-hover" style={{ borderBottom: "1px solid var(--theme-border-primary)" }}>
        <td className="px-3 py-2 font-mono text-theme-muted">{cue.index}</td>
        {(["start", "end"] as const).map((field) => (
          <td key={field} className="px-3 py-2 font-mono" style={TIME_FIELD_STYLE}>
            {editable ? (
              <CommitField
                ariaLabel={field}
                value={cue[field]}
                className="w-full font-mono"
                style={TIME_FIELD_STYLE}
                onCommit={(value) => commit(position, field, value)}
              />
            ) : (
              cue[field]
            )}
          </td>
        ))}
        <td className="whitespace-pre-wrap px-3 py-2 text-theme-primary">
          {editable ? (
            <CommitField
              ariaLabel="text"
              multiline
              rows={cue.text.split("\n").length}
              value={cue.text}
              className="text-theme-primary"
              onCommit={(value) => commit(position, "text", value)}
            />
          ) : (
            cue.text
          )}
        </td>
      </tr>
    );
  };

  const table = (
    <div ref={scrollRef} className="min-h-0 flex-1 overflow-auto">
      <table ref={tableRef} className="subtitle-table w-full border-collapse" style={{ fontSize: "inherit" }}>
        <thead>
          <tr>
            <HeadCell width="3rem">#</HeadCell>
            <HeadCell width="9rem">{t("viewers.subtitle.start")}</HeadCell>
            <HeadCell width="9rem">{t("viewers.subtitle.end")}</HeadCell>
            <HeadCell>{t("viewers.subtitle.text")}</HeadCell>
          </tr>
        </thead>
        {read === null ? (
          <tbody aria-busy="true" />
        ) : cues.length === 0 ? (
          <tbody>
            <EmptyRow columns={4}>{t("viewers.subtitle.noCues")}</EmptyRow>
          </tbody>
        ) : (
          chunkedBodies(chunks, 4, row, cues.length)
        )}
      </table>
    </div>
  );

  return (
    <SwitchedViewer
      className="subtitle-viewer"
      previewOnly={previewOnly}
      tag={format === "" ? "SUB" : format.toUpperCase()}
      fileName={fileName}
      afterName={read && <span className="ml-2 shrink-0 text-xs text-theme-muted">{t("viewers.subtitle.cueCount", { count: cues.length })}</span>}
      options={[
        { value: "table", label: t("viewers.subtitle.tableView") },
        { value: "raw", label: t("viewers.subtitle.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={table}
      content={content}
      rawLanguage="plaintext"
    />
  );
}

export default SubtitleViewer;
