import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { PRINT_LIMITS, registerPrintRows } from "../../lib/printing";
import { reachedRows, useDrawnRows } from "../shared/drawnRows";
import type { ViewerProps } from "../../formats/viewerContract";
import { FoldMarker, SwitchedViewer, toggled } from "../shared/ViewerChrome";
import { parsePatch, patchFileName } from "./parsePatch";
import type { PatchFile, PatchLine } from "./parsePatch";

const ADD_COLOUR = "#22863a";
const DEL_COLOUR = "#cb2431";
const ROW_TINT = { add: "rgba(0, 199, 88, 0.1)", del: "rgba(251, 44, 54, 0.1)", context: undefined } as const;
const PREFIX = { add: "+", del: "-", context: " " } as const;

function PatchRow({ line }: { line: PatchLine }) {
  if (line.type === "header") {
    return (
      <tr className="patch-hunk-header">
        <td colSpan={3} className="px-3 py-1 text-xs text-theme-muted" style={{ background: "rgba(48, 128, 255, 0.1)" }}>
          {line.content}
        </td>
      </tr>
    );
  }
  const numberCell = (value: number | undefined) => (
    <td
      className="select-none px-2 text-right text-xs text-theme-muted"
      style={{ width: "3rem", minWidth: "3rem", borderRight: "1px solid var(--theme-border-primary)" }}
    >
      {value ?? ""}
    </td>
  );
  return (
    <tr className="patch-line row-dim-hover" data-type={line.type} style={{ background: ROW_TINT[line.type] }}>
      {numberCell(line.oldLine)}
      {numberCell(line.newLine)}
      <td
        className="whitespace-pre px-3 py-0"
        style={{ color: line.type === "add" ? ADD_COLOUR : line.type === "del" ? DEL_COLOUR : undefined }}
      >
        {PREFIX[line.type] + line.content}
      </td>
    </tr>
  );
}

const rowCount = (file: PatchFile) => file.hunks.reduce((sum, hunk) => sum + hunk.lines.length, 0);

/** The first `rows` rows of a file, hunk after hunk. */
function fileRows(file: PatchFile, rows: number): ReactNode[] {
  const drawn: ReactNode[] = [];
  for (let h = 0; h < file.hunks.length && drawn.length < rows; h += 1) {
    const lines = file.hunks[h].lines;
    for (let l = 0; l < lines.length && drawn.length < rows; l += 1) drawn.push(<PatchRow key={`${h}:${l}`} line={lines[l]} />);
  }
  return drawn;
}

// A box is drawn again only when its file, its fold or its drawn rows change: each stretch of a
// long patch then draws only its own rows.
const PatchFileBox = memo(function PatchFileBox({
  file,
  index,
  collapsed,
  onToggle,
  rows,
}: {
  file: PatchFile;
  index: number;
  collapsed: boolean;
  onToggle: (index: number) => void;
  rows: number;
}) {
  return (
    <div className="patch-file overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }}>
      <button
        type="button"
        className="flex w-full items-center gap-2 bg-theme-secondary px-3 py-2 text-left hover:bg-theme-hover"
        onClick={() => onToggle(index)}
      >
        <FoldMarker open={!collapsed} />
        <span className="patch-file-name min-w-0 flex-1 truncate font-mono text-sm font-medium text-theme-primary">
          {patchFileName(file, index)}
        </span>
        <span className="font-mono text-xs" style={{ color: ADD_COLOUR }}>
          +{file.additions}
        </span>
        <span className="font-mono text-xs" style={{ color: DEL_COLOUR }}>
          -{file.deletions}
        </span>
      </button>
      {!collapsed && (
        <div className="overflow-x-auto">
          <table className="w-full border-collapse font-mono">
            <tbody>{fileRows(file, rows)}</tbody>
          </table>
        </div>
      )}
    </div>
  );
});

export function PatchViewer({ content = "", fileName, previewOnly = false }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<"structured" | "raw">("structured");
  const [collapsed, setCollapsed] = useState<ReadonlySet<number>>(() => new Set());
  const files = useMemo(() => parsePatch(content), [content]);
  const counts = useMemo(() => files.map(rowCount), [files]);
  const total = useMemo(() => counts.reduce((sum, count) => sum + count, 0), [counts]);
  const drawn = useDrawnRows(total);
  const owner = useRef({});
  useEffect(() => registerPrintRows(owner.current, total, PRINT_LIMITS.lines), [total]);
  const additions = files.reduce((sum, file) => sum + file.additions, 0);
  const deletions = files.reduce((sum, file) => sum + file.deletions, 0);

  const toggle = useCallback((index: number) => setCollapsed((current) => toggled(current, index)), []);

  const boxes = reachedRows(counts, drawn).map((rows, index) => (
    <PatchFileBox key={index} file={files[index]} index={index} collapsed={collapsed.has(index)} onToggle={toggle} rows={rows} />
  ));

  const structured = (
    <div className="patch-files flex min-h-0 flex-1 flex-col gap-3 overflow-auto p-4">
      {files.length === 0 ? (
        <p className="py-8 text-center text-sm text-theme-muted">{t("viewers.patch.noHunks")}</p>
      ) : (
        boxes
      )}
    </div>
  );

  return (
    <SwitchedViewer
      className="patch-viewer"
      previewOnly={previewOnly}
      tag="DIFF"
      fileName={fileName}
      afterName={
        <span className="ml-2 flex shrink-0 gap-2 font-mono text-xs">
          <span style={{ color: ADD_COLOUR }}>{`+${additions} ${t("viewers.patch.additions")}`}</span>
          <span style={{ color: DEL_COLOUR }}>{`-${deletions} ${t("viewers.patch.deletions")}`}</span>
        </span>
      }
      options={[
        { value: "structured", label: t("viewers.patch.structuredView") },
        { value: "raw", label: t("viewers.patch.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={structured}
      content={content}
      rawLanguage="diff"
    />
  );
}

export default PatchViewer;
