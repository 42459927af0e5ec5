// The compare view: two texts in the editor's read-only diff editor. Loaded as
// a chunk of its own; the editor set-up (bundled package, workers) is the one
// of edit mode.
import { useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { DiffEditor, type DiffBeforeMount, type DiffOnMount } from "@monaco-editor/react";
import * as monaco from "monaco-editor";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import { useActiveTheme, useDarkMode } from "../../themes/useTheme";
import { getMonacoThemeId, registerMonacoTheme } from "../../editor/monacoTheme";
import "../../editor/MonacoEditor";
import { prestartEditorWorker, releaseSpareEditorWorker } from "../../editor/workers";
import { ViewerBar, ViewSwitch } from "../shared/ViewerChrome";
import { diffLanguage, isPendingDiff, parseDiffPayload } from "./DiffViewerModel";
import type { DiffPayload } from "./DiffViewerModel";
import "./DiffViewer.css";

export interface DiffViewerProps {
  content: string;
  fileName?: string;
}

type Layout = "sideBySide" | "inline";

function PendingIcon() {
  return (
    <svg width="48" height="48" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.5" style={{ opacity: 0.4 }} aria-hidden="true">
      <path d="M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z" />
      <path d="M14 2v6h6" />
    </svg>
  );
}

export function DiffViewer({ content }: DiffViewerProps) {
  const { t } = useTranslation();
  const payload = useMemo(() => parseDiffPayload(content), [content]);
  const [layout, setLayout] = useState<Layout>("sideBySide");
  const text = useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, lineHeight: state.lineHeight, fontFamilyMono: state.fontFamilyMono })),
  );
  const theme = useActiveTheme();
  const dark = useDarkMode();
  const palette = theme?.uiColors;
  const editorRef = useRef<monaco.editor.IStandaloneDiffEditor | null>(null);
  const nsRef = useRef<typeof monaco | null>(null);
  // The payload whose differences the editor has shown: until then the panes are unmarked, and
  // the bar says the comparison is under way (long texts take the editor's worker seconds).
  const [compared, setCompared] = useState<DiffPayload | null>(null);
  const current = useRef(payload);
  current.current = payload;
  const diffListener = useRef<monaco.IDisposable | null>(null);
  const first = useRef({ palette, dark });
  first.current = { palette, dark };

  // The colours the editor was last given, so a re-render with the same theme defines nothing.
  const applied = useRef<{ palette: typeof palette; dark: boolean } | null>(null);

  useEffect(() => {
    const ns = nsRef.current;
    if (!palette || !ns || !editorRef.current) return;
    if (applied.current?.palette === palette && applied.current.dark === dark) return;
    applied.current = { palette, dark };
    registerMonacoTheme(ns.editor, palette, dark);
    ns.editor.setTheme(getMonacoThemeId());
  }, [palette, dark]);

  // The wrapper disposes of the diff editor when it is taken down, but not of its two texts' models
  // (disposed while the editor still holds them, they would fail it): they are taken out of it and
  // disposed here first, or every compare left both texts in the page until the window closed.
  useEffect(
    () => () => {
      const editor = editorRef.current;
      const models = editor?.getModel();
      if (editor && models) {
        editor.setModel(null);
        models.original.dispose();
        models.modified.dispose();
      }
      diffListener.current?.dispose();
      diffListener.current = null;
      editorRef.current = null;
      nsRef.current = null;
      applied.current = null;
      releaseSpareEditorWorker();
    },
    [],
  );

  // While the tab waits for its second file, the editor's worker (which computes the differences)
  // loads its script, so "Compare with" does not wait for it.
  const waiting = payload !== null && isPendingDiff(payload);
  useEffect(() => {
    if (waiting) prestartEditorWorker();
  }, [waiting]);

  if (!payload) {
    return <div className="flex h-full w-full items-center justify-center text-sm text-theme-muted">Invalid diff data</div>;
  }

  const header = (second: ReactNode, controls?: ReactNode) => (
    <ViewerBar
      tag="DIFF"
      fileName={payload.originalName}
      afterName={
        <>
          <span className="shrink-0 text-xs text-theme-muted">↔</span>
          {second}
        </>
      }
    >
      {controls}
    </ViewerBar>
  );

  if (isPendingDiff(payload)) {
    return (
      <div className="flex h-full w-full flex-col">
        {header(<span className="shrink-0 text-xs italic text-theme-muted">...</span>)}
        <div className="flex min-h-0 flex-1 flex-col items-center justify-center text-theme-muted" style={{ gap: "1rem" }}>
          <PendingIcon />
          <div className="text-center" style={{ maxWidth: "20rem" }}>
            <div className="text-sm font-medium text-theme-secondary">{payload.originalName}</div>
            <div className="text-xs" style={{ marginTop: "0.25rem" }}>
              {t("viewers.diff.pendingMessage")}
            </div>
          </div>
        </div>
      </div>
    );
  }

  const beforeMount: DiffBeforeMount = (ns) => {
    const { palette: colours, dark: isDark } = first.current;
    if (!colours) return;
    registerMonacoTheme(ns.editor, colours, isDark);
    applied.current = { palette: colours, dark: isDark };
  };
  const onMount: DiffOnMount = (editor, ns) => {
    editorRef.current = editor;
    nsRef.current = ns;
    diffListener.current?.dispose();
    // The event also comes when a model is set and nothing is computed yet; the line changes are
    // there only once the worker has answered.
    const settle = () => {
      if (editor.getLineChanges() !== null) setCompared(current.current);
    };
    diffListener.current = editor.onDidUpdateDiff(settle);
    // Short texts can be compared before this listener exists.
    settle();
  };
  const comparing = compared !== payload;

  return (
    <div className="flex h-full w-full flex-col">
      {header(
        <span className="min-w-0 truncate text-xs text-theme-secondary">{payload.modifiedName}</span>,
        <>
          {comparing && (
            <span role="status" className="shrink-0 text-xs text-theme-muted" data-diff-comparing>
              {t("viewers.diff.comparing")}
            </span>
          )}
          <ViewSwitch<Layout>
            options={[
              { value: "sideBySide", label: t("viewers.diff.sideBySide") },
              { value: "inline", label: t("viewers.diff.inline") },
            ]}
            value={layout}
            onChange={setLayout}
          />
        </>,
      )}
      <div className="diff-viewer-editor min-h-0 flex-1" aria-busy={comparing ? true : undefined}>
        <DiffEditor
          height="100%"
          original={payload.originalContent}
          modified={payload.modifiedContent ?? ""}
          language={diffLanguage(payload)}
          theme={getMonacoThemeId()}
          keepCurrentOriginalModel
          keepCurrentModifiedModel
          beforeMount={beforeMount}
          onMount={onMount}
          options={{
            readOnly: true,
            renderSideBySide: layout === "sideBySide",
            fontSize: text.fontSize,
            lineHeight: text.lineHeight,
            fontFamily: text.fontFamilyMono,
            scrollBeyondLastLine: false,
            minimap: { enabled: false },
            folding: true,
            wordWrap: "off",
            // The document area's own menu, not the editor's, answers a right-click.
            contextmenu: false,
            // The plain-text colour scan reads both whole texts in the editor's worker, where it
            // queued before the differences; colours a language service finds are still shown.
            defaultColorDecorators: "never",
          }}
        />
      </div>
    </div>
  );
}

export default DiffViewer;
