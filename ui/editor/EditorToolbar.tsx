// The edit toolbar: Markdown formatting, the layout switch, Save and leaving edit mode.
// It handles no keys itself; the window's shortcuts do.
import { Fragment, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useWorkspaceStore, type EditorViewMode } from "../stores/workspaceStore";
import { insertLink, prefixLine, wrapBlock, wrapInline } from "./transforms";
import type { EditorRef, TransformResult } from "./types";
import {
  BoldIcon,
  CloseIcon,
  CodeBlockIcon,
  CodeIcon,
  ItalicIcon,
  LinkIcon,
  ListIcon,
  OrderedListIcon,
  QuoteIcon,
  StrikeIcon,
  TaskIcon,
} from "./icons";
import "./EditorToolbar.css";

type Transform = (text: string, start: number, end: number) => TransformResult;

interface ToolbarAction {
  id: string;
  tooltipKey: string;
  label?: string;
  icon?: () => ReactNode;
  transform: Transform;
}

const FENCE = "```";
const prefix = (p: string): Transform => (text, start, end) => prefixLine(text, start, end, p);
const inline = (m: string): Transform => (text, start, end) => wrapInline(text, start, end, m);

/** The formatting buttons in display order, by group. */
export const TOOLBAR_GROUPS: ToolbarAction[][] = [
  [
    { id: "h1", tooltipKey: "editor.heading1", label: "H1", transform: prefix("# ") },
    { id: "h2", tooltipKey: "editor.heading2", label: "H2", transform: prefix("## ") },
    { id: "h3", tooltipKey: "editor.heading3", label: "H3", transform: prefix("### ") },
  ],
  [
    { id: "bold", tooltipKey: "editor.bold", icon: BoldIcon, transform: inline("**") },
    { id: "italic", tooltipKey: "editor.italic", icon: ItalicIcon, transform: inline("*") },
    { id: "strikethrough", tooltipKey: "editor.strikethrough", icon: StrikeIcon, transform: inline("~~") },
  ],
  [
    { id: "unorderedList", tooltipKey: "editor.unorderedList", icon: ListIcon, transform: prefix("- ") },
    { id: "orderedList", tooltipKey: "editor.orderedList", icon: OrderedListIcon, transform: prefix("1. ") },
    { id: "taskList", tooltipKey: "editor.taskList", icon: TaskIcon, transform: prefix("- [ ] ") },
  ],
  [
    { id: "inlineCode", tooltipKey: "editor.inlineCode", icon: CodeIcon, transform: inline("`") },
    { id: "codeBlock", tooltipKey: "editor.codeBlock", icon: CodeBlockIcon, transform: (t, s, e) => wrapBlock(t, s, e, FENCE, FENCE) },
    { id: "link", tooltipKey: "editor.link", icon: LinkIcon, transform: insertLink },
    { id: "blockquote", tooltipKey: "editor.blockquote", icon: QuoteIcon, transform: prefix("> ") },
  ],
];

const VIEW_MODES: ReadonlyArray<{ mode: EditorViewMode; labelKey: string; tooltipKey: string }> = [
  { mode: "raw", labelKey: "editor.raw", tooltipKey: "editor.rawMarkdown" },
  { mode: "split", labelKey: "editor.split", tooltipKey: "editor.splitView" },
  { mode: "preview", labelKey: "editor.previewLabel", tooltipKey: "editor.preview" },
];

export interface EditorToolbarProps {
  editorRef: EditorRef;
  viewMode: EditorViewMode;
  onViewModeChange: (mode: EditorViewMode) => void;
  onSave: () => void;
  onExitEdit: () => void;
  isModified: boolean;
  showViewModeToggle?: boolean;
  isMarkdown?: boolean;
  extraControls?: ReactNode;
  rightControls?: ReactNode;
}

const Separator = () => <div className="editor-toolbar-separator" aria-hidden="true" />;

export function EditorToolbar({
  editorRef,
  viewMode,
  onViewModeChange,
  onSave,
  onExitEdit,
  isModified,
  showViewModeToggle = true,
  isMarkdown = true,
  extraControls,
  rightControls,
}: EditorToolbarProps) {
  const { t } = useTranslation();
  const editingTabId = useWorkspaceStore((s) => s.editingTabId);
  const encodingKept = useWorkspaceStore((s) => s.tabs.find((tab) => tab.id === s.editingTabId)?.unknownEncoding !== true);
  const formattingEnabled = viewMode !== "preview" && encodingKept;

  const apply = (transform: Transform) => {
    const handle = editorRef.current;
    if (!handle || editingTabId === null || !encodingKept) return;
    const { start, end } = handle.getSelection();
    const result = transform(handle.getValue(), start, end);
    // Through the editor, as an edit it can undo; the editor hands the text on to the tab.
    handle.setValue(result.newContent);
    handle.setSelection(result.cursorStart, result.cursorEnd);
    handle.focus();
  };

  return (
    <div className="editor-toolbar flex shrink-0 items-center gap-1 overflow-x-auto border-b px-2" style={{ height: "45px" }} role="toolbar">
      {isMarkdown &&
        TOOLBAR_GROUPS.map((group, index) => (
          <Fragment key={group[0].id}>
            {index > 0 && <Separator />}
            {group.map((action) => (
              <button
                key={action.id}
                type="button"
                className="editor-toolbar-btn flex h-7 min-w-7 shrink-0 items-center justify-center rounded px-1.5 text-xs font-semibold"
                title={t(action.tooltipKey)}
                aria-label={t(action.tooltipKey)}
                data-action={action.id}
                disabled={!formattingEnabled}
                onClick={() => apply(action.transform)}
              >
                {action.icon ? action.icon() : action.label}
              </button>
            ))}
          </Fragment>
        ))}
      {extraControls}
      {!encodingKept && (
        <div className="editor-toolbar-notice flex min-w-0 items-center gap-1.5 px-2 text-xs" role="status" data-testid="encoding-notice">
          <svg width="14" height="14" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" className="shrink-0" aria-hidden="true">
            <rect x="5" y="11" width="14" height="10" rx="2" />
            <path d="M8 11V7a4 4 0 0 1 8 0v4" />
          </svg>
          <span>{t("editor.encodingNotKept")}</span>
        </div>
      )}
      <div className="flex-1" />
      {rightControls ? (
        <>
          {rightControls}
          <Separator />
        </>
      ) : null}
      {showViewModeToggle && (
        <div className="flex shrink-0 overflow-hidden rounded border" style={{ borderColor: "var(--theme-border-primary)" }} role="group">
          {VIEW_MODES.map(({ mode, labelKey, tooltipKey }) => (
            <button
              key={mode}
              type="button"
              className="editor-toolbar-mode px-2 py-0.5 text-xs"
              title={t(tooltipKey)}
              aria-pressed={viewMode === mode}
              data-view-mode={mode}
              onClick={() => onViewModeChange(mode)}
            >
              {t(labelKey)}
            </button>
          ))}
        </div>
      )}
      <button
        type="button"
        className={`shrink-0 rounded px-3 py-1 text-xs font-medium ${isModified ? "btn-primary" : "editor-toolbar-btn"}`}
        title={t("editor.save")}
        disabled={!isModified}
        data-action="save"
        onClick={onSave}
      >
        {t("common.save")}
      </button>
      <button
        type="button"
        className="editor-toolbar-btn flex h-7 w-7 shrink-0 items-center justify-center rounded"
        title={t("editor.exitEditMode")}
        aria-label={t("editor.exitEditMode")}
        data-action="exit"
        onClick={onExitEdit}
      >
        <CloseIcon />
      </button>
    </div>
  );
}

export default EditorToolbar;
