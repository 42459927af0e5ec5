import { useEffect, useMemo, useRef, useState } from "react";
import { usePaintedSince } from "../document/usePaintedSince";
import { useShallow } from "zustand/react/shallow";
import { PRINT_LIMITS, registerPrintRows, usePrinting } from "../lib/printing";
import { useSettingsStore } from "../stores/settingsStore";
import { CHUNK_LINES, markupChunks, textChunks } from "./code/chunks";
import { highlightCode } from "./code/highlight";
import "./CodeViewer.css";

export { highlightCode };

const LARGE_TEXT = 200_000;

export interface CodeViewerProps {
  content: string;
  language?: string;
  fileName: string;
  hideHeader?: boolean;
}

export function countLines(content: string): number {
  let lines = 1;
  for (let index = content.indexOf("\n"); index !== -1; index = content.indexOf("\n", index + 1)) lines += 1;
  return lines;
}

function lineNumbers(first: number, last: number): string {
  const numbers = new Array<string>(last - first + 1);
  for (let line = first; line <= last; line += 1) numbers[line - first] = String(line);
  return numbers.join("\n");
}

interface Coloured {
  content: string;
  language: string | undefined;
  /** The markup cut into line blocks, or null when the text stays plain. */
  chunks: string[] | null;
}

const colour = (content: string, language: string | undefined): Coloured => {
  const markup = highlightCode(content, language);
  return { content, language, chunks: markup === null ? null : markupChunks(markup) };
};

/**
 * The coloured markup of a text, remembered per text and language. A large text is coloured only
 * after its plain form has painted, and in a worker where the page has one, so the page stays
 * responsive meanwhile; until then, or without colours, null.
 */
function useColouredChunks(content: string, language: string | undefined): string[] | null {
  const large = content.length > LARGE_TEXT;
  const small = useMemo(() => (large ? null : colour(content, language)), [large, content, language]);
  const painted = usePaintedSince(content, large);
  const [done, setDone] = useState<Coloured | null>(null);
  const known = done !== null && done.content === content && done.language === language;
  useEffect(() => {
    if (!large || !painted || known) return;
    if (!language || language === "plaintext") return;
    if (typeof Worker === "undefined") {
      setDone(colour(content, language));
      return;
    }
    let worker: Worker | null = null;
    let cancelled = false;
    const give = (chunks: string[] | null) => {
      if (!cancelled) setDone({ content, language, chunks });
      worker?.terminate();
    };
    void import("./code/highlightWorker").then(
      ({ startHighlightWorker }) => {
        if (cancelled) return;
        worker = startHighlightWorker();
        worker.onmessage = (event: MessageEvent<string[] | null>) => give(event.data);
        worker.onerror = () => give(null);
        worker.postMessage({ content, language });
      },
      () => give(null),
    );
    return () => {
      cancelled = true;
      worker?.terminate();
    };
  }, [large, painted, known, content, language]);
  if (!large) return small?.chunks ?? null;
  return known ? done.chunks : null;
}

/**
 * The blocks that have come near the view since `markup` arrived, or null for all of them. A block
 * takes its colours only then: the markup of a whole large file is far more page than its text,
 * and blocks never scrolled to never need it.
 */
function useSeenBlocks(viewer: HTMLElement | null, markup: string[] | null): Set<number> | null {
  const [seen, setSeen] = useState<{ markup: string[]; blocks: Set<number> } | null>(null);
  const watch = markup !== null && viewer !== null && typeof IntersectionObserver === "function";
  useEffect(() => {
    if (!watch || !viewer || !markup) return;
    const observer = new IntersectionObserver(
      (entries) => {
        const near: number[] = [];
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          near.push(Number((entry.target as HTMLElement).dataset.block));
          observer.unobserve(entry.target);
        }
        if (near.length === 0) return;
        setSeen((old) => {
          const blocks = new Set(old?.markup === markup ? old.blocks : []);
          for (const index of near) blocks.add(index);
          return { markup, blocks };
        });
      },
      { root: viewer, rootMargin: "100% 0px" },
    );
    viewer.querySelectorAll("[data-block]").forEach((block) => observer.observe(block));
    return () => observer.disconnect();
  }, [watch, viewer, markup]);
  if (!watch) return null;
  return seen?.markup === markup ? seen.blocks : new Set();
}

export function CodeViewer({ content, language, fileName, hideHeader = false }: CodeViewerProps) {
  const { fontSize, lineHeight, fontFamilyMono } = useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, lineHeight: state.lineHeight, fontFamilyMono: state.fontFamilyMono })),
  );
  // Settings changes restyle without colouring again.
  const markup = useColouredChunks(content, language);
  const plain = useMemo(() => textChunks(content), [content]);
  const lineCount = useMemo(() => countLines(content), [content]);
  const numbers = useMemo(
    () => plain.map((_, index) => lineNumbers(index * CHUNK_LINES + 1, Math.min(lineCount, (index + 1) * CHUNK_LINES))),
    [plain, lineCount],
  );
  const printing = usePrinting();
  const owner = useRef({});
  useEffect(() => registerPrintRows(owner.current, lineCount, PRINT_LIMITS.lines), [lineCount]);
  const gutterWidth = `${String(lineCount).length + 3}ch`;
  const mono = { fontFamily: fontFamilyMono };
  // A long text goes in blocks of lines; the browser skips laying out the blocks out of view,
  // sizing each by its line count until it comes near. The engine rounds line heights, so the
  // height of a line is taken from the first block once it has been laid out.
  const blocks = plain.length > 1;
  const gutter = useRef<HTMLPreElement>(null);
  const [linePx, setLinePx] = useState<number | null>(null);
  useEffect(() => {
    const first = gutter.current?.firstElementChild;
    if (!blocks || !first || typeof ResizeObserver !== "function") return;
    const lines = Math.min(lineCount, CHUNK_LINES);
    // Blocks start out skipped at their estimated size; the first one is laid out once shown.
    const observer = new ResizeObserver(() => {
      const measured = first.getBoundingClientRect().height / lines;
      if (measured > 0) setLinePx((old) => (old === measured ? old : measured));
    });
    observer.observe(first);
    return () => observer.disconnect();
  }, [blocks, lineCount, fontSize, lineHeight, fontFamilyMono]);
  const blockStyle = (index: number) => {
    const lines = Math.min(lineCount, (index + 1) * CHUNK_LINES) - index * CHUNK_LINES;
    return { containIntrinsicHeight: `auto ${lines * (linePx ?? fontSize * lineHeight)}px` };
  };
  const coloured = markup !== null && markup.length === plain.length;
  const [viewer, setViewer] = useState<HTMLDivElement | null>(null);
  const seen = useSeenBlocks(viewer, blocks && coloured ? markup : null);

  return (
    <div ref={setViewer} className={`code-viewer bg-theme-primary${printing ? " code-viewer-printing" : ""}`} style={{ fontSize: `${fontSize}px`, lineHeight }}>
      {!hideHeader && (
        <div className="code-viewer-header">
          <span className="code-viewer-language" style={mono}>
            {language ? language.toUpperCase() : ""}
          </span>
          <span className="code-viewer-dash">-</span>
          <span className="code-viewer-name">{fileName}</span>
        </div>
      )}
      <div className="code-viewer-body">
        <pre ref={gutter} className="code-viewer-gutter" style={{ ...mono, width: gutterWidth, minWidth: gutterWidth }} aria-hidden="true">
          {blocks
            ? numbers.map((text, index) => (
                <span key={index} className="code-viewer-block" style={blockStyle(index)}>
                  {text}
                </span>
              ))
            : numbers[0]}
        </pre>
        <pre className="code-viewer-text" style={mono}>
          {coloured ? (
            blocks ? (
              <code className={`hljs language-${language}`}>
                {markup.map((html, index) =>
                  seen === null || printing || seen.has(index) ? (
                    <span key={`c${index}`} className="code-viewer-block" style={blockStyle(index)} dangerouslySetInnerHTML={{ __html: html }} />
                  ) : (
                    <span key={`p${index}`} className="code-viewer-block" data-block={index} style={blockStyle(index)}>
                      {plain[index]}
                    </span>
                  ),
                )}
              </code>
            ) : (
              <code className={`hljs language-${language}`} dangerouslySetInnerHTML={{ __html: markup[0] }} />
            )
          ) : blocks ? (
            <code>
              {plain.map((text, index) => (
                <span key={index} className="code-viewer-block" style={blockStyle(index)}>
                  {text}
                </span>
              ))}
            </code>
          ) : (
            <code>{content}</code>
          )}
        </pre>
      </div>
    </div>
  );
}

export default CodeViewer;
