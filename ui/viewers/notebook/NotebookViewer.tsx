import { createContext, memo, useContext, useEffect, useMemo, useRef, useState } from "react";
import type { CSSProperties, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { megabytesText } from "../../lib/dataUrl";
import { usePrinting } from "../../lib/printing";
import { markupText, textClip, useWholeCopy } from "../../lib/wholeCopy";
import type { Clip } from "../../lib/wholeCopy";
import { useSettingsStore } from "../../stores/settingsStore";
import { MarkdownViewer } from "../markdown/MarkdownViewer";
import { markdownSource } from "../markdown/pipeline";
import { renderAhead, renderHere, retainRenderer, submit, warmUp } from "../markdown/renderService";
import { registerIdFinder, targetElement, type TargetKind } from "../shared/anchors";
import GithubSlugger from "github-slugger";
import { highlightCode } from "../code/highlight";
import { ViewerBar } from "../shared/ViewerChrome";
import { cellText } from "./NotebookModel";
import type { CellModel, OutputView } from "./NotebookModel";
import type { NotebookStore } from "./notebookStore";
import { useCellSlices } from "./cellSlices";
import { useNotebookStore } from "./useNotebook";

export interface NotebookViewerProps {
  content?: string;
  fileName: string;
}

const MONO_OUTPUT = "m-0 overflow-x-auto whitespace-pre";

function Output({ view, index }: { view: OutputView; index: number }) {
  switch (view.kind) {
    case "error":
      return (
        <pre className={MONO_OUTPUT} style={{ color: "#dc2626", fontFamily: "var(--font-mono)", fontSize: "inherit" }}>
          {view.text}
        </pre>
      );
    case "image":
      return <img src={view.src} alt="Output" style={{ maxWidth: "100%" }} />;
    case "tooLarge":
      return <TooLarge size={view.size} />;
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

function TooLarge({ size }: { size: number }) {
  const { t, i18n } = useTranslation();
  const text = t("viewers.picture.tooLarge", { name: t("viewers.notebook.output"), size: megabytesText(size, i18n.language) });
  return (
    <span role="img" aria-label={text} className="notebook-too-large inline-block rounded border border-dashed border-theme-primary px-3 py-2 text-sm text-theme-muted">
      {text}
    </span>
  );
}

/** Calls back once when the element comes near the view; answers the cancel. */
type ObserveNear = (element: Element, onNear: () => void) => () => void;

// "all" where the page cannot tell what is near the view: everything counts as near.
const NearView = createContext<ObserveNear | "all" | null>(null);

/**
 * One observer for the viewer's scrolling area, a screen ahead above and below. It is made once
 * the area is there; boxes watched before that are watched from then on.
 */
class NearWatcher {
  private observer: IntersectionObserver | null = null;
  private readonly callbacks = new Map<Element, () => void>();

  setRoot = (root: HTMLElement | null) => {
    if (!root || this.observer) return;
    this.observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          const onNear = this.callbacks.get(entry.target);
          this.callbacks.delete(entry.target);
          this.observer?.unobserve(entry.target);
          onNear?.();
        }
      },
      { root, rootMargin: "100% 0px" },
    );
    for (const element of this.callbacks.keys()) this.observer.observe(element);
  };

  observe: ObserveNear = (element, onNear) => {
    this.callbacks.set(element, onNear);
    this.observer?.observe(element);
    return () => {
      this.callbacks.delete(element);
      this.observer?.unobserve(element);
    };
  };

  disconnect(): void {
    this.observer?.disconnect();
    this.callbacks.clear();
  }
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

// A cell is drawn rounded but clips its content to a plain box, its strip and its outputs rounded
// on their own: the engine's first clip of a cell's code to a rounded box held the window's frames
// for a third of a second.
function CellBox({ strip, children }: { strip: ReactNode; children: ReactNode }) {
  return (
    <div className="rounded border border-theme-primary" data-notebook-cell>
      <div className="overflow-hidden">
        <div className="rounded-t-[3px] border-b border-theme-primary bg-theme-secondary px-3 py-1 text-xs text-theme-muted" data-notebook-strip>{strip}</div>
        {children}
      </div>
    </div>
  );
}

interface CellProps {
  cell: CellModel;
  language: string;
  fontFamilyMono: string;
}

const Cell = memo(function Cell({ cell, language, fontFamilyMono }: CellProps) {
  const { t } = useTranslation();
  if (cell.kind === "markdown") {
    return (
      <CellBox strip={t("viewers.notebook.markdownCell")}>
        <div className="themed-content px-4 py-3">
          <MarkdownViewer content={cell.source} />
        </div>
      </CellBox>
    );
  }
  if (cell.kind === "code") {
    const prompt = cell.count !== null ? `[${t("viewers.notebook.executionCount")} ${cell.count}]` : `[${t("viewers.notebook.executionCount")}]`;
    return (
      <CellBox
        strip={
          <>
            <span className="font-mono">{prompt}</span>
            <span className="ml-2">{t("viewers.notebook.codeCell")}</span>
          </>
        }
      >
        <CodeSource source={cell.source} language={language} />
        {cell.outputs.length > 0 && (
          <div className="rounded-b-[3px] border-t border-theme-primary bg-theme-primary">
            {cell.outputs.map((view, index) => (
              <div key={index} className="px-4 py-2">
                <Output view={view} index={index} />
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
        {cell.source}
      </pre>
    </CellBox>
  );
});

/** A box of a given height standing in for what is not drawn yet, asking for its turn when it comes near. */
const Spacer = memo(function Spacer({ at, height, onNear, cell }: { at: number; height: string; onNear: (at: number) => void; cell: boolean }) {
  const near = useContext(NearView);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (near === "all") onNear(at);
    else if (near !== null && box.current) return near(box.current, () => onNear(at));
  }, [near, at, onNear]);
  return cell ? (
    <div ref={box} className="rounded border border-theme-primary" style={{ height }} data-notebook-cell data-notebook-pending aria-hidden />
  ) : (
    <div ref={box} style={{ height }} data-notebook-pending aria-hidden />
  );
});

/**
 * What a copy of a range of the cells' column holds: the cells it takes whole as their text (their
 * source and the text of their outputs, drawn or not), the drawn cells it cuts as the page shows
 * them. Null when every cell it touches is drawn: the engine's own copy is whole then.
 */
export function notebookClip(column: HTMLElement, cells: CellModel[], range: Range, whole: boolean): Clip | null {
  const texts: string[] = [];
  let missing = whole;
  const takeCell = (index: number, element: Element | null) => {
    if (element === null || element.hasAttribute("data-notebook-pending")) {
      missing = true;
      if (cells[index]) texts.push(cellText(cells[index]));
      return;
    }
    const all = document.createRange();
    all.selectNodeContents(element);
    const cut = range.compareBoundaryPoints(Range.START_TO_START, all) > 0 || range.compareBoundaryPoints(Range.END_TO_END, all) < 0;
    if (!cut && cells[index]) return texts.push(cellText(cells[index]));
    if (range.compareBoundaryPoints(Range.START_TO_START, all) > 0) all.setStart(range.startContainer, range.startOffset);
    if (range.compareBoundaryPoints(Range.END_TO_END, all) < 0) all.setEnd(range.endContainer, range.endOffset);
    texts.push(markupText(all.cloneContents()));
  };
  if (whole) cells.forEach((_, index) => takeCell(index, null));
  else
    for (const group of column.querySelectorAll(":scope > [data-notebook-group]")) {
      if (!range.intersectsNode(group)) continue;
      const span = group.getAttribute("data-notebook-cells");
      if (span !== null) {
        const [first, end] = span.split("-").map(Number);
        for (let index = first; index < end; index += 1) takeCell(index, null);
        continue;
      }
      const first = Number(group.getAttribute("data-notebook-first"));
      Array.from(group.children).forEach((box, offset) => {
        if (range.intersectsNode(box)) takeCell(first + offset, box);
      });
    }
  return missing ? textClip(texts.filter((text) => text !== "").join("\n\n")) : null;
}

const GAP_REM = 0.5;
const GAP = `${GAP_REM}rem`;
const COLUMN_STYLE: CSSProperties = { maxWidth: "56rem", gap: GAP };
const GROUP_STYLE: CSSProperties = { gap: GAP };

interface CellGroupProps {
  group: number;
  first: number;
  end: number;
  open: boolean;
  /** Changes whenever something in the group does. */
  stamp: number;
  /** Every cell is drawn while the page prints. */
  printing: boolean;
  marks: Uint8Array;
  cells: CellModel[];
  heights: number[];
  want: (index: number) => void;
  openGroup: (group: number) => void;
  language: string;
  fontFamilyMono: string;
}

/** A run of cells: one box of their height while far from the view, else a box for each cell. */
const CellGroup = memo(function CellGroup({ group, first, end, open, marks, cells, heights, want, openGroup, language, fontFamilyMono }: CellGroupProps) {
  if (!open) {
    let height = 0;
    for (let index = first; index < end; index += 1) height += heights[index];
    return (
      <div className="flex flex-col" style={GROUP_STYLE} data-notebook-group data-notebook-cells={`${first}-${end}`}>
        <Spacer at={group} height={`calc(${height}px + ${(end - first - 1) * GAP_REM}rem)`} onNear={openGroup} cell={false} />
      </div>
    );
  }
  const boxes: ReactNode[] = [];
  for (let index = first; index < end; index += 1) {
    boxes.push(
      marks[index] ? (
        <Cell key={index} cell={cells[index]} language={language} fontFamilyMono={fontFamilyMono} />
      ) : (
        <Spacer key={index} at={index} height={`${heights[index]}px`} onNear={want} cell />
      ),
    );
  }
  return (
    <div className="flex flex-col" style={GROUP_STYLE} data-notebook-group data-notebook-first={first}>
      {boxes}
    </div>
  );
});

// Starting the Markdown pipeline, its formulas and colouring a language for the first time each
// cost more than drawing a cell, and so does the page's first layout of a formula (its styles
// and fonts looked up): each is done with a short text, in a task of its own, before the first
// cell that needs it is drawn.
const readied = new Set<string>();
// The formulas' blocks, laid out by the steps after them.
let sample: string[] = [];
const readyMarkdown = (source: string) => () =>
  submit({ type: "render", source, leadingLimit: source.length }, (reply) => {
    if (reply.type === "part") sample = reply.blocks;
  })();

/** Lays a Markdown cell's markup out where the cells are, out of sight, and takes it away again. */
const layOutSample = (block: number) => (host: HTMLElement | null) => {
  const part = sample.filter((html) => html.trim() !== "")[block];
  if (!host || part === undefined) return;
  const box = document.createElement("div");
  box.className = "themed-content";
  box.setAttribute("aria-hidden", "true");
  box.style.cssText = `position:absolute;left:0;top:0;width:${host.clientWidth}px;visibility:hidden;pointer-events:none`;
  const preview = box.appendChild(document.createElement("div"));
  preview.className = "markdown-preview";
  const markup = preview.appendChild(document.createElement("div"));
  markup.className = "md-document";
  markup.innerHTML = part;
  host.append(box);
  box.getBoundingClientRect();
  box.remove();
};

// The pipeline's first run is split in two; each formula of the sample takes fonts of its own.
const MARKDOWN_STEPS: [string, (host: HTMLElement | null) => void][] = [
  ["markdown", readyMarkdown("a\n")],
  ["markdown blocks", readyMarkdown("# a\n\n*b* `c` [e](#f)\n\n- g\n\n> h\n")],
  ["formulas", readyMarkdown("*b* `c`\n\n$a$\n\n$1 = 2$\n\n$a_1 = \\frac{1}{N}\\sum_i b_i$\n")],
  ["layout text", layOutSample(0)],
  ["layout letters", layOutSample(1)],
  ["layout numbers", layOutSample(2)],
  ["layout operators", layOutSample(3)],
];

function preparation(cell: CellModel | undefined, language: string, host: HTMLElement | null): (() => void) | null {
  const steps: [string, (host: HTMLElement | null) => void][] =
    cell?.kind === "markdown" ? MARKDOWN_STEPS : cell?.kind === "code" ? [[`code ${language}`, () => void highlightCode("a = [b(1) for c in 'd']  # e\n", language)]] : [];
  const step = steps.find(([key]) => !readied.has(key));
  if (!step) return null;
  return () => {
    readied.add(step[0]);
    step[1](host);
  };
}

const HEADING = /^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$/gm;

/**
 * Whether a Markdown cell's text may give an element this id: a heading whose text makes it (as
 * the renderer's slugs do, the text's own marks left out), or the id written out as one.
 */
function mayHoldId(source: string, id: string, kind: TargetKind): boolean {
  if (kind === "name") return [`name="${id}"`, `name='${id}'`].some((written) => source.includes(written));
  if ([`{#${id}}`, `id="${id}"`, `id='${id}'`].some((written) => source.includes(written))) return true;
  const slugs = new GithubSlugger();
  for (const [, text] of source.matchAll(HEADING)) if (slugs.slug(text.replace(/\]\([^)]*\)|[*_`~[\]]/g, "")) === id) return true;
  return false;
}

// A notebook of this many cells draws enough Markdown to be worth a worker.
const AHEAD_CELLS = 100;
const REST_MS = 1000;
const FIND_TRIES = 3;

function NotebookCells({ store, fontFamilyMono, fontSize }: { store: NotebookStore; fontFamilyMono: string; fontSize: number }) {
  const scroller = useRef<HTMLDivElement>(null);
  const column = useRef<HTMLDivElement>(null);
  const [watcher] = useState(() => (typeof IntersectionObserver === "undefined" ? null : new NearWatcher()));
  useEffect(() => () => watcher?.disconnect(), [watcher]);
  const printing = usePrinting();
  const prepare = useMemo(() => (index: number) => preparation(store.cells[index], store.language, column.current), [store]);
  // In a notebook long enough to need it, a Markdown cell is rendered in the worker before it is
  // drawn, so drawing it only puts its markup on the page. Starting the worker slows the page down
  // for a while (its code is loaded and compiled), so it is started once the drawing has rested
  // for a moment, and stays while the notebook is open; until it is ready, cells are rendered on
  // the page.
  useEffect(() => retainRenderer(), []);
  const many = !store.readOnPage || store.count >= AHEAD_CELLS;
  // A ref, not state: the drawing goes on as it was (its slices' sizes too) when the worker starts.
  const rested = useRef(false);
  const [resting] = useState(() => ({ timer: undefined as ReturnType<typeof setTimeout> | undefined }));
  useEffect(() => () => clearTimeout(resting.timer), [resting]);
  const onIdle = useMemo(
    () => () => {
      if (!many || rested.current) return;
      clearTimeout(resting.timer);
      resting.timer = setTimeout(() => {
        rested.current = true;
        warmUp();
      }, REST_MS);
    },
    [many, resting],
  );
  const ahead = useMemo(
    () => (index: number, onReady: () => void) => {
      const cell = store.cells[index];
      if (!many || cell?.kind !== "markdown") return null;
      const source = markdownSource(cell.source);
      const inWorker = rested.current ? renderAhead(source, onReady) : null;
      if (inWorker || preparation(cell, store.language, column.current) !== null) return inWorker;
      // Until the worker takes them, a Markdown cell is rendered on the page in a task of its own,
      // and drawn in a later one: the two together were one long task. The task is queued once
      // the slice that asked has ended, so the page may answer between them.
      let release: (() => void) | null = null;
      let timer: ReturnType<typeof setTimeout> | undefined;
      let live = true;
      queueMicrotask(() => {
        if (!live) return;
        timer = setTimeout(() => {
          release = renderHere(source);
          onReady();
        }, 0);
      });
      return () => {
        live = false;
        clearTimeout(timer);
        release?.();
      };
    },
    [store, many],
  );
  const { heights, size, marks, open, stamps, want, openGroup, drawNow } = useCellSlices(store, fontSize, scroller, column, prepare, ahead, onIdle);
  // A link to a heading in a cell not drawn yet draws that cell first, then goes to it.
  useEffect(
    () =>
      registerIdFinder((id, kind) => {
        // Each cell drawn here is drawn in this task: a few at most, for an id no cell gives.
        let tries = 0;
        for (let index = 0; index < store.cells.length && tries < FIND_TRIES; index += 1) {
          const cell = store.cells[index];
          if (marks[index] || cell.kind !== "markdown" || !mayHoldId(cell.source, id, kind)) continue;
          tries += 1;
          drawNow(index);
          const found = targetElement(id, kind);
          if (found) return found;
        }
        return null;
      }),
    [store, marks, drawNow],
  );
  useWholeCopy(scroller, {
    content: () => column.current,
    clip: (range, whole) => (column.current ? notebookClip(column.current, store.cells, range, whole) : null),
  });
  const setScroller = useMemo(
    () => (element: HTMLDivElement | null) => {
      scroller.current = element;
      watcher?.setRoot(element);
    },
    [watcher],
  );
  const groups: ReactNode[] = [];
  for (let group = 0; group < open.length; group += 1) {
    const first = group * size;
    groups.push(
      <CellGroup
        key={group}
        group={group}
        first={first}
        end={Math.min(marks.length, first + size)}
        open={open[group] === 1 || printing}
        stamp={stamps[group]}
        printing={printing}
        marks={marks}
        cells={store.cells}
        heights={heights}
        want={want}
        openGroup={openGroup}
        language={store.language}
        fontFamilyMono={fontFamilyMono}
      />,
    );
  }
  return (
    <NearView.Provider value={watcher ? watcher.observe : "all"}>
      <div ref={setScroller} className="min-h-0 flex-1 overflow-y-auto" data-notebook-scroller>
        <div ref={column} className="mx-auto flex flex-col p-4" style={COLUMN_STYLE}>
          {groups}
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
  const store = useNotebookStore(content);
  // Anything that is not a notebook cannot be shown; the viewer's error panel takes over.
  if (store.status === "broken") throw new Error(store.message ?? "");
  if (store.status === "failed") {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-1 bg-theme-primary text-theme-muted">
        <p className="text-sm">Failed to parse notebook</p>
        {store.message && <p className="text-xs">{store.message}</p>}
      </div>
    );
  }
  return (
    <div className="flex h-full flex-col bg-theme-primary" style={{ fontFamily: fontFamilyDocument, fontSize: `${fontSize}px` }}>
      <ViewerBar tag="NOTEBOOK" fileName={fileName}>
        {store.status === "ready" && (
          <span className="text-xs text-theme-muted" data-testid="notebook-summary">
            {store.kernel} · {t("viewers.notebook.cells", { count: store.count })}
          </span>
        )}
      </ViewerBar>
      <NotebookCells store={store} fontFamilyMono={fontFamilyMono} fontSize={fontSize} />
    </div>
  );
}

export default NotebookViewer;
