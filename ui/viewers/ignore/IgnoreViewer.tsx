import { useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { Divider, FoldMarker, SwitchedViewer, TextButton, toggled, useEditNotice, useHandedControls, useViewerTextSettings } from "../shared/ViewerChrome";
import { readsBackOtherwiseMessage } from "../shared/editRefused";
import { getIgnoreToolLabel, isRobotsLikeFile, parseIgnoreFile, parseRobotsFile, toggleRule } from "./ignoreRules";
import type { IgnoreEntry, IgnoreRuleKind } from "./ignoreRules";

const KIND_COLOURS: Record<IgnoreRuleKind, string> = { folder: "#eab308", file: "#3b82f6", glob: "#a855f7" };
const KIND_TINTS: Record<IgnoreRuleKind, string> = {
  folder: "rgba(234, 179, 8, 0.15)",
  file: "rgba(59, 130, 246, 0.15)",
  glob: "rgba(168, 85, 247, 0.15)",
};
const RED = "#ef4444";

function KindIcon({ entry }: { entry: IgnoreEntry }) {
  const colour = KIND_COLOURS[entry.type];
  const shape =
    entry.type === "folder" ? (
      <path d="M3 6a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill={colour} />
    ) : entry.type === "glob" ? (
      <path d="M12 3v18M3 12h18M5.6 5.6l12.8 12.8M18.4 5.6 5.6 18.4" stroke={colour} strokeWidth="2" strokeLinecap="round" />
    ) : (
      <path d="M6 2h8l4 4v16H6zM14 2v4h4" fill="none" stroke={colour} strokeWidth="2" strokeLinejoin="round" />
    );
  return (
    <span className="relative inline-block" style={{ width: "1rem", height: "1rem", opacity: entry.enabled ? 1 : 0.4 }}>
      <svg viewBox="0 0 24 24" width="100%" height="100%" aria-hidden="true">
        {shape}
      </svg>
      {entry.isNegation && (
        <span
          className="negation-mark absolute flex items-center justify-center rounded-full font-bold text-white"
          style={{ right: "-0.25rem", bottom: "-0.25rem", width: "0.75rem", height: "0.75rem", fontSize: "7px", background: RED }}
        >
          !
        </span>
      )}
    </span>
  );
}

function Switch({ on, onFlip }: { on: boolean; onFlip?: () => void }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      disabled={!onFlip}
      onClick={onFlip}
      className="relative inline-block rounded-full"
      style={{
        width: "1.75rem",
        height: "1rem",
        background: on ? "var(--theme-accent-primary)" : "var(--theme-border-primary)",
        cursor: onFlip ? "pointer" : "default",
        opacity: onFlip ? 1 : 0.6,
      }}
    >
      <span
        className="absolute rounded-full bg-white shadow"
        style={{ width: "0.75rem", height: "0.75rem", top: "0.125rem", left: on ? "0.875rem" : "0.125rem" }}
      />
    </button>
  );
}

export function IgnoreViewer({ content = "", fileName, previewOnly = false, onChange, onToolbarControls }: ViewerProps) {
  const { t } = useTranslation();
  const { fontSize, lineHeight } = useViewerTextSettings();
  const [view, setView] = useState<"structured" | "raw">("structured");
  const [folded, setFolded] = useState<ReadonlySet<number>>(() => new Set());
  const robots = isRobotsLikeFile(fileName);
  const sections = useMemo(() => (robots ? parseRobotsFile(content) : parseIgnoreFile(content)), [content, robots]);
  const total = sections.reduce((sum, section) => sum + section.entries.length, 0);
  const disabled = sections.reduce((sum, section) => sum + section.entries.filter((entry) => !entry.enabled).length, 0);

  const sectionCount = useRef(sections.length);
  sectionCount.current = sections.length;
  const expandAll = () => setFolded(new Set());
  const collapseAll = () => setFolded(new Set(Array.from({ length: sectionCount.current }, (_, index) => index)));
  const foldButtons = (
    <>
      <TextButton onClick={expandAll}>{t("viewers.json.expandAll")}</TextButton>
      <TextButton onClick={collapseAll}>{t("viewers.json.collapseAll")}</TextButton>
    </>
  );

  useHandedControls(previewOnly, onToolbarControls, <span className="flex items-center gap-1">{foldButtons}</span>, []);

  const canToggle = onChange !== undefined;
  const { notice, refuse, clear } = useEditNotice(content);
  // A switch comments its rule's line out or in; every other line stays as it is. A change that
  // would not read back as just that rule switched over is refused.
  const flip = (sectionIndex: number, entryIndex: number) => {
    if (!onChange) return;
    const next = toggleRule(content, sections, [sectionIndex, entryIndex], robots);
    if (next === null) {
      refuse(readsBackOtherwiseMessage());
      return;
    }
    clear();
    onChange(next);
  };

  const body = (
    <div className="ignore-sections flex min-h-0 flex-1 flex-col gap-3 overflow-auto p-4">
      {sections.length === 0 && <p className="py-8 text-center text-sm text-theme-muted">{t("viewers.ignore.noEntries")}</p>}
      {sections.map((section, s) => {
        const open = !folded.has(s);
        const off = section.entries.filter((entry) => !entry.enabled).length;
        return (
          <div key={s} className="ignore-section overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }}>
            <button
              type="button"
              className="flex w-full items-center gap-2 bg-theme-secondary px-3 py-2 text-left hover:bg-theme-hover"
              onClick={() => setFolded((current) => toggled(current, s))}
            >
              <FoldMarker open={open} />
              <span className="section-name min-w-0 flex-1 truncate text-sm font-medium text-theme-primary">
                {section.name === "" ? t("viewers.ignore.generalSection") : section.name}
              </span>
              {off > 0 && (
                <span className="text-sm text-theme-muted" style={{ opacity: 0.6 }}>
                  {t("viewers.ignore.disabled", { count: off })}
                </span>
              )}
              <span className="section-count text-sm text-theme-muted">{t("viewers.ignore.entries", { count: section.entries.length })}</span>
            </button>
            {open && section.entries.length > 0 && (
              <table className="w-full" style={{ tableLayout: "fixed", fontSize: `${fontSize}px`, lineHeight }}>
                <colgroup>
                  <col style={{ width: "28px" }} />
                  <col />
                  <col style={{ width: "60px" }} />
                  <col style={{ width: "72px" }} />
                  <col style={{ width: "48px" }} />
                </colgroup>
                <tbody>
                  {section.entries.map((entry, e) => (
                    <tr
                      key={e}
                      className="ignore-rule hover:bg-theme-hover"
                      data-enabled={entry.enabled}
                      style={{ borderTop: "1px solid var(--theme-border-primary)", opacity: entry.enabled ? 1 : 0.5 }}
                    >
                      <td className="px-1.5 py-1">
                        <KindIcon entry={entry} />
                      </td>
                      <td
                        className={`rule-pattern truncate px-1 py-1 font-mono ${entry.enabled ? "text-theme-primary" : "text-theme-muted line-through"}`}
                      >
                        {entry.pattern}
                      </td>
                      <td className="px-1 py-1">
                        <span
                          className="rounded px-1.5 py-0.5 font-medium"
                          style={{ fontSize: "10px", color: KIND_COLOURS[entry.type], background: KIND_TINTS[entry.type] }}
                        >
                          {t(`viewers.ignore.${entry.type}`)}
                        </span>
                      </td>
                      <td className="px-1 py-1">
                        {entry.isNegation ? (
                          <span className="rounded px-1.5 py-0.5 font-medium" style={{ fontSize: "10px", color: RED, background: "rgba(239, 68, 68, 0.15)" }}>
                            {t("viewers.ignore.negation")}
                          </span>
                        ) : (
                          <span className="rounded bg-theme-secondary px-1.5 py-0.5 font-medium text-theme-muted" style={{ fontSize: "10px" }}>
                            {t("viewers.ignore.include")}
                          </span>
                        )}
                      </td>
                      <td className="px-1 py-1">
                        <Switch on={entry.enabled} onFlip={canToggle ? () => flip(s, e) : undefined} />
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
          </div>
        );
      })}
    </div>
  );

  return (
    <SwitchedViewer
      className="ignore-viewer"
      previewOnly={previewOnly}
      tag={getIgnoreToolLabel(fileName)}
      fileName={fileName}
      afterName={
        view === "structured" && total > 0 ? (
          <span className="ml-2 shrink-0 text-xs text-theme-muted">
            {t("viewers.ignore.entries", { count: total })}
            {disabled > 0 && <span style={{ opacity: 0.6 }}>{` · ${t("viewers.ignore.disabled", { count: disabled })}`}</span>}
          </span>
        ) : undefined
      }
      controls={
        view === "structured" ? (
          <>
            {foldButtons}
            <Divider />
          </>
        ) : undefined
      }
      options={[
        { value: "structured", label: t("viewers.ignore.structuredView") },
        { value: "raw", label: t("viewers.ignore.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={body}
      content={content}
      rawLanguage="plaintext"
      notice={notice}
    />
  );
}

export default IgnoreViewer;
