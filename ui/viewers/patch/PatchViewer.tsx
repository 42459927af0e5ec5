import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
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

function PatchFileBox({ file, index, collapsed, onToggle }: { file: PatchFile; index: number; collapsed: boolean; onToggle: () => void }) {
  return (
    <div className="patch-file overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }}>
      <button
        type="button"
        className="flex w-full items-center gap-2 bg-theme-secondary px-3 py-2 text-left hover:bg-theme-hover"
        onClick={onToggle}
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
            <tbody>{file.hunks.flatMap((hunk, h) => hunk.lines.map((line, l) => <PatchRow key={`${h}:${l}`} line={line} />))}</tbody>
          </table>
        </div>
      )}
    </div>
  );
}

export function PatchViewer({ content = "", fileName, previewOnly = false }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<"structured" | "raw">("structured");
  const [collapsed, setCollapsed] = useState<ReadonlySet<number>>(() => new Set());
  const files = useMemo(() => parsePatch(content), [content]);
  const additions = files.reduce((sum, file) => sum + file.additions, 0);
  const deletions = files.reduce((sum, file) => sum + file.deletions, 0);

  const toggle = (index: number) => setCollapsed((current) => toggled(current, index));

  const structured = (
    <div className="patch-files flex min-h-0 flex-1 flex-col gap-3 overflow-auto p-4">
      {files.length === 0 ? (
        <p className="py-8 text-center text-sm text-theme-muted">{t("viewers.patch.noHunks")}</p>
      ) : (
        files.map((file, index) => (
          <PatchFileBox key={index} file={file} index={index} collapsed={collapsed.has(index)} onToggle={() => toggle(index)} />
        ))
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
