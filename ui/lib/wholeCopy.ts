// Views that make their rows or parts only near the view hold a fraction of their document in the
// page, and the engine's select-all and copy see only that fraction. Such a view answers the copy
// itself: select-all selects its own content, and a copy that touches content not in the page is
// filled from the view's model, text and markup, rather than every node being made for it.
import { useEffect, useRef } from "react";
import type { RefObject } from "react";

/** What a copy puts on the clipboard. */
export interface Clip {
  text: string;
  html: string;
}

export interface CopyView {
  /** The element whose contents select-all selects, the document itself without the view's chrome. */
  content(): HTMLElement | null;
  /**
   * The clip of a selection within the content (clamped to it), `whole` when it covers all of the
   * content; null leaves the copy to the engine, for a selection that holds nothing missing.
   */
  clip(range: Range, whole: boolean): Clip | null;
}

const NESTING_MARK = "data-whole-copy";

function editable(element: Element | null): boolean {
  if (!element) return false;
  if (element instanceof HTMLElement && element.isContentEditable) return true;
  return element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement;
}

function contentRange(content: HTMLElement): Range {
  const range = document.createRange();
  range.selectNodeContents(content);
  return range;
}

/** The part of `range` within `content`, and whether it covers all of it; null when they do not meet. */
export function clampToContent(range: Range, content: HTMLElement): { range: Range; whole: boolean } | null {
  const all = contentRange(content);
  if (range.compareBoundaryPoints(Range.END_TO_START, all) >= 0 && !content.contains(range.startContainer)) return null;
  if (range.compareBoundaryPoints(Range.START_TO_END, all) <= 0 && !content.contains(range.endContainer)) return null;
  const clamped = range.cloneRange();
  const startsBefore = range.compareBoundaryPoints(Range.START_TO_START, all) <= 0;
  const endsAfter = range.compareBoundaryPoints(Range.END_TO_END, all) >= 0;
  if (startsBefore) clamped.setStart(all.startContainer, all.startOffset);
  if (endsAfter) clamped.setEnd(all.endContainer, all.endOffset);
  if (clamped.collapsed) return null;
  return { range: clamped, whole: startsBefore && endsAfter };
}

/**
 * Select-all within the view selects its content; a copy of a selection that touches it is
 * answered by the view. The view is the one the selection or the last click is in.
 */
export function useWholeCopy(root: RefObject<HTMLElement | null>, view: CopyView): void {
  const current = useRef(view);
  current.current = view;
  useEffect(() => {
    // A view within another (a notebook's Markdown cell) leaves select-all and copy to the outer one.
    root.current?.setAttribute(NESTING_MARK, "");
    const nested = () => !!root.current?.parentElement?.closest(`[${NESTING_MARK}]`);
    let clickedInside = false;
    const inside = (node: Node | null) => !!node && !!root.current?.contains(node);
    const onPointerDown = (event: PointerEvent) => {
      clickedInside = inside(event.target as Node | null);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || !(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey || nested()) return;
      if (event.key.toLowerCase() !== "a" || editable(document.activeElement)) return;
      const selection = window.getSelection();
      const anchored = selection !== null && selection.rangeCount > 0 ? inside(selection.anchorNode) : false;
      if (!anchored && !(clickedInside && (selection === null || selection.rangeCount === 0 || selection.isCollapsed))) return;
      const content = current.current.content();
      if (!content || !selection) return;
      event.preventDefault();
      selection.selectAllChildren(content);
    };
    const onCopy = (event: ClipboardEvent) => {
      if (event.defaultPrevented || !event.clipboardData || nested()) return;
      const content = current.current.content();
      const selection = window.getSelection();
      if (!content || !selection || selection.rangeCount === 0 || selection.isCollapsed) return;
      const within = clampToContent(selection.getRangeAt(0), content);
      if (!within) return;
      const clip = current.current.clip(within.range, within.whole);
      if (!clip) return;
      event.clipboardData.setData("text/plain", clip.text);
      event.clipboardData.setData("text/html", clip.html);
      event.preventDefault();
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("copy", onCopy);
    return () => {
      document.removeEventListener("pointerdown", onPointerDown, true);
      document.removeEventListener("keydown", onKeyDown);
      document.removeEventListener("copy", onCopy);
    };
  }, [root]);
}

// Elements whose text a reader does not see: a formula's MathML twin (the visible glyphs are in
// its HTML), scripts and styles; and what the page marks as not selectable (a log's line
// numbers), which the engine's copy leaves out.
const UNSEEN = new Set(["SCRIPT", "STYLE", "TEMPLATE", "NOSCRIPT", "HEAD", "TITLE"]);
const UNSEEN_CLASSES = ["katex-mathml", "select-none"];
// Blocks set apart by a blank line, as their margins set them apart on the page.
const PARAGRAPHS = new Set(["P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "BLOCKQUOTE", "TABLE", "UL", "OL", "DL", "HR", "FIGURE", "DETAILS"]);
const BLOCKS = new Set([
  "ADDRESS", "ARTICLE", "ASIDE", "CAPTION", "DD", "DIV", "DT", "FIELDSET", "FIGCAPTION", "FOOTER", "FORM", "HEADER",
  "LI", "MAIN", "NAV", "SECTION", "SUMMARY", "TBODY", "TFOOT", "THEAD", "TR",
]);

/** Text as the page lays it out outside preformatted text: each run of white space one space. */
export const collapsedSpace = (text: string) => text.replace(/[ \t\n\r\f]+/g, " ");

/**
 * The text a reader copies from rendered markup, as the engine gives a selection of it without
 * laying it out: blocks on lines of their own (paragraphs, headings, lists and tables set apart
 * by a blank line), table cells apart by tabs, white space collapsed outside preformatted text.
 */
export function markupText(root: Node): string {
  const out: string[] = [];
  // Line breaks owed before the next text, and whether the text so far ends in a space.
  let breaks = 0;
  let started = false;
  let spaced = true;
  // The text so far ends in a collapsed space, which a line end or the end drops.
  let soft = false;
  const dropSoft = () => {
    if (soft) out[out.length - 1] = out[out.length - 1].slice(0, -1);
    soft = false;
  };
  const require = (count: number) => {
    if (started) breaks = Math.max(breaks, count);
  };
  const emit = (text: string, verbatim = false) => {
    if (text.length === 0) return;
    if (breaks > 0) {
      dropSoft();
      out.push("\n".repeat(breaks));
      breaks = 0;
      spaced = true;
    }
    if (text.startsWith("\n")) dropSoft();
    out.push(text);
    started = true;
    spaced = /\s$/.test(text);
    soft = !verbatim && text.endsWith(" ");
  };
  const walk = (node: Node) => {
    if (node.nodeType === Node.TEXT_NODE) {
      let text = collapsedSpace((node as Text).data);
      if (spaced || breaks > 0 || !started) text = text.replace(/^ /, "");
      return emit(text);
    }
    if (node.nodeType !== Node.ELEMENT_NODE && node.nodeType !== Node.DOCUMENT_FRAGMENT_NODE) return;
    const element = node.nodeType === Node.ELEMENT_NODE ? (node as Element) : null;
    const tag = element?.tagName.toUpperCase() ?? "";
    if (element) {
      if (UNSEEN.has(tag) || element.hasAttribute("hidden") || UNSEEN_CLASSES.some((name) => element.classList.contains(name))) return;
      if ((element as HTMLElement).style?.userSelect === "none") return;
      if (tag === "BR") return emit("\n");
      if ((tag === "TD" || tag === "TH") && element.previousElementSibling) emit("\t");
    }
    // A formula's glyphs and a code block's lines are many small elements that only hold text:
    // taken at once, a long document's copy does not visit each of them.
    if (element?.classList.contains("katex")) {
      const glyphs = element.querySelector(".katex-html");
      if (glyphs) walk(document.createTextNode(glyphs.textContent ?? ""));
      return;
    }
    if (tag === "PRE") {
      require(2);
      emit(element!.textContent ?? "", true);
      require(2);
      return;
    }
    const gap = PARAGRAPHS.has(tag) ? 2 : BLOCKS.has(tag) ? 1 : 0;
    // A list item's own list is on the next line, not a blank line below.
    const inItem = gap === 2 && (tag === "UL" || tag === "OL") && element?.parentElement?.tagName.toUpperCase() === "LI";
    require(inItem ? 1 : gap);
    for (let child = node.firstChild; child; child = child.nextSibling) walk(child);
    require(inItem ? 1 : gap);
  };
  walk(root);
  dropSoft();
  return out.join("");
}

/** Markup parsed without being put in the page: nothing in it loads or runs. */
export function parseMarkup(markup: string): DocumentFragment {
  const template = document.createElement("template");
  template.innerHTML = markup;
  return template.content;
}

/**
 * Markup for the clipboard: without a formula's glyph boxes, which mean nothing without the page's
 * style sheet (its MathML stays, which other programs show), and with code blocks as plain text
 * rather than their colour spans. The engine reworks the markup a page puts on the clipboard at
 * a cost that grows with its length (seconds for a few megabytes): this leaves a third or less.
 */
function clipboardMarkup(fragment: DocumentFragment): string {
  for (const glyphs of fragment.querySelectorAll(".katex-html")) glyphs.remove();
  for (const code of fragment.querySelectorAll("pre > code")) if (code.firstElementChild) code.replaceChildren(code.textContent ?? "");
  const holder = document.createElement("div");
  holder.append(fragment);
  return holder.innerHTML;
}

/** The clip of nodes (a range's copy, the parts of a view put together); the nodes are taken. */
export function fragmentClip(fragment: DocumentFragment): Clip {
  const text = markupText(fragment);
  return { text, html: clipboardMarkup(fragment) };
}

/** The clip of rendered markup: its text as a reader sees it, and the markup. */
export function markupClip(markup: string): Clip {
  return fragmentClip(parseMarkup(markup));
}

const ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** Text set in markup as it reads. */
export const escapeMarkup = (text: string) => text.replace(/[&<>"]/g, (c) => ESCAPES[c]);

/** The clip of plain text: exactly the text, and it preformatted as markup. */
export function textClip(text: string): Clip {
  return { text, html: `<pre>${escapeMarkup(text)}</pre>` };
}
