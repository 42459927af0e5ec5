import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { MouseEvent } from "react";
import { createPortal } from "react-dom";
import { useShallow } from "zustand/react/shallow";
import "katex/dist/katex.min.css";
import "./markdown.css";
import { useSettingsStore } from "../../stores/settingsStore";
import { MermaidDiagram } from "./diagrams/MermaidDiagram";
import { followLink } from "../shared/documentLinks";
import { useViewerFileActions, type ViewerFileActions } from "../../formats/viewerContract";
import { FrontMatterPanel } from "./FrontMatterPanel";
import { useDocumentPictures } from "./documentImages";
import { parseFrontMatter } from "./frontMatter";
import { convertBlockMarkup } from "./blockMarkup";
import { FIRST_PAINT_LIMIT, useRenderedSlices } from "./useRenderedSlices";
import { warmFormulaFonts } from "./formulaFonts";
import { SliceHost } from "./sliceDom";
import type { Slice } from "./sliceDom";
import { DIAGRAM_SOURCE_ATTRIBUTE } from "./blockHtml";
import { forgetHeadings } from "./pipeline";
import { usePrinting } from "../../lib/printing";
import { useWholeCopy } from "../../lib/wholeCopy";

export interface MarkdownViewerProps {
  content: string;
  currentFilePath?: string;
}

/** Links in the document are followed here; a click something inside handled (a diagram's) is left alone. */
function onLinkClick(event: MouseEvent<HTMLElement>, currentFilePath: string | undefined, files: ViewerFileActions | null): void {
  if (event.defaultPrevented) return;
  const origin = event.target as Node | null;
  const element = origin && origin.nodeType === Node.ELEMENT_NODE ? (origin as Element) : origin?.parentElement;
  const link = element?.closest("a");
  if (!link || !event.currentTarget.contains(link)) return;
  const href = link.getAttribute("href");
  if (!href) return;
  event.preventDefault();
  followLink(href, currentFilePath, files);
}

const diagramKeys = new WeakMap<Element, number>();
let nextDiagramKey = 1;

function diagramKey(element: Element): number {
  let key = diagramKeys.get(element);
  if (key === undefined) {
    key = nextDiagramKey++;
    diagramKeys.set(element, key);
  }
  return key;
}

/** The slices' markup in a host element of its own, with each diagram mounted in its placeholder. */
function SliceMarkup({ slices, complete, printing }: { slices: Slice[]; complete: boolean; printing: boolean }) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<SliceHost | null>(null);
  const [diagrams, setDiagrams] = useState<ReadonlyMap<Element, string>>(() => new Map());
  useLayoutEffect(() => {
    const element = host.current!;
    const made = new SliceHost(element, (added, removed) =>
      setDiagrams((previous) => {
        const next = new Map(previous);
        for (const placeholder of removed) next.delete(placeholder);
        for (const placeholder of added) next.set(placeholder, placeholder.getAttribute(DIAGRAM_SOURCE_ATTRIBUTE) ?? "");
        return next;
      }),
    );
    view.current = made;
    return () => {
      made.clear();
      view.current = null;
    };
  }, []);
  useLayoutEffect(() => view.current?.show(slices, complete), [slices, complete]);
  useWholeCopy(host, {
    content: () => host.current,
    clip: (range, whole) => view.current?.copy(range, whole) ?? null,
  });
  // Synchronous with the print's announcement: a printout holds every slice's nodes.
  useLayoutEffect(() => view.current?.setPrinting(printing), [printing]);
  return (
    <>
      <div ref={host} className="md-document" />
      {[...diagrams].map(([placeholder, source]) => createPortal(<MermaidDiagram code={source} />, placeholder, String(diagramKey(placeholder))))}
    </>
  );
}

interface ProgressiveMarkdownProps {
  source: string;
  printing: boolean;
  onBusy: (busy: boolean) => void;
}

/** The document's slices as they are committed; a render that failed reaches the error boundary. */
function ProgressiveMarkdown({ source, printing, onBusy }: ProgressiveMarkdownProps) {
  const { slices, busy, error, provisional } = useRenderedSlices(source);
  useLayoutEffect(() => onBusy(busy), [busy, onBusy]);
  if (error !== null) throw new Error(error);
  return (
    <>
      {provisional !== null && <pre className="md-provisional">{provisional}</pre>}
      <SliceMarkup slices={provisional !== null ? NO_SLICES : slices} complete={!busy} printing={printing} />
    </>
  );
}

const NO_SLICES: Slice[] = [];

export function MarkdownViewer({ content, currentFilePath }: MarkdownViewerProps) {
  const { fontSize, lineHeight, fontFamilyDocument } = useSettingsStore(
    useShallow((state) => ({
      fontSize: state.fontSize,
      lineHeight: state.lineHeight,
      fontFamilyDocument: state.fontFamilyDocument,
    })),
  );
  const { frontmatter, source } = useMemo(() => {
    const parsed = /^---\r?\n/.test(content) ? parseFrontMatter(content) : { frontmatter: null, body: content };
    return { frontmatter: parsed.frontmatter, source: convertBlockMarkup(parsed.body) };
  }, [content]);
  // Busy until the whole text is on the page.
  const [busy, setBusy] = useState(false);
  useEffect(() => () => forgetHeadings(source), [source]);
  const root = useRef<HTMLDivElement>(null);
  useDocumentPictures(root, currentFilePath);
  // While a long text's leading blocks are made off the page, the fonts of their text and
  // formulas are set up on it; nothing of that stays once the document is whole.
  const stopWarming = useRef<(() => void) | null>(null);
  useEffect(() => {
    if (source.length <= FIRST_PAINT_LIMIT || !(source.includes("$") || source.includes("```math"))) return;
    const stop = warmFormulaFonts(root.current!);
    stopWarming.current = stop;
    return stop;
  }, [source]);
  useLayoutEffect(() => {
    if (!busy) stopWarming.current?.();
  }, [busy]);
  const printing = usePrinting();
  const files = useViewerFileActions();
  return (
    <div
      ref={root}
      className={printing ? "markdown-preview md-printing" : "markdown-preview"}
      style={{ fontSize: `${fontSize}px`, lineHeight, fontFamily: fontFamilyDocument }}
      aria-busy={busy ? true : undefined}
      onClick={(event) => onLinkClick(event, currentFilePath, files)}
    >
      {frontmatter !== null && <FrontMatterPanel data={frontmatter} />}
      <ProgressiveMarkdown key={currentFilePath ?? ""} source={source} printing={printing} onBusy={setBusy} />
    </div>
  );
}

export default MarkdownViewer;
