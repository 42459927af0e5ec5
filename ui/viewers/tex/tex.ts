import katex from "katex";
import { escapeHtml } from "../shared/html";
import { differingStretch, writeFieldEdit, writeStretchEdit } from "../shared/fieldEdit";

export type TexBlockType = "heading" | "math-block" | "command" | "text";

/** How a display formula was written, so that an edit keeps its delimiters and its layout. */
export interface TexMathForm {
  open: string;
  close: string;
  /** Blanks between the delimiters and the formula. */
  lead: string;
  trail: string;
  /** The wrapping environment shown to KaTeX, for a formula read from a display environment. */
  katexEnvironment?: string;
}

export interface TexBlock {
  type: TexBlockType;
  content: string;
  level?: number;
  /** The stretch of the source text the block was read from, comments inside it included. */
  start: number;
  end: number;
  /** The title or author command the block was read from. */
  command?: "\\title" | "\\author";
  /** A sectioning command written with a star (unnumbered). */
  starred?: boolean;
  form?: TexMathForm;
  /** Where a formula's text starts in the source with its comments taken out. */
  formulaAt?: number;
}

export const TEX_SECTION_COMMANDS: Record<number, string> = {
  0: "\\part",
  1: "\\chapter",
  2: "\\section",
  3: "\\subsection",
  4: "\\subsubsection",
};

export const TEX_HEADING_SIZES: Record<number, string> = { 0: "1.875rem", 1: "1.5rem", 2: "1.25rem", 3: "1.125rem", 4: "1rem" };

export const TEX_DISPLAY_ENVIRONMENTS: Record<string, string> = {
  equation: "equation",
  align: "aligned",
  gather: "gathered",
  multline: "multline",
  eqnarray: "aligned",
};

export const TEX_PREAMBLE_COMMANDS = [
  "\\documentclass",
  "\\usepackage",
  "\\begin{document}",
  "\\end{document}",
  "\\maketitle",
  "\\tableofcontents",
  "\\newcommand",
  "\\renewcommand",
  "\\input",
  "\\include",
];

// Tested in this order so that the longer names win.
const SECTION_PREFIXES: ReadonlyArray<[string, number]> = [
  ["\\subsubsection", 4],
  ["\\subsection", 3],
  ["\\section", 2],
  ["\\chapter", 1],
  ["\\part", 0],
];

/** A braced argument whose text may hold braces nested one level deep. */
const ARG = String.raw`\{((?:[^{}]|\{[^{}]*\})*)\}`;
const TITLE = new RegExp(String.raw`^\\title${ARG}`);
const AUTHOR = new RegExp(String.raw`^\\author${ARG}`);
const SECTION_FORM = /^(\*?)\{([^}]*)\}/;

interface SourceLine {
  /** Offsets of the line in the working text and in the source. */
  work: number;
  src: number;
  /** Length of the part before the comment; the whole line when it has none. */
  keep: number;
  workLength: number;
  srcLength: number;
  hasComment: boolean;
  endsWithCr: boolean;
}

/** Start of the line's comment: the first "%" not directly preceded by a backslash. */
function commentStart(line: string): number {
  for (let i = 0; i < line.length; i++) if (line[i] === "%" && line[i - 1] !== "\\") return i;
  return -1;
}

/** The source without its comments (line feeds kept), and where each line sits in both texts. */
function stripComments(source: string): { working: string; lines: SourceLine[] } {
  const parts: string[] = [];
  const lines: SourceLine[] = [];
  let work = 0;
  let src = 0;
  for (const line of source.split("\n")) {
    const cut = commentStart(line);
    const endsWithCr = line.endsWith("\r");
    const kept = cut < 0 ? line : line.slice(0, cut) + (endsWithCr ? "\r" : "");
    lines.push({ work, src, keep: cut < 0 ? line.length : cut, workLength: kept.length, srcLength: line.length, hasComment: cut >= 0, endsWithCr });
    parts.push(kept);
    work += kept.length + 1;
    src += line.length + 1;
  }
  return { working: parts.join("\n"), lines };
}

class OffsetMap {
  constructor(private readonly lines: SourceLine[]) {}

  private lineAt(offset: number): SourceLine {
    let low = 0;
    let high = this.lines.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (this.lines[mid].work <= offset) low = mid;
      else high = mid - 1;
    }
    return this.lines[low];
  }

  /** The source offset of a working-text offset. */
  toSource(offset: number): number {
    const line = this.lineAt(offset);
    const column = offset - line.work;
    if (column <= line.keep) return line.src + column;
    // Past the cut only the kept carriage return remains; it lines up with the source's line end.
    return line.src + line.srcLength - (line.workLength - column);
  }

  /** The source end of a stretch ending at a working offset, taking in a comment that follows it on its line. */
  toSourceEndWithComment(offset: number, working: string): number {
    const line = this.lineAt(offset);
    const rest = working.slice(offset, line.work + line.workLength);
    if (line.hasComment && rest.trim() === "") return line.src + line.srcLength - (line.endsWithCr ? 1 : 0);
    return this.toSource(offset);
  }
}

interface DisplayMatch {
  start: number;
  end: number;
  content: string;
  form: TexMathForm;
  formulaAt: number;
}

function delimited(at: number, inner: string, open: string, close: string): Omit<DisplayMatch, "start" | "end"> {
  const content = inner.trim();
  const lead = inner.slice(0, inner.length - inner.trimStart().length);
  const trail = inner.slice(inner.trimEnd().length);
  return { content, form: { open, close, lead, trail }, formulaAt: at + open.length + lead.length };
}

function findDisplayMath(working: string): DisplayMatch[] {
  const found: DisplayMatch[] = [];
  // "\\[2pt]" is a line break with extra space, not the start of a formula.
  for (const match of working.matchAll(/(?<!\\)\\\[([\s\S]*?)\\\]/g)) {
    found.push({ start: match.index, end: match.index + match[0].length, ...delimited(match.index, match[1], "\\[", "\\]") });
  }
  for (const match of working.matchAll(/\$\$([\s\S]*?)\$\$/g)) {
    found.push({ start: match.index, end: match.index + match[0].length, ...delimited(match.index, match[1], "$$", "$$") });
  }
  for (const match of working.matchAll(/\\begin\{(equation|align|gather|multline|eqnarray)(\*?)\}([\s\S]*?)\\end\{\1\2\}/g)) {
    const environment = TEX_DISPLAY_ENVIRONMENTS[match[1]];
    const name = match[1] + match[2];
    found.push({
      start: match.index,
      end: match.index + match[0].length,
      content: `\\begin{${environment}}${match[3]}\\end{${environment}}`,
      form: { open: `\\begin{${name}}`, close: `\\end{${name}}`, lead: "", trail: "", katexEnvironment: environment },
      formulaAt: match.index + `\\begin{${name}}`.length,
    });
  }
  found.sort((a, b) => a.start - b.start);
  const kept: DisplayMatch[] = [];
  let reached = 0;
  for (const match of found) {
    if (match.start < reached) continue;
    kept.push(match);
    reached = match.end;
  }
  return kept;
}

/** The line pass over one stretch [from, to) of the working text. */
function parseTexLines(working: string, from: number, to: number, map: OffsetMap, out: TexBlock[]) {
  let paragraph: { start: number; end: number } | null = null;
  const close = () => {
    if (paragraph) {
      out.push({
        type: "text",
        content: working.slice(paragraph.start, paragraph.end),
        start: map.toSource(paragraph.start),
        end: map.toSourceEndWithComment(paragraph.end, working),
      });
    }
    paragraph = null;
  };
  const emit = (block: Omit<TexBlock, "start" | "end">, start: number, end: number) => {
    out.push({ ...block, start: map.toSource(start), end: map.toSource(end) });
  };

  let position = from;
  while (position <= to) {
    let lineEnd = working.indexOf("\n", position);
    if (lineEnd < 0 || lineEnd > to) lineEnd = to;
    const line = working.slice(position, lineEnd);
    const trimmed = line.trim();
    const at = position + (line.length - line.trimStart().length);
    const next = lineEnd + 1;

    const section = SECTION_PREFIXES.find(([command]) => trimmed.startsWith(command));
    if (section) {
      close();
      const [command, level] = section;
      const form = SECTION_FORM.exec(trimmed.slice(command.length));
      if (form) {
        const block: Omit<TexBlock, "start" | "end"> = { type: "heading", content: form[2], level };
        if (form[1]) block.starred = true;
        emit(block, at, at + command.length + form[0].length);
      }
    } else if (TITLE.test(trimmed)) {
      close();
      const match = TITLE.exec(trimmed)!;
      emit({ type: "heading", content: match[1], level: 0, command: "\\title" }, at, at + match[0].length);
    } else if (trimmed.startsWith("\\author")) {
      close();
      const match = AUTHOR.exec(trimmed);
      if (match) emit({ type: "text", content: match[1], command: "\\author" }, at, at + match[0].length);
    } else if (TEX_PREAMBLE_COMMANDS.some((command) => trimmed.startsWith(command))) {
      close();
      emit({ type: "command", content: trimmed }, at, at + trimmed.length);
    } else if (trimmed !== "") {
      const end = position + line.trimEnd().length;
      paragraph = paragraph ? { start: paragraph.start, end } : { start: at, end };
    }
    if (lineEnd >= to) break;
    position = next;
  }
  close();
}

function parseBlocks(source: string): TexBlock[] {
  const { working, lines } = stripComments(source);
  const map = new OffsetMap(lines);
  const blocks: TexBlock[] = [];
  const stretch = (from: number, to: number) => {
    const text = working.slice(from, to);
    const trimmedStart = from + (text.length - text.trimStart().length);
    const trimmedEnd = from + text.trimEnd().length;
    if (trimmedEnd > trimmedStart) parseTexLines(working, trimmedStart, trimmedEnd, map, blocks);
  };
  let last = 0;
  for (const match of findDisplayMath(working)) {
    stretch(last, match.start);
    blocks.push({ type: "math-block", content: match.content, form: match.form, formulaAt: match.formulaAt, start: map.toSource(match.start), end: map.toSource(match.end) });
    last = match.end;
  }
  stretch(last, working.length);
  return blocks;
}

/** The blocks of a LaTeX source, in the order of the text. */
export function parseTexDocument(source: string): TexBlock[] {
  try {
    return parseBlocks(source);
  } catch (error) {
    console.error("TexViewer parse error:", error);
    return [{ type: "text", content: source, start: 0, end: source.length }];
  }
}

/** One block written back as LaTeX. */
export function serializeTexBlocks(block: TexBlock): string {
  switch (block.type) {
    case "heading": {
      if (block.command === "\\title") return `\\title{${block.content}}`;
      const command = TEX_SECTION_COMMANDS[Math.min(block.level ?? 2, 4)];
      return `${command}${block.starred ? "*" : ""}{${block.content}}`;
    }
    case "math-block": {
      const form = block.form;
      if (!form) return `\\[\n${block.content}\n\\]`;
      if (form.katexEnvironment) {
        // The field shows the formula as KaTeX gets it; the source keeps its own environment.
        const shown = block.content.trim();
        const open = `\\begin{${form.katexEnvironment}}`;
        const close = `\\end{${form.katexEnvironment}}`;
        const body = shown.startsWith(open) && shown.endsWith(close) ? shown.slice(open.length, shown.length - close.length) : block.content;
        return form.open + body + form.close;
      }
      return form.open + form.lead + block.content + form.trail + form.close;
    }
    case "text":
      return block.command === "\\author" ? `\\author{${block.content}}` : block.content;
    case "command":
      return block.content;
  }
}

/** The source stretch a block was read from. */
export const blockSource = (source: string, block: TexBlock) => source.slice(block.start, block.end);

/**
 * The source with one block's stretch rewritten from a committed field value: headings and
 * formulas by their write-back rule, paragraphs as typed. An unchanged heading or formula leaves
 * the source as it was, comments inside the formula included.
 */
export function replaceTexBlock(source: string, block: TexBlock, value: string): string {
  if (block.type !== "text" && value === block.content) return source;
  // Text fields hand back bare line feeds; a CR LF file keeps its line ends.
  const lineEnd = source.indexOf("\n", block.start);
  const crlf = lineEnd >= 0 ? source[lineEnd - 1] === "\r" : source.includes("\r\n");
  const typed = crlf ? value.replace(/\r?\n/g, "\r\n") : value;
  const written = block.type === "text" ? typed : serializeTexBlocks({ ...block, content: typed });
  return source.slice(0, block.start) + written + source.slice(block.end);
}

/**
 * The source with a committed field written in, changing only what was typed: a paragraph's
 * stretch, a heading's text inside its braces, or the part of a formula that differs (comments
 * inside the formula stay). An unchanged field gives the source itself.
 */
export function writeTexEdit(source: string, block: TexBlock, typed: string): string {
  if (block.type === "text") return writeStretchEdit(source, block.start, block.end, typed);
  if (block.type === "heading") return writeStretchEdit(source, block.end - 1 - block.content.length, block.end - 1, typed);
  if (block.type !== "math-block" || block.formulaAt === undefined) return source;
  const environment = block.form?.katexEnvironment;
  // The field shows an environment's formula wrapped as KaTeX takes it; the wrapper is not in the source.
  const opening = environment ? `\\begin{${environment}}` : "";
  const closing = environment ? `\\end{${environment}}` : "";
  const lineFeeds = (text: string) => text.replace(/\r\n?/g, "\n");
  const change = differingStretch(lineFeeds(block.content), lineFeeds(typed));
  if (!change) return source;
  if (change.start < opening.length || change.endBefore > lineFeeds(block.content).length - closing.length) {
    return replaceTexBlock(source, block, typed);
  }
  const { lines } = stripComments(source);
  const map = new OffsetMap(lines);
  const at = block.formulaAt - opening.length;
  return writeFieldEdit(source, block.content, typed, (offset) => map.toSource(at + offset));
}

const mathCache = new Map<string, string>();
const MATH_CACHE_LIMIT = 1000;

/** A formula as HTML through KaTeX; never throws. */
export function renderTexMath(formula: string, displayMode: boolean): string {
  const key = (displayMode ? "D" : "I") + formula;
  const cached = mathCache.get(key);
  if (cached !== undefined) return cached;
  let html: string;
  try {
    html = katex.renderToString(formula.trim(), { displayMode, throwOnError: false });
  } catch {
    html = `<code>${escapeHtml(formula)}</code>`;
  }
  if (mathCache.size >= MATH_CACHE_LIMIT) mathCache.clear();
  mathCache.set(key, html);
  return html;
}

const INLINE_MATH = /(?<![\\$])\$(?!\$)((?:[^$\\]|\\[\s\S])+?)\$/g;

const TEXT_COMMANDS: ReadonlyArray<[RegExp, string]> = [
  [new RegExp(String.raw`\\textbf${ARG}`, "g"), "<strong>$1</strong>"],
  [new RegExp(String.raw`\\textit${ARG}`, "g"), "<em>$1</em>"],
  [new RegExp(String.raw`\\emph${ARG}`, "g"), "<em>$1</em>"],
  [new RegExp(String.raw`\\texttt${ARG}`, "g"), "<code>$1</code>"],
  [new RegExp(String.raw`\\underline${ARG}`, "g"), "<u>$1</u>"],
  [/\\\\/g, "<br>"],
  [/\\newline/g, "<br>"],
  [/\\noindent[ \t]*/g, ""],
  [new RegExp(String.raw`\\label${ARG}`, "g"), ""],
  [new RegExp(String.raw`\\ref${ARG}`, "g"), "[ref]"],
  [new RegExp(String.raw`\\cite${ARG}`, "g"), "[$1]"],
];

/** A character that does not occur in the text, to mark where formulas were set aside. */
function freeMark(text: string): string {
  let code = 0xe000;
  while (text.includes(String.fromCharCode(code))) code++;
  return String.fromCharCode(code);
}

/** A text block's content as the HTML of its paragraphs. */
export function renderTexParagraphs(content: string): string[] {
  const mark = freeMark(content);
  const formulas: string[] = [];
  let html = content.replace(INLINE_MATH, (_match, formula: string) => `${mark}${formulas.push(formula) - 1}${mark}`);
  html = escapeHtml(html);
  for (const [pattern, replacement] of TEXT_COMMANDS) html = html.replace(pattern, replacement);
  html = html.replace(/~/g, "&nbsp;").replace(/---/g, "—").replace(/--/g, "–");
  // Paragraphs are cut before the formulas go in, so a formula's own line breaks stay whole.
  const marks = new RegExp(`${mark}(\\d+)${mark}`, "g");
  return html
    .split(/\n[ \t\r]*\n/)
    .map((paragraph) => paragraph.replace(/\r?\n/g, " ").replace(/\r/g, ""))
    .filter((paragraph) => paragraph.trim() !== "")
    .map((paragraph) => paragraph.replace(marks, (_match, index: string) => renderTexMath(formulas[Number(index)], false)));
}
