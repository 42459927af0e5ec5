import { sanitizeOutputHtml } from "../../NotebookModel";
import { escapeAttribute, escapeHtml, isScriptTarget } from "../html";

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
  let todoState: OrgTodoState | undefined;
  for (const state of ORG_TODO_STATES) {
    if (title === state || title.startsWith(`${state} `) || title.startsWith(`${state}\t`)) {
      todoState = state;
      title = title.slice(state.length).trim();
      break;
    }
  }
  let priority: string | undefined;
  const cookie = /^\[#([ABC])\][ \t]*/.exec(title);
  if (cookie) {
    priority = cookie[1];
    title = title.slice(cookie[0].length);
  }
  const block: OrgBlock = { type: todoState ? "todo" : "heading", content: title, level: match[1].length, startLine: index, endLine: index };
  if (todoState) block.todoState = todoState;
  if (priority) block.priority = priority;
  return block;
}

/** Index of the first line from `from` whose trimmed upper-case form begins with `end`, or -1. */
function findEnd(lines: string[], from: number, end: string): number {
  for (let i = from; i < lines.length; i++) if (lines[i].trim().toUpperCase().startsWith(end)) return i;
  return -1;
}

function parseLines(lines: string[]): OrgBlock[] {
  const blocks: OrgBlock[] = [];
  let i = 0;
  const delimited = (type: OrgBlockType, endMark: string, extra: Partial<OrgBlock>, exact = false) => {
    const end = exact ? lines.findIndex((line, n) => n > i && line.trim() === endMark) : findEnd(lines, i + 1, endMark);
    const last = end === -1 ? lines.length : end;
    blocks.push({ type, content: lines.slice(i + 1, last).join("\n"), ...extra, startLine: i, endLine: end === -1 ? lines.length - 1 : end });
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
      blocks.push({ type: "table", content: lines.slice(i, end + 1).join("\n"), startLine: i, endLine: end });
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
      blocks.push({ type: "list", content: lines.slice(i, end + 1).join("\n"), startLine: i, endLine: end });
      i = end + 1;
    } else {
      let end = i;
      while (end + 1 < lines.length) {
        const next = lines[end + 1];
        const t = next.trim();
        if (t === "" || HEADING.test(next) || t.startsWith("#+") || t.startsWith("|") || t === ":PROPERTIES:" || isListLine(t)) break;
        end++;
      }
      blocks.push({ type: "text", content: lines.slice(i, end + 1).join("\n"), startLine: i, endLine: end });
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

/** The text with the source lines of `block` replaced by `changed` written back. */
export function replaceOrgBlock(text: string, block: OrgBlock, changed: OrgBlock): string {
  const lines = text.split("\n");
  // Keep a CR LF file's line ends on the rewritten lines.
  const crlf = lines[block.startLine]?.endsWith("\r") ?? false;
  const written = serializeOrgBlocks(changed)
    .split("\n")
    .map((line) => line.replace(/\r$/, "") + (crlf ? "\r" : ""));
  lines.splice(block.startLine, block.endLine - block.startLine + 1, ...written);
  return lines.join("\n");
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

/** The table rewritten with one cell replaced; separator lines stay where they were. */
export function replaceTableCell(content: string, row: number, column: number, value: string): string {
  let rowIndex = 0;
  return content
    .split("\n")
    .map((line) => {
      if (line.trim() === "" || isTableSeparator(line)) return line;
      const cells = tableCells(line);
      if (rowIndex === row) cells[column] = value;
      rowIndex++;
      return `| ${cells.join(" | ")} |`;
    })
    .join("\n");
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

export function replaceListItem(content: string, index: number, value: string): string {
  let item = 0;
  return content
    .split("\n")
    .map((line) => {
      if (line.trim() === "") return line;
      const current = item++;
      if (current !== index) return line;
      const match = ITEM.exec(line);
      return match ? match[1] + value : value;
    })
    .join("\n");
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
