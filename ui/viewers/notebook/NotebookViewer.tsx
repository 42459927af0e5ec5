import { createContext, memo, useContext, useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { usePrinting } from "../../lib/printing";
import { useSettingsStore } from "../../stores/settingsStore";
import { MarkdownViewer } from "../../document/markdown/MarkdownViewer";
import { highlightCode } from "../code/highlight";
import { ViewerBar } from "../shared/ViewerChrome";
import { cellKind, joinText, kernelName, notebookLanguage, outputView, parseNotebook } from "./NotebookModel";
import type { NotebookCell, NotebookOutput } from "./NotebookModel";
import { useCellSlices } from "./cellSlices";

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
      return <OutputFrame html={view.html} index={index} />;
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

/** Calls back once when the element comes near the view; answers the cancel. */
type ObserveNear = (element: Element, onNear: () => void) => () => void;

// "all" where the page cannot tell what is near the view: everything counts as near.
const NearView = createContext<ObserveNear | "all" | null>(null);

/** One observer for the viewer's scrolling area, a screen ahead above and below. */
function useNearObserver(scroller: HTMLElement | null): ObserveNear | "all" | null {
  return useMemo(() => {
    if (typeof IntersectionObserver === "undefined") return "all";
    if (!scroller) return null;
    const callbacks = new Map<Element, () => void>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          const onNear = callbacks.get(entry.target);
          callbacks.delete(entry.target);
          observer.unobserve(entry.target);
          onNear?.();
        }
      },
      { root: scroller, rootMargin: "100% 0px" },
    );
    return (element: Element, onNear: () => void) => {
      callbacks.set(element, onNear);
      observer.observe(element);
      return () => {
        callbacks.delete(element);
        observer.unobserve(element);
      };
    };
  }, [scroller]);
}

const FRAME_STYLE = { minHeight: "100px", maxHeight: "400px" };

// The output as stored, scripts and styles included, in a frame of its own: scripts may run,
// but without allow-same-origin its origin is opaque, so the command channel refuses it and
// the page, its storage and the program's files are out of its reach. Each frame is a document
// of its own, so it is made only when it comes near the view (or the page prints); until then a
// box of the frame's height stands in.
function OutputFrame({ html, index }: { html: string; index: number }) {
  const near = useContext(NearView);
  const printing = usePrinting();
  const [seen, setSeen] = useState(false);
  const holder = useRef<HTMLDivElement>(null);
  const shown = seen || printing || near === "all";
  useEffect(() => {
    if (shown || typeof near !== "function" || !holder.current) return;
    return near(holder.current, () => setSeen(true));
  }, [shown, near]);
  if (!shown) return <div ref={holder} className="w-full rounded bg-white" style={{ height: "150px" }} data-notebook-frame-pending />;
  return <iframe title={`Output ${index}`} sandbox="allow-scripts" srcDoc={html} className="w-full rounded border-0 bg-white" style={FRAME_STYLE} />;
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

interface CellProps {
  cell: NotebookCell;
  language: string;
  fontFamilyMono: string;
}

const Cell = memo(function Cell({ cell, language, fontFamilyMono }: CellProps) {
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
});

/** A cell not drawn yet: a box of its estimated height, asking for its turn when it comes near. */
const Spacer = memo(function Spacer({ index, height, onNear }: { index: number; height: number; onNear: (index: number) => void }) {
  const near = useContext(NearView);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (near === "all") onNear(index);
    else if (near !== null && box.current) return near(box.current, () => onNear(index));
  }, [near, index, onNear]);
  return <div ref={box} className="rounded border border-theme-primary" style={{ height: `${height}px` }} data-notebook-cell data-notebook-pending aria-hidden />;
});

function NotebookCells({ cells, language, fontFamilyMono, fontSize }: { cells: NotebookCell[]; language: string; fontFamilyMono: string; fontSize: number }) {
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [column, setColumn] = useState<HTMLDivElement | null>(null);
  const near = useNearObserver(scroller);
  const { isDrawn, heights, want } = useCellSlices(cells, fontSize, scroller, column);
  return (
    <NearView.Provider value={near}>
      <div ref={setScroller} className="min-h-0 flex-1 overflow-y-auto">
        <div ref={setColumn} className="mx-auto flex flex-col p-4" style={{ maxWidth: "56rem", gap: "0.5rem" }}>
          {cells.map((cell, index) =>
            isDrawn(index) ? (
              <Cell key={index} cell={cell} language={language} fontFamilyMono={fontFamilyMono} />
            ) : (
              <Spacer key={index} index={index} height={heights[index]} onNear={want} />
            ),
          )}
        </div>
      </div>
    </NearView.Provider>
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
      <NotebookCells cells={notebook.cells} language={language} fontFamilyMono={fontFamilyMono} fontSize={fontSize} />
    </div>
  );
}

export default NotebookViewer;
