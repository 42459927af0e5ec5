import { memo, useEffect, useMemo, useRef, useState } from "react";
import type { CSSProperties, RefObject } from "react";
import { flushSync } from "react-dom";
import { useShallow } from "zustand/react/shallow";
import { afterFrame } from "../../lib/scheduling";
import { PRINT_LIMITS, registerPrintRows, usePrinting } from "../../lib/printing";
import { useSettingsStore } from "../../stores/settingsStore";
import { textClip, useWholeCopy } from "../../lib/wholeCopy";
import type { Clip } from "../../lib/wholeCopy";
import { textPartEnd } from "../shared/textParts";
import { CHUNK_LINES, PIECE_LINES, markupChunks, textChunks } from "./chunks";
import { highlightCode } from "./highlight";
import type { HighlightBatch, HighlightRequest } from "./highlight.worker";
import "./CodeViewer.css";

export { highlightCode };

const LARGE_TEXT = 200_000;
// Colouring takes the page about 1.4 ms per kilobyte: a longer text is coloured in the worker, so
// no task of opening it passes 100 ms; a shorter one sooner than a worker would start.
const COLOUR_ON_PAGE = 48_000;
// A large text's blocks go into the page a slice at a time: enough for a tall window with the
// first frame, the rest in later tasks, each slice sized to about this long.
const FIRST_BLOCKS = 4;
const FIRST_SLICE = 8;
const SLICE_MS = 20;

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
 * The coloured markup of a text, remembered per text and language. A large text is coloured in a
 * worker where the page has one, so the page stays responsive meanwhile: the worker loads and
 * colours while the plain text is laid out and painted, on another core; its blocks come back in
 * batches, each a short task for the page. Without a worker the page colours it itself, once the
 * plain text has painted. Until then, or without colours, null.
 */
function useColouredChunks(content: string, language: string | undefined): string[] | null {
  const large = content.length > COLOUR_ON_PAGE;
  const small = useMemo(() => (large ? null : colour(content, language)), [large, content, language]);
  const [done, setDone] = useState<Coloured | null>(null);
  const known = done !== null && done.content === content && done.language === language;
  // A print started before the worker's colours came colours a text of moderate length at once,
  // as it was before such texts went to the worker: the print blocks the window anyway.
  const printing = usePrinting();
  const forPrint = useMemo(
    () => (printing && large && !known && content.length <= LARGE_TEXT ? colour(content, language) : null),
    [printing, large, known, content, language],
  );
  const wanted = large && !known && !!language && language !== "plaintext";
  useEffect(() => {
    if (!wanted) return;
    if (typeof Worker === "undefined") return afterFrame(() => setDone(colour(content, language)));
    let worker: Worker | null = null;
    let cancelled = false;
    let postTimer = 0;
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
        let offset = 0;
        const post = () => {
          if (cancelled || !worker) return;
          const end = textPartEnd(content, offset);
          // One part per task.
          worker.postMessage({ part: content.slice(offset, end), last: end === content.length, language } satisfies HighlightRequest);
          offset = end;
          if (end < content.length) postTimer = window.setTimeout(post, 0);
        };
        post();
      },
      () => give(null),
    );
    return () => {
      cancelled = true;
      window.clearTimeout(postTimer);
      worker?.terminate();
    };
  }, [wanted, content, language]);
  if (!large) return small?.chunks ?? null;
  return known ? done.chunks : (forPrint?.chunks ?? null);
}

/**
 * The step after `size` took `spent` ms: sized so that it takes about `SLICE_MS`, and growing by
 * half at most, since a step's frame costs more than the step and is not measured with it.
 */
const nextSize = (size: number, spent: number) => Math.max(1, Math.min(Math.ceil(1.5 * size), Math.round((size * SLICE_MS) / Math.max(spent, 1))));

/** A coloured block's lines in pieces of `PIECE_LINES`, as markup and as text, without an empty last one. */
export interface BlockPieces {
  markup: string[];
  text: string[];
}

export function blockPieces(markup: string, text: string): BlockPieces {
  const pieces = { markup: markupChunks(markup, PIECE_LINES), text: textChunks(text, PIECE_LINES) };
  if (pieces.text.length > 1 && pieces.text[pieces.text.length - 1] === "") {
    pieces.text.pop();
    pieces.markup.pop();
  }
  return pieces;
}

interface Colouring {
  markup: string[];
  /** Per block near the view so far, how many of its pieces have their colours. */
  counts: Map<number, number>;
  pieces: Map<number, BlockPieces>;
}

/**
 * The colours of the blocks that have come near the view since `markup` arrived, or null for
 * all of them at once. A block takes its colours only then, and a piece of lines at a time, each
 * step sized by what the last took to make and lay out and run after a frame has painted: the
 * markup of a whole large file is far more page than its text, blocks never scrolled to never
 * need it, and the colouring of one block in view was one long task.
 */
function useColouring(viewerRef: RefObject<HTMLElement | null>, markup: string[] | null, plain: string[]): Colouring | null {
  const [colouring, setColouring] = useState<Colouring | null>(null);
  const watch = markup !== null && typeof IntersectionObserver === "function";
  useEffect(() => {
    const viewer = viewerRef.current;
    if (!watch || !viewer || !markup) return;
    const counts = new Map<number, number>();
    const pieces = new Map<number, BlockPieces>();
    const queue: number[] = [];
    let size = 1;
    let stop: (() => void) | null = null;
    const step = () => {
      stop = null;
      const started = performance.now();
      let left = size;
      while (left > 0 && queue.length > 0) {
        const index = queue[0];
        let block = pieces.get(index);
        if (!block) pieces.set(index, (block = blockPieces(markup[index], plain[index])));
        const done = Math.min(block.text.length, (counts.get(index) ?? 0) + left);
        left -= done - (counts.get(index) ?? 0);
        counts.set(index, done);
        if (done === block.text.length) queue.shift();
      }
      flushSync(() => setColouring({ markup, counts: new Map(counts), pieces }));
      // Laid out here, so the step's cost is known.
      viewer.getBoundingClientRect();
      size = nextSize(size, performance.now() - started);
      if (queue.length > 0) stop = afterFrame(step);
    };
    // Blocks are known by their place: marking each with its number would touch every block of
    // the text in the task that takes the colours.
    const indexOf = new Map<Element, number>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          const index = indexOf.get(entry.target);
          if (index !== undefined) queue.push(index);
          observer.unobserve(entry.target);
        }
        // The observer reports after a frame: the first step needs no other wait.
        if (queue.length > 0 && stop === null) {
          const timer = window.setTimeout(step, 0);
          stop = () => window.clearTimeout(timer);
        }
      },
      { root: viewer, rootMargin: "100% 0px" },
    );
    viewer.querySelectorAll(".code-viewer-text .code-viewer-block").forEach((block, index) => {
      indexOf.set(block, index);
      observer.observe(block);
    });
    return () => {
      observer.disconnect();
      stop?.();
    };
  }, [watch, viewerRef, markup, plain]);
  if (!watch) return null;
  return colouring?.markup === markup ? colouring : { markup: markup!, counts: new Map(), pieces: new Map() };
}

/**
 * How many blocks of a text are in the page. A large text's first blocks go in with the first
 * frame, the rest a slice per frame once it has painted, each slice sized by what the last one
 * took to make and lay out, so the window answers while a large file opens.
 */
function useMountedBlocks(content: string, total: number, viewerRef: RefObject<HTMLElement | null>): number {
  const gradual = content.length > LARGE_TEXT && total > FIRST_BLOCKS;
  const [mounted, setMounted] = useState({ content, count: FIRST_BLOCKS });
  useEffect(() => {
    if (!gradual) return;
    let count = FIRST_BLOCKS;
    let slice = FIRST_SLICE;
    const step = () => {
      const started = performance.now();
      count = Math.min(total, count + slice);
      flushSync(() => setMounted({ content, count }));
      // Laid out here, so the slice's cost is known and the next frame has nothing left to do.
      viewerRef.current?.getBoundingClientRect();
      slice = nextSize(slice, performance.now() - started);
      if (count < total) stop = afterFrame(step);
    };
    let stop = afterFrame(step);
    return () => stop();
  }, [gradual, content, total, viewerRef]);
  if (!gradual) return total;
  return mounted.content === content ? mounted.count : FIRST_BLOCKS;
}

// Blocks start out skipped at the height of their lines, taken from the viewer's line height.
const skippedHeight = (lines: number): CSSProperties => ({ containIntrinsicHeight: `auto calc(var(--code-line) * ${lines})` });

/**
 * Blocks per group: about the square root of their number, so that neither the groups nor the
 * blocks of one are very many. With a flat list of a thousand blocks each slice put in took
 * longer than the last, as the engine walked all the blocks each time.
 */
const groupSize = (blocks: number) => Math.max(10, Math.ceil(Math.sqrt(blocks)));

/** The lines of block `index` of a text of `lineCount` lines. */
const linesOf = (index: number, lineCount: number) => Math.min(lineCount, (index + 1) * CHUNK_LINES) - index * CHUNK_LINES;

const NumberGroup = memo(function NumberGroup({ first, count, lineCount }: { first: number; count: number; lineCount: number }) {
  const blocks = [];
  for (let index = first; index < first + count; index += 1) {
    const start = index * CHUNK_LINES + 1;
    blocks.push(
      <span key={index} className="code-viewer-block" style={skippedHeight(linesOf(index, lineCount))}>
        {lineNumbers(start, start + linesOf(index, lineCount) - 1)}
      </span>,
    );
  }
  return (
    <span className="code-viewer-group">
      {blocks}
    </span>
  );
});

interface TextGroupProps {
  first: number;
  plain: string[];
  lineCount: number;
  markup: string[] | null;
  pieces: Map<number, BlockPieces> | null;
  /** Per block: "f" coloured whole at once, else the number of its coloured pieces as a digit. */
  states: string;
}

const WHOLE = "f";
const PLAIN = "0";

const TextGroup = memo(function TextGroup({ first, plain, lineCount, markup, pieces, states }: TextGroupProps) {
  const blocks = [];
  for (let offset = 0; offset < states.length; offset += 1) {
    const index = first + offset;
    const style = skippedHeight(linesOf(index, lineCount));
    const state = states[offset];
    const block = pieces?.get(index);
    if (state === WHOLE && markup) {
      blocks.push(<span key={`f${index}`} className="code-viewer-block" style={style} dangerouslySetInnerHTML={{ __html: markup[index] }} />);
    } else if (state !== PLAIN && block) {
      // The same element as the plain block: its coloured pieces go in before the lines still plain.
      const count = Number(state);
      blocks.push(
        <span key={`p${index}`} className="code-viewer-block" style={style}>
          {block.markup.slice(0, count).map((html, piece) => (
            <span key={piece} dangerouslySetInnerHTML={{ __html: html }} />
          ))}
          {count < block.text.length ? block.text.slice(count).join("") : null}
        </span>,
      );
    } else {
      blocks.push(
        <span key={`p${index}`} className="code-viewer-block" style={style}>
          {plain[index]}
        </span>,
      );
    }
  }
  return (
    <span className="code-viewer-group">
      {blocks}
    </span>
  );
});

const BLOCK = ".code-viewer-block";

/**
 * Where a boundary point falls in a text laid out in blocks of `chunks`: the blocks' text is the
 * text itself, so the offset within a block is the length of the text before the point in it.
 */
export function textOffset(text: HTMLElement, chunks: string[], node: Node, offset: number): number {
  const blocks = Array.from(text.querySelectorAll(BLOCK));
  const starts: number[] = [];
  for (let index = 0, at = 0; index < chunks.length; at += chunks[index++].length) starts.push(at);
  const end = starts.length > 0 ? starts[starts.length - 1] + chunks[chunks.length - 1].length : 0;
  const element = node.nodeType === Node.ELEMENT_NODE ? (node as Element) : node.parentElement;
  const block = element?.closest(BLOCK);
  const index = block ? blocks.indexOf(block) : -1;
  if (block && index >= 0) {
    const before = document.createRange();
    before.setStart(block, 0);
    before.setEnd(node, offset);
    return Math.min(end, starts[index] + before.toString().length);
  }
  // Between blocks, or in the space kept for those not in the page yet.
  for (let next = 0; next < blocks.length; next += 1) {
    const start = document.createRange();
    start.setStartBefore(blocks[next]);
    if (start.comparePoint(node, offset) <= 0) return starts[next];
  }
  return end;
}

/** The copy of a range of a text laid out in blocks: exactly its characters, the blocks not in the page included. */
export function blockTextClip(text: HTMLElement, chunks: string[], content: string, range: Range, whole: boolean): Clip | null {
  if (whole) return textClip(content);
  if (chunks.length < 2) return null;
  const start = textOffset(text, chunks, range.startContainer, range.startOffset);
  const end = textOffset(text, chunks, range.endContainer, range.endOffset);
  return textClip(content.slice(start, Math.max(start, end)));
}

export function CodeViewer({ content, language, fileName, hideHeader = false }: CodeViewerProps) {
  const { fontSize, lineHeight, fontFamilyMono } = useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, lineHeight: state.lineHeight, fontFamilyMono: state.fontFamilyMono })),
  );
  // Settings changes restyle without colouring again.
  const markup = useColouredChunks(content, language);
  const plain = useMemo(() => textChunks(content), [content]);
  const lineCount = useMemo(() => (plain.length - 1) * CHUNK_LINES + countLines(plain[plain.length - 1]), [plain]);
  const printing = usePrinting();
  const owner = useRef({});
  useEffect(() => registerPrintRows(owner.current, lineCount, PRINT_LIMITS.lines), [lineCount]);
  const gutterWidth = `${String(lineCount).length + 3}ch`;
  const mono = { fontFamily: fontFamilyMono };
  // A long text goes in blocks of lines; the browser skips laying out the blocks out of view,
  // sizing each by its line count until it comes near. The engine rounds line heights, so the
  // height of a line is taken from the first block once it has been laid out; it reaches the
  // blocks through a custom property, so a new height changes no block.
  const blocks = plain.length > 1;
  const gutter = useRef<HTMLPreElement>(null);
  const [linePx, setLinePx] = useState<number | null>(null);
  useEffect(() => {
    const first = gutter.current?.querySelector(".code-viewer-block");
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
  const viewer = useRef<HTMLDivElement>(null);
  const text = useRef<HTMLPreElement>(null);
  useWholeCopy(viewer, {
    content: () => text.current,
    clip: (range, whole) => (text.current ? blockTextClip(text.current, plain, content, range, whole) : null),
  });
  const mounted = useMountedBlocks(content, plain.length, viewer);
  const shown = printing ? plain.length : mounted;
  // Colours once every block is in: a block's colours come when it nears the view.
  const coloured = markup !== null && markup.length === plain.length && shown === plain.length;
  const colouring = useColouring(viewer, blocks && coloured ? markup : null, plain);
  const group = groupSize(plain.length);
  const groups: number[] = [];
  for (let start = 0; start < shown; start += group) groups.push(start);
  const stateOf = (index: number) =>
    !coloured ? PLAIN : colouring === null || printing ? WHOLE : String(colouring.counts.get(index) ?? 0);
  const statesFrom = (start: number) => {
    let states = "";
    for (let index = start; index < Math.min(shown, start + group); index += 1) states += stateOf(index);
    return states;
  };
  // The blocks not yet in the page keep their place, so the scroll bar has its full length.
  const rest = shown < plain.length ? lineCount - shown * CHUNK_LINES : 0;
  const restSpace = rest > 0 ? <span className="code-viewer-rest" style={{ height: `calc(var(--code-line) * ${rest})` }} /> : null;
  const style = { fontSize: `${fontSize}px`, lineHeight, "--code-line": `${linePx ?? fontSize * lineHeight}px` } as CSSProperties;

  return (
    <div ref={viewer} className={`code-viewer bg-theme-primary${printing ? " code-viewer-printing" : ""}`} style={style}>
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
          {blocks ? (
            <>
              {groups.map((start) => (
                <NumberGroup key={start} first={start} count={Math.min(shown, start + group) - start} lineCount={lineCount} />
              ))}
              {restSpace}
            </>
          ) : (
            lineNumbers(1, lineCount)
          )}
        </pre>
        <pre ref={text} className="code-viewer-text" style={mono}>
          {blocks ? (
            // The same element and block keys with and without colours: when the colours arrive,
            // only the blocks near the view change.
            <code className={coloured ? `hljs language-${language}` : undefined}>
              {groups.map((start) => {
                const states = statesFrom(start);
                // Only a group with coloured blocks takes the markup, so the others stay as they are.
                const some = /[^0]/.test(states);
                return (
                  <TextGroup
                    key={start}
                    first={start}
                    plain={plain}
                    lineCount={lineCount}
                    markup={some ? markup : null}
                    pieces={some ? (colouring?.pieces ?? null) : null}
                    states={states}
                  />
                );
              })}
              {restSpace}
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
