import { sanitizeOutputHtml } from "../shared/safeHtml";
import { escapeAttribute, escapeHtml, isScriptTarget } from "../shared/html";

const ADORNMENT = /^[=\-~^"'+`#*]{3,}$/;
const isAdornment = (line: string) => ADORNMENT.test(line.trim());
const LEVELS: Record<string, number> = { "=": 1, "-": 2, "~": 3, "^": 4, '"': 5, "+": 5 };
const TABLE_BORDER = /^\+[-=+]*\+$/;
const LIST_MARKER = /^\s*(?:[*-]|#\.|\d+\.)\s+/;
const NUMBERED = /^\s*(?:#\.|\d+\.)\s/;
const DIRECTIVE = /^\.\.\s+([A-Za-z0-9_][A-Za-z0-9_-]*)::(.*)$/;
const ADMONITIONS = new Set(["note", "tip", "warning", "danger", "important", "caution"]);
const CODE_DIRECTIVES = new Set(["code-block", "code", "sourcecode"]);
const indented3 = (line: string) => /^ {3}/.test(line) || /^\s{3}/.test(line);
const blank = (line: string | undefined) => (line ?? "").trim() === "";

/** A piece of text as HTML with the inline rules. */
export function renderRstInline(text: string): string {
  let html = escapeHtml(text);
  html = html.replace(/\*\*([^*]+)\*\*/g, "<strong>$1</strong>");
  html = html.replace(/\*([^*]+)\*/g, "<em>$1</em>");
  html = html.replace(/``([^`]+)``/g, "<code>$1</code>");
  html = html.replace(/:(?:ref|doc):`([^`]+)`/g, '<span class="fmt-ref">$1</span>');
  html = html.replace(/`([^`<]+?)(\s*)&lt;([^`]*?)&gt;`_/g, (_m, label: string, gap: string, target: string) => {
    const raw = target.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
    return isScriptTarget(raw) ? label + gap : `<a href="${escapeAttribute(raw)}">${label}${gap}</a>`;
  });
  html = html.replace(/`([^`]+)`_/g, '<span class="fmt-reference">$1</span>');
  return html;
}

export function renderRstGridTable(lines: string[]): string {
  const rows: { cells: string[]; beforeHeader: boolean }[] = [];
  let headerEnd = -1;
  for (const line of lines) {
    const trimmed = line.trim();
    if (trimmed.startsWith("|")) {
      const last = trimmed.lastIndexOf("|");
      rows.push({ cells: (last > 0 ? trimmed.slice(1, last) : trimmed.slice(1)).split("|").map((cell) => cell.trim()), beforeHeader: false });
    } else if (TABLE_BORDER.test(trimmed) && trimmed.includes("=") && /^\+[=+]+\+$/.test(trimmed)) {
      headerEnd = rows.length;
    }
  }
  if (rows.length === 0) return "";
  const body = rows
    .map((row, index) => {
      const tag = index < headerEnd ? "th" : "td";
      return `<tr>${row.cells.map((cell) => `<${tag}>${renderRstInline(cell)}</${tag}>`).join("")}</tr>`;
    })
    .join("");
  return `<div class="fmt-table"><table>${body}</table></div>`;
}

function convert(source: string): string[] {
  const lines = source.replace(/\r\n/g, "\n").replace(/\r/g, "\n").split("\n");
  const out: string[] = [];
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    const next = lines[i + 1] ?? "";
    const after = lines[i + 2] ?? "";
    const trimmed = line.trim();
    // A grid table's borders are adornment-like too; the table is meant, not a title.
    const tableStart = TABLE_BORDER.test(line) && next.startsWith("|");
    if (!tableStart && isAdornment(line) && !blank(next) && isAdornment(after) && trimmed[0] === after.trim()[0]) {
      out.push(`<h1 class="fmt-h1">${escapeHtml(next.trim())}</h1>`);
      i += 3;
      continue;
    }
    if (!blank(line) && !isAdornment(line) && isAdornment(next) && next.trim().length >= trimmed.length) {
      const level = LEVELS[next.trim()[0]] ?? 3;
      out.push(`<h${level} class="fmt-rst-h${level}">${escapeHtml(trimmed)}</h${level}>`);
      i += 2;
      continue;
    }
    if (TABLE_BORDER.test(line)) {
      let end = i + 1;
      while (end < lines.length && (TABLE_BORDER.test(lines[end]) || lines[end].startsWith("|"))) end++;
      out.push(renderRstGridTable(lines.slice(i, end)));
      i = end;
      continue;
    }
    const directive = DIRECTIVE.exec(line);
    if (directive) {
      const name = directive[1].toLowerCase();
      const argument = directive[2].trim();
      i++;
      if (CODE_DIRECTIVES.has(name)) {
        while (i < lines.length && (/^\s+:/.test(lines[i]) || blank(lines[i]))) i++;
        const body: string[] = [];
        while (i < lines.length && (indented3(lines[i]) || blank(lines[i]))) body.push(lines[i++].replace(/^\s{0,3}/, ""));
        const language = argument ? `<div class="fmt-source-language">${escapeHtml(argument)}</div>` : "";
        out.push(`<div class="fmt-source">${language}<pre class="fmt-pre">${escapeHtml(body.join("\n").trim())}</pre></div>`);
      } else if (ADMONITIONS.has(name)) {
        const body = argument ? [argument] : [];
        if (i < lines.length && blank(lines[i])) i++;
        while (i < lines.length && (indented3(lines[i]) || (blank(lines[i]) && i + 1 < lines.length && indented3(lines[i + 1]) && !blank(lines[i + 1])))) {
          if (!blank(lines[i])) body.push(lines[i].trim());
          i++;
        }
        out.push(`<div class="fmt-admonition fmt-${name}"><strong class="fmt-kind">${name.toUpperCase()}:</strong> ${renderRstInline(body.join(" "))}</div>`);
      } else if (name === "image" || name === "figure") {
        while (i < lines.length && /^\s+:/.test(lines[i])) i++;
        out.push(`<div class="fmt-image">[Image: ${escapeHtml(argument)}]</div>`);
      } else {
        while (i < lines.length && (indented3(lines[i]) || blank(lines[i]))) i++;
      }
      continue;
    }
    if (/^\.\.\s*$/.test(line)) {
      i++;
      while (i < lines.length && indented3(lines[i]) && !blank(lines[i])) i++;
      continue;
    }
    if (LIST_MARKER.test(line)) {
      const numbered = NUMBERED.test(line);
      const items: string[] = [];
      while (i < lines.length) {
        if (LIST_MARKER.test(lines[i])) items.push(lines[i].replace(LIST_MARKER, "").trim());
        else if (items.length > 0 && /^\s{2,}\S/.test(lines[i])) items[items.length - 1] += ` ${lines[i].trim()}`;
        else break;
        i++;
      }
      const tag = numbered ? "ol" : "ul";
      out.push(`<${tag}>${items.map((item) => `<li>${renderRstInline(item)}</li>`).join("")}</${tag}>`);
      continue;
    }
    if (!blank(line) && !isAdornment(line) && !/^\.\.\s/.test(line) && !line.startsWith("|")) {
      const taken = [line];
      i++;
      while (i < lines.length) {
        const candidate = lines[i];
        if (blank(candidate) || isAdornment(candidate) || /^\.\.\s/.test(candidate) || LIST_MARKER.test(candidate) || TABLE_BORDER.test(candidate) || candidate.startsWith("|")) break;
        taken.push(candidate);
        i++;
      }
      out.push(`<p class="fmt-p">${renderRstInline(taken.map((piece) => piece.trim()).join(" "))}</p>`);
      continue;
    }
    i++;
  }
  return out;
}

export function convertRstToHtml(source: string): string {
  return sanitizeOutputHtml(convert(source).join("\n"));
}
