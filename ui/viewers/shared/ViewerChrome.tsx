import { useEffect, useRef, useState } from "react";
import type { CSSProperties, KeyboardEvent, ReactNode } from "react";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import { useDocumentLinkHandlers } from "./documentLinks";
import { CodeViewer } from "../code/CodeViewer";
import "./ViewerChrome.css";

/** The text settings the document viewers draw with. */
export function useViewerTextSettings() {
  return useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, lineHeight: state.lineHeight, fontFamilyMono: state.fontFamilyMono })),
  );
}

const MONO = "ui-monospace, SFMono-Regular, Menlo, Consolas, monospace";

/** The bar at the top of a viewer: format tag, separator, file name, then the viewer's own items. */
export function ViewerBar({
  tag,
  fileName,
  separator = "-",
  afterName,
  children,
  scrollable = false,
  controlsGap = "0.5rem",
}: {
  tag: string;
  fileName: string;
  separator?: string;
  afterName?: ReactNode;
  children?: ReactNode;
  /** Space between the viewer's own items at the right end. */
  controlsGap?: string;
  /** The bar's contents scroll sideways when they do not fit. */
  scrollable?: boolean;
}) {
  return (
    <div
      className={`viewer-bar sticky top-0 flex shrink-0 items-center gap-2 px-4${scrollable ? " overflow-x-auto" : ""}`}
      style={{
        zIndex: 20,
        height: "45px",
        fontSize: "14px",
        lineHeight: "normal",
        background: "var(--theme-bg-secondary)",
        borderBottom: "1px solid var(--theme-border-primary)",
      }}
    >
      <span className="viewer-tag shrink-0 text-xs uppercase text-theme-muted" style={{ fontFamily: MONO }}>
        {tag}
      </span>
      <span className="shrink-0 text-xs text-theme-muted">{separator}</span>
      <span className="viewer-file-name min-w-0 truncate text-xs text-theme-secondary">{fileName}</span>
      {afterName}
      <div className="ml-auto flex shrink-0 items-center" style={{ gap: controlsGap }}>
        {children}
      </div>
    </div>
  );
}

export interface SwitchOption<T extends string> {
  value: T;
  label: string;
}

/** The look of a choice button: the current one on the accent colour with white text. */
export function choiceLook(current: boolean, className: string) {
  return {
    "aria-pressed": current,
    className: `${className} ${current ? "" : "text-theme-muted hover:bg-theme-hover hover:text-theme-primary"}`,
    style: current ? { background: "var(--theme-accent-primary)", color: "#fff" } : undefined,
  };
}

/** A segmented switch; the current segment is drawn on the accent colour. */
export function ViewSwitch<T extends string>({
  options,
  value,
  onChange,
}: {
  options: ReadonlyArray<SwitchOption<T>>;
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <div className="view-switch flex overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }}>
      {options.map((option) => (
        <button key={option.value} type="button" {...choiceLook(option.value === value, "px-2 py-0.5 text-xs")} onClick={() => onChange(option.value)}>
          {option.label}
        </button>
      ))}
    </div>
  );
}

/** A small muted text button, as used for Expand all and Collapse all. */
export function TextButton({ onClick, children, title }: { onClick: () => void; children: ReactNode; title?: string }) {
  return (
    <button type="button" title={title} className="px-1 text-xs text-theme-muted hover:text-theme-primary" onClick={onClick}>
      {children}
    </button>
  );
}

export function Divider() {
  return <span className="text-theme-muted">|</span>;
}

/** Fold marker of a section header. */
export function FoldMarker({ open }: { open: boolean }) {
  return (
    <span className="select-none text-xs text-theme-muted" aria-hidden="true">
      {open ? "▼" : "▶"}
    </span>
  );
}

export const FIELD_FOCUS_CLASS = "commit-field";

/**
 * A field that commits when it is left; Enter leaves a one-line field. While it is not being
 * edited it follows the document, so leaving it never writes back a value the editor has since
 * changed.
 */
export function CommitField({
  value,
  onCommit,
  multiline = false,
  rows,
  className = "",
  style,
  sizeToText,
  ariaLabel,
  placeholder,
  title,
}: {
  value: string;
  onCommit: (text: string) => void;
  multiline?: boolean;
  rows?: number;
  className?: string;
  style?: CSSProperties;
  /** Width in characters from the current text, measured on every keystroke. */
  sizeToText?: (text: string) => number;
  ariaLabel?: string;
  placeholder?: string;
  title?: string;
}) {
  const [text, setText] = useState(value);
  const [shown, setShown] = useState(value);
  const focused = useRef(false);
  if (value !== shown && !focused.current) {
    setShown(value);
    setText(value);
  }
  const common = {
    "aria-label": ariaLabel,
    placeholder,
    title,
    className: `${FIELD_FOCUS_CLASS} rounded border border-transparent bg-transparent px-1 outline-none hover:border-theme-primary ${className}`,
    value: text,
    onFocus: () => {
      focused.current = true;
    },
    onBlur: () => {
      focused.current = false;
      setShown(value);
      onCommit(text);
    },
  };
  if (multiline) {
    return (
      <textarea
        {...common}
        rows={rows}
        style={{ ...style, resize: "none", width: "100%" }}
        onChange={(event) => setText(event.target.value)}
      />
    );
  }
  return (
    <input
      {...common}
      type="text"
      style={{ ...style, ...(sizeToText ? { width: `${sizeToText(text)}ch` } : {}) }}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event: KeyboardEvent<HTMLInputElement>) => {
        if (event.key === "Enter") event.currentTarget.blur();
      }}
    />
  );
}

/** A heading cell of the sticky heading row of a viewer's table. */
export function HeadCell({ children, width }: { children: ReactNode; width?: string }) {
  return (
    <th
      className="sticky top-0 bg-theme-secondary px-3 py-2 text-left font-medium text-theme-muted"
      style={{ width, fontSize: "0.85em", borderBottom: "1px solid var(--theme-border-primary)" }}
    >
      {children}
    </th>
  );
}

/** The empty-table message under the heading row. */
export function EmptyRow({ columns, children }: { columns: number; children: ReactNode }) {
  return (
    <tr>
      <td colSpan={columns} className="p-8 text-center text-theme-muted">
        {children}
      </td>
    </tr>
  );
}

/**
 * The common frame of a viewer with a structured form and a raw text form: in the preview pane
 * only the structured body, otherwise the bar with the viewer's controls and the view switch.
 */
export function SwitchedViewer<T extends string>({
  className,
  previewOnly,
  tag,
  fileName,
  separator,
  afterName,
  controlsGap,
  controls,
  options,
  view,
  onView,
  rawView,
  body,
  content,
  rawLanguage,
  notice,
}: {
  className: string;
  previewOnly: boolean;
  tag: string;
  fileName: string;
  separator?: string;
  afterName?: ReactNode;
  controlsGap?: string;
  controls?: ReactNode;
  options: ReadonlyArray<SwitchOption<T>>;
  view: T;
  onView: (view: T) => void;
  rawView: T;
  body: ReactNode;
  content: string;
  rawLanguage: string;
  /** The refusal of the last edit, shown above the body. */
  notice?: string;
}) {
  const { fontSize, lineHeight } = useViewerTextSettings();
  const linkHandlers = useDocumentLinkHandlers();
  return (
    <div className={`${className} flex h-full flex-col bg-theme-primary`} style={{ fontSize: `${fontSize}px`, lineHeight }} {...linkHandlers}>
      {!previewOnly && (
        <ViewerBar tag={tag} fileName={fileName} separator={separator} afterName={afterName} controlsGap={controlsGap}>
          {controls}
          {options.length > 0 && <ViewSwitch options={options} value={view} onChange={onView} />}
        </ViewerBar>
      )}
      <EditNotice message={notice} />
      {previewOnly || view !== rawView ? (
        body
      ) : (
        <div className="min-h-0 flex-1 overflow-hidden">
          <CodeViewer content={content} language={rawLanguage} fileName={fileName} hideHeader />
        </div>
      )}
    </div>
  );
}

export type FramedView = "preview" | "split" | "code";

/** The body of a viewer that shows a framed rendering, its source, or both side by side. */
export function FramedViewBody({ view, code, preview, splitPreview }: { view: FramedView; code: ReactNode; preview: ReactNode; splitPreview: ReactNode }) {
  return (
    <div className="flex min-h-0 flex-1 overflow-hidden">
      {view === "code" && <div className="min-w-0 flex-1">{code}</div>}
      {view === "preview" && <div className="min-w-0 flex-1">{preview}</div>}
      {view === "split" && (
        <>
          <div className="min-w-0 flex-1 basis-0 overflow-hidden" style={{ borderRight: "1px solid var(--theme-border-primary)" }}>
            {code}
          </div>
          <div className="min-w-0 flex-1 basis-0">{splitPreview}</div>
        </>
      )}
    </div>
  );
}

/** A copy of the set with the item added, or removed when it was there. */
export function toggled<T>(set: ReadonlySet<T>, item: T): Set<T> {
  const next = new Set(set);
  if (!next.delete(item)) next.add(item);
  return next;
}

/**
 * Hands controls to the edit toolbar while the viewer is the preview pane: on mount and whenever
 * one of `deps` changes, and null when it goes away.
 */
export function useHandedControls(
  previewOnly: boolean,
  onToolbarControls: ((controls: ReactNode | null) => void) | undefined,
  controls: ReactNode,
  deps: readonly unknown[],
) {
  const hand = useRef(onToolbarControls);
  hand.current = onToolbarControls;
  const latest = useRef(controls);
  latest.current = controls;
  const offers = previewOnly && onToolbarControls !== undefined;
  useEffect(() => {
    if (offers) hand.current?.(latest.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [offers, ...deps]);
  useEffect(() => {
    if (!offers) return;
    return () => hand.current?.(null);
  }, [offers]);
}

/** A refused edit's message, in the error colour, above a viewer's body. */
export function EditNotice({ message, className = "" }: { message?: string; className?: string }) {
  if (!message) return null;
  return (
    <div
      role="alert"
      className={`edit-notice shrink-0 px-4 py-1 ${className}`}
      style={{ fontSize: "0.75rem", color: "var(--theme-error)", borderBottom: "1px solid var(--theme-border-primary)" }}
    >
      {message}
    </div>
  );
}

/**
 * The refusal of the last edit, kept for as long as the text it was about stays: `refuse` records
 * one for the current text, `clear` drops it once an edit goes through.
 */
export function useEditNotice(content: string) {
  const [notice, setNotice] = useState<{ message: string; text: string } | null>(null);
  return {
    notice: notice !== null && notice.text === content ? notice.message : undefined,
    refuse: (message: string) => setNotice({ message, text: content }),
    clear: () => setNotice(null),
  };
}
