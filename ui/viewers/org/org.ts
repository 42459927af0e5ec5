import { sanitizeOutputHtml } from "../shared/safeHtml";
import { escapeAttribute, escapeHtml, isScriptTarget } from "../shared/html";

export const ORG_TODO_STATES = ["TODO", "DONE", "IN-PROGRESS", "WAITING", "CANCELLED"] as const;
export type OrgTodoState = (typeof ORG_TODO_STATES)[number];

export type OrgBlockType = "heading" | "todo" | "text" | "code-block" | "quote" | "table" | "list" | "property";

export interface OrgBlock {
  type: OrgBlockType;
  content: string;
  level?: number;
  todoState?: OrgTodoState;
  priority?: string;
  language?: string;
  /** First and last source line (inclusive) the block was read from. */
  startLine: number;
  endLine: number;
  /** The lines holding `content` (last < first when there are none), for blocks between markers. */
  bodyLines?: [number, number];
  /** Columns of a heading's title and of its state word in its line. */
  titleColumn?: number;
  stateColumn?: number;
}

export const ORG_HEADING_SIZES: Record<number, string> = { 1: "1.875rem", 2: "1.5rem", 3: "1.25rem", 4: "1.125rem", 5: "1rem", 6: "1rem" };

const HEADING = /^(\*{1,6})[ \t]+([^\n]*)$/;
const LIST_MARKER = /^(?:[-+][ \t]|\d+[.)][ \t])/;
const ITEM = /^([ \t]*(?:[-+]|\d+[.)])[ \t]+)(.*)$/;

const isListLine = (trimmed: string) => LIST_MARKER.test(trimmed);

function parseHeading(line: string, index: number): OrgBlock | null {
  const match = HEADING.exec(line);
  if (!match) return null;
  let title = match[2].replace(/\r$/, "");
  // Where the title starts in the line, followed as the state and the cookie are taken off.
  let column = line.length - match[2].length;
  let todoState: OrgTodoState | undefined;
  let stateColumn: number | undefined;
  for (const state of ORG_TODO_STATES) {
    if (title === state || title.startsWith(`${state} `) || title.startsWith(`${state}\t`)) {
      todoState = state;
      stateColumn = column;
      const rest = title.slice(state.length);
      column += state.length + (rest.length - rest.trimStart().length);
      title = rest.trim();
      break;
    }
  }
  let priority: string | undefined;
  const cookie = /^\[#([ABC])\][ \t]*/.exec(title);
  if (cookie) {
    priority = cookie[1];
    title = title.slice(cookie[0].length);
    column += cookie[0].length;
  }
  const block: OrgBlock = { type: todoState ? "todo" : "heading", content: title, level: match[1].length, startLine: index, endLine: index, titleColumn: column };
  if (todoState) {
    block.todoState = todoState;
    block.stateColumn = stateColumn;
  }
  if (priority) block.priority = priority;
  return block;
}

/** Index of the first line from `from` whose trimmed upper-case form begins with `end`, or -1. */
function findEnd(lines: string[], from: number, end: string): number {
  for (let i = from; i < lines.length; i++) if (lines[i].trim().toUpperCase().startsWith(end)) return i;
  return -1;
}

/** Lines as one text; the carriage return that ends the last line belongs to the line break, not to it. */
const joined = (lines: string[]) => lines.join("\n").replace(/\r$/, "");

function parseLines(lines: string[]): OrgBlock[] {
  const blocks: OrgBlock[] = [];
  let i = 0;
  const delimited = (type: OrgBlockType, endMark: string, extra: Partial<OrgBlock>, exact = false) => {
    const end = exact ? lines.findIndex((line, n) => n > i && line.trim() === endMark) : findEnd(lines, i + 1, endMark);
    const last = end === -1 ? lines.length : end;
    blocks.push({ type, content: joined(lines.slice(i + 1, last)), ...extra, startLine: i, endLine: end === -1 ? lines.length - 1 : end, bodyLines: [i + 1, last - 1] });
    i = last + 1;
  };
  while (i < lines.length) {
    const line = lines[i];
    const trimmed = line.trim();
    const upper = trimmed.toUpperCase();
    if (trimmed === "") {
      i++;
      continue;
    }
    const heading = line.startsWith("*") ? parseHeading(line, i) : null;
    if (heading) {
      blocks.push(heading);
      i++;
    } else if (upper.startsWith("#+BEGIN_SRC")) {
      delimited("code-block", "#+END_SRC", { language: trimmed.slice("#+BEGIN_SRC".length).trim() || "plaintext" });
    } else if (upper.startsWith("#+BEGIN_QUOTE")) {
      delimited("quote", "#+END_QUOTE", {});
    } else if (upper.startsWith("#+BEGIN_")) {
      const end = findEnd(lines, i + 1, "#+END_");
      i = end === -1 ? lines.length : end + 1;
    } else if (trimmed === ":PROPERTIES:") {
      delimited("property", ":END:", {}, true);
    } else if (trimmed.startsWith("|")) {
      let end = i;
      while (end + 1 < lines.length && lines[end + 1].trim().startsWith("|")) end++;
      blocks.push({ type: "table", content: joined(lines.slice(i, end + 1)), startLine: i, endLine: end });
      i = end + 1;
    } else if (trimmed.startsWith("#+")) {
      i++;
    } else if (isListLine(trimmed)) {
      let end = i;
      while (end + 1 < lines.length) {
        const next = lines[end + 1];
        if (next.trim() === "" || !(isListLine(next.trim()) || /^[ \t]/.test(next))) break;
        end++;
      }
      blocks.push({ type: "list", content: joined(lines.slice(i, end + 1)), startLine: i, endLine: end });
      i = end + 1;
    } else {
      let end = i;
      while (end + 1 < lines.length) {
        const next = lines[end + 1];
        const t = next.trim();
        if (t === "" || HEADING.test(next) || t.startsWith("#+") || t.startsWith("|") || t === ":PROPERTIES:" || isListLine(t)) break;
        end++;
      }
      blocks.push({ type: "text", content: joined(lines.slice(i, end + 1)), startLine: i, endLine: end, bodyLines: [i, end] });
      i = end + 1;
    }
  }
  return blocks;
}

export function parseOrgBlocks(text: string): OrgBlock[] {
  const lines = text.split("\n");
  try {
    return parseLines(lines);
  } catch (error) {
    console.error("OrgViewer parse error:", error);
    return [{ type: "text", content: text, startLine: 0, endLine: lines.length - 1 }];
  }
}

/** One block written back as Org text. */
export function serializeOrgBlocks(block: OrgBlock): string {
  const cookie = block.priority ? `[#${block.priority}] ` : "";
  const stars = "*".repeat(block.level ?? 1);
  switch (block.type) {
    case "heading":
      return `${stars} ${cookie}${block.content}`;
    case "todo":
      return `${stars} ${block.todoState ?? "TODO"} ${cookie}${block.content}`;
    case "code-block":
      return `#+BEGIN_SRC${block.language && block.language !== "plaintext" ? ` ${block.language}` : ""}\n${block.content}\n#+END_SRC`;
    case "quote":
      return `#+BEGIN_QUOTE\n${block.content}\n#+END_QUOTE`;
    case "property":
      return `:PROPERTIES:\n${block.content}\n:END:`;
    default:
      return block.content;
  }
}

const SEPARATOR = /^\|[-+]*\|$/;

export const isTableSeparator = (line: string) => SEPARATOR.test(line.trim());

export function tableCells(line: string): string[] {
  const trimmed = line.trim();
  const first = trimmed.indexOf("|");
  const last = trimmed.lastIndexOf("|");
  if (last <= first) return [trimmed.slice(first + 1).trim()];
  return trimmed
    .slice(first + 1, last)
    .split("|")
    .map((cell) => cell.trim());
}

/** The rows of a table block: no blank lines, no separators. */
export function tableRows(content: string): string[][] {
  return content
    .split("\n")
    .filter((line) => line.trim() !== "" && !isTableSeparator(line))
    .map(tableCells);
}

/** Offsets of each line of the text; line n runs from starts[n] up to its line feed. */
export function lineStarts(text: string): number[] {
  const starts = [0];
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
  return starts;
}

/** Where a line ends before its line feed and carriage return. */
function lineEnd(text: string, starts: number[], line: number): number {
  const end = line + 1 < starts.length ? starts[line + 1] - 1 : text.length;
  return end > starts[line] && text[end - 1] === "\r" ? end - 1 : end;
}

/** The stretch of a heading's title: the rest of its line after the stars, state and cookie. */
export function titleStretch(text: string, starts: number[], block: OrgBlock): [number, number] {
  const start = starts[block.startLine] + (block.titleColumn ?? 0);
  const end = lineEnd(text, starts, block.startLine);
  // The title was trimmed, so trailing blanks stay outside its stretch.
  return [start, Math.max(start, Math.min(end, start + block.content.length))];
}

/** The stretch of the lines between a block's markers (empty, at the closing line, when there are none). */
export function bodyStretch(text: string, starts: number[], block: OrgBlock): [number, number] {
  const [first, last] = block.bodyLines ?? [block.startLine, block.endLine];
  if (last < first) {
    const at = first < starts.length ? starts[first] : text.length;
    return [at, at];
  }
  return [starts[first], lineEnd(text, starts, last)];
}

/** The document line of each table row (separators and blank lines are no rows). */
function rowLines(text: string, starts: number[], block: OrgBlock): number[] {
  const rows: number[] = [];
  for (let line = block.startLine; line <= block.endLine; line++) {
    const body = text.slice(starts[line], lineEnd(text, starts, line));
    if (body.trim() !== "" && !isTableSeparator(body)) rows.push(line);
  }
  return rows;
}

/** Offsets of the "|" characters of a table line. */
function pipesOf(line: string): number[] {
  const pipes: number[] = [];
  for (let i = line.indexOf("|"); i !== -1; i = line.indexOf("|", i + 1)) pipes.push(i);
  return pipes;
}

/**
 * The text with one table cell changed and nothing else: when every row of the table has its
 * bars in the same columns and the new text fits, the cell is padded to its width; otherwise only
 * the cell's text is replaced.
 */
export function writeTableCell(text: string, starts: number[], block: OrgBlock, row: number, column: number, value: string): string {
  const rows = rowLines(text, starts, block);
  const line = rows[row];
  if (line === undefined) return text;
  const from = starts[line];
  const body = text.slice(from, lineEnd(text, starts, line));
  const pipes = pipesOf(body);
  const open = pipes[column];
  if (open === undefined) return text;
  const close = pipes[column + 1] ?? body.length;
  const raw = body.slice(open + 1, close);
  const old = raw.trim();
  if (old === value) return text;
  const lead = raw.length - raw.trimStart().length;
  const layout = (n: number) => pipesOf(text.slice(starts[n], lineEnd(text, starts, n))).join(",");
  const aligned = pipes[column + 1] !== undefined && rows.every((n) => layout(n) === layout(line));
  if (aligned && value.length + 2 <= raw.length && !value.includes("|")) {
    const room = raw.length - 2 - value.length;
    // A right-aligned cell (a number, as Org lays them out) stays right-aligned.
    const right = old !== "" && lead > 1 && raw.endsWith(" ") && !raw.endsWith("  ");
    const cell = right ? ` ${" ".repeat(room)}${value} ` : ` ${value}${" ".repeat(room)} `;
    return text.slice(0, from + open + 1) + cell + text.slice(from + close);
  }
  const start = from + open + 1 + (old === "" ? Math.min(lead, 1) : lead);
  return text.slice(0, start) + value + text.slice(start + old.length);
}

export interface OrgListItem {
  marker: string;
  text: string;
}

/** The items of a list block; a continuation line has an empty marker. */
export function listItems(content: string): OrgListItem[] {
  return content
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const match = ITEM.exec(line.replace(/\r$/, ""));
      return match ? { marker: match[1], text: match[2] } : { marker: "", text: line.trim() };
    });
}

export const isNumberedList = (content: string) => /^\s*\d+[.)]/.test(content);

/** The stretch of a list item's text after its marker; null for a continuation line. */
export function listItemStretch(text: string, starts: number[], block: OrgBlock, index: number): [number, number] | null {
  let item = 0;
  for (let line = block.startLine; line <= block.endLine; line++) {
    const end = lineEnd(text, starts, line);
    const body = text.slice(starts[line], end);
    if (body.trim() === "") continue;
    if (item++ !== index) continue;
    const match = ITEM.exec(body);
    return match ? [starts[line] + match[1].length, end] : null;
  }
  return null;
}

/**
 * A piece of Org text as HTML with inline markup. Each rule sees only the document's text: the
 * markup a rule makes is held aside as a token until the end.
 */
export function renderOrgInline(text: string): string {
  const made: string[] = [];
  const hold = (html: string) => `\uE000${made.push(html) - 1}\uE001`;
  let work = text.replace(/[\uE000\uE001]/g, "\uFFFD");
  const link = (target: string, label: string) =>
    isScriptTarget(target) ? hold(escapeHtml(label)) : hold(`<a href="${escapeAttribute(target)}">${escapeHtml(label)}</a>`);
  work = work.replace(/\[\[([^\]]+)\]\[([^\]]+)\]\]/g, (_m, target: string, label: string) => link(target, label));
  work = work.replace(/\[\[([^\]]+)\]\]/g, (_m, target: string) => link(target, target));
  const emphasis = (mark: string, tag: string) => {
    const m = `\\${mark}`;
    const rule = new RegExp(`(^|[ \\t])${m}([^${m}\\n]+)${m}(?=[ \\t.,;:!?]|$)`, "g");
    work = work.replace(rule, (_m, before: string, inner: string) => before + hold(`<${tag}>${escapeHtml(inner)}</${tag}>`));
  };
  emphasis("*", "strong");
  emphasis("/", "em");
  emphasis("_", "u");
  const code = (mark: string) => {
    work = work.replace(new RegExp(`${mark}([^${mark}\\n]+)${mark}`, "g"), (_m, inner: string) => hold(`<code>${escapeHtml(inner)}</code>`));
  };
  code("~");
  code("=");
  let html = escapeHtml(work);
  while (/\uE000\d+\uE001/.test(html)) html = html.replace(/\uE000(\d+)\uE001/g, (_m, n: string) => made[Number(n)]);
  return sanitizeOutputHtml(html);
}
