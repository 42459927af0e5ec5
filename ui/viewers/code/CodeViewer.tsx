import { useEffect, useMemo, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { PRINT_LIMITS, registerPrintRows, usePrinting } from "../../lib/printing";
import { useSettingsStore } from "../../stores/settingsStore";
import { CHUNK_LINES, markupChunks, textChunks } from "./chunks";
import { highlightCode } from "./highlight";
import type { HighlightBatch } from "./highlight.worker";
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

/** Runs `then` once a frame has been painted: a timeout queued from a frame callback runs after it. */
function afterPaint(then: () => void): () => void {
  let timer = 0;
  const frame = requestAnimationFrame(() => {
    timer = window.setTimeout(then, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    window.clearTimeout(timer);
  };
}

/**
 * The coloured markup of a text, remembered per text and language. A large text is coloured in a
 * worker where the page has one, so the page stays responsive meanwhile: the worker loads and
 * colours while the plain text is laid out and painted, on another core; its blocks come back in
 * batches, each a short task for the page. Without a worker the page colours it itself, once the
 * plain text has painted. Until then, or without colours, null.
 */
function useColouredChunks(content: string, language: string | undefined): string[] | null {
  const large = content.length > LARGE_TEXT;
  const small = useMemo(() => (large ? null : colour(content, language)), [large, content, language]);
  const [done, setDone] = useState<Coloured | null>(null);
  const known = done !== null && done.content === content && done.language === language;
  const wanted = large && !known && !!language && language !== "plaintext";
  useEffect(() => {
    if (!wanted) return;
    if (typeof Worker === "undefined") return afterPaint(() => setDone(colour(content, language)));
    let worker: Worker | null = null;
    let cancelled = false;
    const received: string[] = [];
    const give = (chunks: string[] | null) => {
      if (!cancelled) setDone({ content, language, chunks });
      worker?.terminate();
    };
    void import("./highlightWorker").then(
      ({ startHighlightWorker }) => {
        if (cancelled) return;
        worker = startHighlightWorker();
        worker.onmessage = (event: MessageEvent<HighlightBatch>) => {
          const { chunks, last } = event.data;
          if (chunks === null) return give(null);
          for (const chunk of chunks) received.push(chunk);
          if (last) give(received);
        };
        worker.onerror = () => give(null);
        worker.postMessage({ content, language });
      },
      () => give(null),
    );
    return () => {
      cancelled = true;
      worker?.terminate();
    };
  }, [wanted, content, language]);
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
    // One block per task: the markup of a block is parsed and laid out in one piece.
    const queue: number[] = [];
    let timer = 0;
    const pump = () => {
      timer = 0;
      const index = queue.shift();
      if (index === undefined) return;
      setSeen((old) => ({ markup, blocks: new Set(old?.markup === markup ? old.blocks : []).add(index) }));
      if (queue.length > 0) timer = window.setTimeout(pump, 0);
    };
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          queue.push(Number((entry.target as HTMLElement).dataset.block));
          observer.unobserve(entry.target);
        }
        if (queue.length > 0 && timer === 0) pump();
      },
      { root: viewer, rootMargin: "100% 0px" },
    );
    viewer.querySelectorAll("[data-block]").forEach((block) => observer.observe(block));
    return () => {
      observer.disconnect();
      window.clearTimeout(timer);
    };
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
          {blocks ? (
            // The same element and block keys with and without colours: when the colours arrive,
            // only the blocks near the view change.
            <code className={coloured ? `hljs language-${language}` : undefined}>
              {plain.map((text, index) =>
                coloured && (seen === null || printing || seen.has(index)) ? (
                  <span key={`c${index}`} className="code-viewer-block" style={blockStyle(index)} dangerouslySetInnerHTML={{ __html: markup[index] }} />
                ) : (
                  <span key={`p${index}`} className="code-viewer-block" data-block={coloured ? index : undefined} style={blockStyle(index)}>
                    {text}
                  </span>
                ),
              )}
            </code>
          ) : coloured ? (
            <code className={`hljs language-${language}`} dangerouslySetInnerHTML={{ __html: markup[0] }} />
          ) : (
            <code>{content}</code>
          )}
        </pre>
      </div>
    </div>
  );
}

export default CodeViewer;
