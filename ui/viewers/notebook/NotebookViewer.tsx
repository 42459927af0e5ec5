import { memo, useMemo } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import { MarkdownViewer } from "../../document/markdown/MarkdownViewer";
import { highlightCode } from "../code/highlight";
import { ViewerBar } from "../shared/ViewerChrome";
import { cellKind, joinText, kernelName, notebookLanguage, outputView, parseNotebook } from "./NotebookModel";
import type { NotebookCell, NotebookOutput } from "./NotebookModel";

export interface NotebookViewerProps {
  content?: string;
  fileName: string;
}

const MONO_OUTPUT = "m-0 overflow-x-auto whitespace-pre";

function Output({ output, index }: { output: NotebookOutput; index: number }) {
  const view = useMemo(() => outputView(output), [output]);
  switch (view.kind) {
    case "error":
      return (
        <pre className={MONO_OUTPUT} style={{ color: "#dc2626", fontFamily: "var(--font-mono)", fontSize: "inherit" }}>
          {view.text}
        </pre>
      );
    case "image":
      return <img src={view.src} alt="Output" style={{ maxWidth: "100%" }} />;
    case "html":
      // The output as stored, scripts and styles included, in a frame of its own: scripts may run,
      // but without allow-same-origin its origin is opaque, so the command channel refuses it and
      // the page, its storage and the program's files are out of its reach.
      return (
        <iframe
          title={`Output ${index}`}
          sandbox="allow-scripts"
          srcDoc={view.html}
          className="w-full rounded border-0 bg-white"
          style={{ minHeight: "100px", maxHeight: "400px" }}
        />
      );
    case "text":
      return (
        <pre className={`${MONO_OUTPUT} text-theme-primary`} style={{ fontFamily: "var(--font-mono)", fontSize: "inherit" }}>
          {view.text}
        </pre>
      );
    case "none":
      return null;
  }
}

const CodeSource = memo(function CodeSource({ source, language }: { source: string; language: string }) {
  const markup = useMemo(() => highlightCode(source, language), [source, language]);
  const style = { fontFamily: "var(--font-mono)", fontSize: "inherit" };
  return (
    <pre className="m-0 overflow-x-auto px-4 py-3 leading-relaxed" style={style}>
      {markup !== null ? <code className="hljs" dangerouslySetInnerHTML={{ __html: markup }} /> : <code>{source}</code>}
    </pre>
  );
});

function CellBox({ strip, children }: { strip: ReactNode; children: ReactNode }) {
  return (
    <div className="overflow-hidden rounded border border-theme-primary" data-notebook-cell>
      <div className="border-b border-theme-primary bg-theme-secondary px-3 py-1 text-xs text-theme-muted">{strip}</div>
      {children}
    </div>
  );
}

function Cell({ cell, language, fontFamilyMono }: { cell: NotebookCell; language: string; fontFamilyMono: string }) {
  const { t } = useTranslation();
  const source = joinText(cell.source);
  const kind = cellKind(cell);
  if (kind === "markdown") {
    return (
      <CellBox strip={t("viewers.notebook.markdownCell")}>
        <div className="themed-content px-4 py-3">
          <MarkdownViewer content={source} />
        </div>
      </CellBox>
    );
  }
  if (kind === "code") {
    const count = cell.execution_count;
    const prompt = count !== null && count !== undefined ? `[${t("viewers.notebook.executionCount")} ${count}]` : `[${t("viewers.notebook.executionCount")}]`;
    const outputs = Array.isArray(cell.outputs) ? cell.outputs : [];
    return (
      <CellBox
        strip={
          <>
            <span className="font-mono">{prompt}</span>
            <span className="ml-2">{t("viewers.notebook.codeCell")}</span>
          </>
        }
      >
        <CodeSource source={source} language={language} />
        {outputs.length > 0 && (
          <div className="border-t border-theme-primary bg-theme-primary">
            {outputs.map((output, index) => (
              <div key={index} className="px-4 py-2">
                <Output output={output ?? {}} index={index} />
              </div>
            ))}
          </div>
        )}
      </CellBox>
    );
  }
  return (
    <CellBox strip={t("viewers.notebook.rawCell")}>
      <pre className="m-0 overflow-x-auto whitespace-pre-wrap px-4 py-3 text-theme-primary" style={{ fontFamily: fontFamilyMono, fontSize: "inherit" }}>
        {source}
      </pre>
    </CellBox>
  );
}

export function NotebookViewer({ content = "", fileName }: NotebookViewerProps) {
  const { t } = useTranslation();
  const { fontSize, fontFamilyDocument, fontFamilyMono } = useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, fontFamilyDocument: state.fontFamilyDocument, fontFamilyMono: state.fontFamilyMono })),
  );
  const parsed = useMemo(() => parseNotebook(content), [content]);

  if (!parsed.ok) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-1 bg-theme-primary text-theme-muted">
        <p className="text-sm">Failed to parse notebook</p>
        {parsed.message && <p className="text-xs">{parsed.message}</p>}
      </div>
    );
  }
  const { notebook } = parsed;
  const language = notebookLanguage(notebook);
  return (
    <div className="flex h-full flex-col bg-theme-primary" style={{ fontFamily: fontFamilyDocument, fontSize: `${fontSize}px` }}>
      <ViewerBar tag="NOTEBOOK" fileName={fileName}>
        <span className="text-xs text-theme-muted" data-testid="notebook-summary">
          {kernelName(notebook)} · {t("viewers.notebook.cells", { count: notebook.cells.length })}
        </span>
      </ViewerBar>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="mx-auto flex flex-col p-4" style={{ maxWidth: "56rem", gap: "0.5rem" }}>
          {notebook.cells.map((cell, index) => (
            <Cell key={index} cell={cell} language={language} fontFamilyMono={fontFamilyMono} />
          ))}
        </div>
      </div>
    </div>
  );
}

export default NotebookViewer;
