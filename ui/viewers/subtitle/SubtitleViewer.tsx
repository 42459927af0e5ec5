import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { CommitField, EmptyRow, HeadCell, SwitchedViewer } from "../shared/ViewerChrome";
import { parseSubtitles, subtitleFormat, writeCueField } from "./subtitles";

const TIME_FIELD_STYLE = { color: "var(--theme-accent-primary)" };

export function SubtitleViewer({ content = "", fileName, previewOnly = false, onChange }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<"table" | "raw">("table");
  const format = subtitleFormat(fileName);
  const cues = useMemo(() => parseSubtitles(content, fileName), [content, fileName]);
  const editable = onChange !== undefined && (format === "srt" || format === "vtt");

  const commit = (position: number, field: "start" | "end" | "text", value: string) => {
    const cue = parseSubtitles(content, fileName)[position];
    // A field left as it was writes nothing.
    if (!onChange || !cue || cue[field] === value) return;
    const next = writeCueField(content, cue, field, value);
    if (next !== content) onChange(next);
  };

  const table = (
    <div className="min-h-0 flex-1 overflow-auto">
      <table className="subtitle-table w-full border-collapse" style={{ fontSize: "inherit" }}>
        <thead>
          <tr>
            <HeadCell width="3rem">#</HeadCell>
            <HeadCell width="9rem">{t("viewers.subtitle.start")}</HeadCell>
            <HeadCell width="9rem">{t("viewers.subtitle.end")}</HeadCell>
            <HeadCell>{t("viewers.subtitle.text")}</HeadCell>
          </tr>
        </thead>
        <tbody>
          {cues.length === 0 && <EmptyRow columns={4}>{t("viewers.subtitle.noCues")}</EmptyRow>}
          {cues.map((cue, position) => (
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
          ))}
        </tbody>
      </table>
    </div>
  );

  return (
    <SwitchedViewer
      className="subtitle-viewer"
      previewOnly={previewOnly}
      tag={format === "" ? "SUB" : format.toUpperCase()}
      fileName={fileName}
      afterName={<span className="ml-2 shrink-0 text-xs text-theme-muted">{t("viewers.subtitle.cueCount", { count: cues.length })}</span>}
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
