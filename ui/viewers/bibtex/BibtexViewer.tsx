import { Fragment, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { PRINT_LIMITS } from "../../lib/printing";
import { chunkedBodies, useChunkedRowsCopy } from "../shared/ChunkedRows";
import { collapsedSpace } from "../../lib/wholeCopy";
import { useChunkWindow } from "../shared/useChunkWindow";
import { CommitField, EmptyRow, HeadCell, SwitchedViewer, useEditNotice } from "../shared/ViewerChrome";
import { refusalMessage } from "../shared/editRefused";
import { parseBibtex, writeBibField } from "./bibtex";

const SMALL = { fontSize: "0.85em" };
// A closed entry at the usual text size; blocks are measured once drawn.
const ROW_ESTIMATE_PX = 40;

export function BibtexViewer({ content = "", fileName, previewOnly = false, onChange }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<"table" | "raw">("table");
  const [openKey, setOpenKey] = useState<string | null>(null);
  const entries = useMemo(() => parseBibtex(content), [content]);

  const { notice, refuse, clear } = useEditNotice(content);
  const commit = (field: string, shown: string, value: string) => {
    // A field left as it was writes nothing, also where entries sharing its key differ.
    if (!onChange || openKey === null || value === shown) return;
    let next: string;
    try {
      next = writeBibField(content, parseBibtex(content), openKey, field, value);
    } catch (error) {
      refuse(refusalMessage(error));
      return;
    }
    clear();
    if (next !== content) onChange(next);
  };

  const scrollRef = useRef<HTMLDivElement>(null);
  const tableRef = useRef<HTMLTableElement>(null);
  // A large bibliography draws only the blocks of entries near the view.
  const chunks = useChunkWindow(scrollRef, tableRef, entries.length, ROW_ESTIMATE_PX, entries, PRINT_LIMITS.tableRows);
  useChunkedRowsCopy(scrollRef, tableRef, entries.length, (position) => {
    const { type, key, fields } = entries[position];
    // A field's line breaks are laid out as spaces.
    return [type, key, fields.get("title") ?? "-", fields.get("author") ?? "-", fields.get("year") ?? "-"].map((cell) => collapsedSpace(cell).trim());
  });

  const row = (position: number) => {
    const entry = entries[position];
    const opened = entry.key === openKey;
    return (
      <Fragment key={position}>
        <tr
          className="bib-entry cursor-pointer hover:bg-theme-hover"
          style={{ borderBottom: "1px solid var(--theme-border-primary)" }}
          onClick={() => setOpenKey(opened ? null : entry.key)}
        >
          <td className="px-3 py-2">
            <span
              className="rounded px-1.5 py-0.5 font-mono"
              style={{ ...SMALL, color: "var(--theme-accent-primary)", background: "color-mix(in srgb, var(--theme-accent-primary) 10%, transparent)" }}
            >
              {entry.type}
            </span>
          </td>
          <td className="max-w-[10rem] truncate px-3 py-2 font-mono text-theme-secondary" style={SMALL}>
            {entry.key}
          </td>
          <td className="px-3 py-2 text-theme-primary">{entry.fields.get("title") ?? "-"}</td>
          <td className="max-w-[12rem] truncate px-3 py-2 text-theme-secondary">{entry.fields.get("author") ?? "-"}</td>
          <td className="px-3 py-2 font-mono text-theme-muted" style={SMALL}>
            {entry.fields.get("year") ?? "-"}
          </td>
        </tr>
        {opened && (
          <tr className="bib-detail" style={{ background: "color-mix(in srgb, var(--theme-bg-secondary) 50%, transparent)" }}>
            <td colSpan={5} className="px-6 py-3">
              <div className="grid gap-x-4 gap-y-1" style={{ gridTemplateColumns: "max-content 1fr" }}>
                {[...entry.fields].map(([name, value]) => (
                  <Fragment key={name}>
                    <span className="self-center font-mono text-theme-muted" style={SMALL}>
                      {name}
                    </span>
                    {onChange ? (
                      <CommitField ariaLabel={name} value={value} className="w-full text-theme-primary" onCommit={(text) => commit(name, value, text)} />
                    ) : (
                      <span className="text-theme-primary">{value}</span>
                    )}
                  </Fragment>
                ))}
              </div>
            </td>
          </tr>
        )}
      </Fragment>
    );
  };

  const table = (
    <div ref={scrollRef} className="min-h-0 flex-1 overflow-auto">
      <table ref={tableRef} className="bib-table w-full border-collapse" style={{ fontSize: "inherit" }}>
        <thead>
          <tr>
            <HeadCell width="6rem">{t("viewers.bib.type")}</HeadCell>
            <HeadCell width="10rem">{t("viewers.bib.key")}</HeadCell>
            <HeadCell>{t("viewers.bib.title")}</HeadCell>
            <HeadCell width="12rem">{t("viewers.bib.author")}</HeadCell>
            <HeadCell width="4rem">{t("viewers.bib.year")}</HeadCell>
          </tr>
        </thead>
        {entries.length === 0 ? (
          <tbody>
            <EmptyRow columns={5}>{t("viewers.bib.noEntries")}</EmptyRow>
          </tbody>
        ) : (
          chunkedBodies(chunks, 5, row, entries.length)
        )}
      </table>
    </div>
  );

  return (
    <SwitchedViewer
      className="bib-viewer"
      previewOnly={previewOnly}
      tag="BibTeX"
      fileName={fileName}
      afterName={<span className="ml-2 shrink-0 text-xs text-theme-muted">{t("viewers.bib.entries", { count: entries.length })}</span>}
      options={[
        { value: "table", label: t("viewers.bib.tableView") },
        { value: "raw", label: t("viewers.bib.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={table}
      content={content}
      rawLanguage="plaintext"
      notice={notice}
    />
  );
}

export default BibtexViewer;
