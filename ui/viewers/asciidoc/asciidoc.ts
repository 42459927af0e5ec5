import { sanitizeOutputHtml } from "../shared/safeHtml";

import { escapeHtml, isScriptTarget } from "../shared/html";

const NUL = "\u0000";
const PLACEHOLDER = new RegExp(`${NUL}CODE_BLOCK_(\\d+)${NUL}`, "g");
const ONLY_PLACEHOLDER = new RegExp(`^${NUL}CODE_BLOCK_\\d+${NUL}$`);

const ADMONITIONS = ["NOTE", "TIP", "WARNING", "IMPORTANT", "CAUTION"];

/** A subset of AsciiDoc as an HTML fragment, by an ordered list of text rules. */
export function convertAsciiDocToHtml(source: string): string {
  const blocks: string[] = [];
  const hold = (html: string) => `${NUL}CODE_BLOCK_${blocks.push(html) - 1}${NUL}`;
  let text = source.replace(/\r\n/g, "\n").replace(/\r/g, "\n");

  text = text.replace(/^\[source(?:,[ \t]*(\w+))?\]\n----\n((?:[^\n]*\n)*?)----$/gm, (_m, language: string | undefined, body: string) =>
    hold(
      `<div class="fmt-source">${language ? `<div class="fmt-source-language">${escapeHtml(language)}</div>` : ""}<pre class="fmt-pre">${escapeHtml(body.trimEnd())}</pre></div>`,
    ),
  );
  text = text.replace(/^----\n((?:[^\n]*\n)*?)----$/gm, (_m, body: string) => hold(`<pre class="fmt-pre fmt-listing">${escapeHtml(body.trimEnd())}</pre>`));

  text = escapeHtml(text);
  text = text.replace(/^:[A-Za-z_-]+:.*$/gm, "");
  text = text.replace(/^(= [^\n]*)\n[^=\n]+(?:\nv[\d.]+,?[ \t]*[\d-]+)?$/m, "$1");

  text = text.replace(/\|===\n([\s\S]*?)\n\|===/g, (whole, body: string) => {
    const cells = body
      .split(/(?=\|)/)
      .filter((piece) => piece.startsWith("|"))
      .map((piece) => piece.replace(/^\|[ \t]*/, "").trim());
    const columns = body.trim().split("\n")[0].split("|").filter((piece) => piece.trim() !== "").length;
    if (cells.length === 0 || columns === 0) return whole;
    const rows: string[] = [];
    for (let start = 0; start < cells.length; start += columns) {
      const row = cells.slice(start, start + columns);
      while (row.length < columns) row.push("");
      const tag = start === 0 ? "th" : "td";
      rows.push(`<tr>${row.map((cell) => `<${tag}>${cell}</${tag}>`).join("")}</tr>`);
    }
    return `<div class="fmt-table"><table>${rows.join("")}</table></div>`;
  });

  text = text.replace(/^\[quote(?:,[^\]\n]*)?\]\n____\n([\s\S]*?)\n____$/gm, (_m, body: string) => `<blockquote class="fmt-quote">${body.trim()}</blockquote>`);

  for (const [marks, level] of [["====", 4], ["===", 3], ["==", 2], ["=", 1]] as const) {
    text = text.replace(new RegExp(`^${marks} (.+)$`, "gm"), (_m, title: string) => `<h${level} class="fmt-h${level}">${title}</h${level}>`);
  }
  for (const kind of ADMONITIONS) {
    text = text.replace(
      new RegExp(`^${kind}:[ \\t]+(.+)$`, "gm"),
      (_m, body: string) => `<div class="fmt-admonition fmt-${kind.toLowerCase()}"><strong class="fmt-kind">${kind}:</strong> ${body}</div>`,
    );
  }
  // Consecutive items form one list, so numbered items count up.
  text = text.replace(/^\* .+(?:\n\* .+)*$/gm, (run) => `<ul>${run.split("\n").map((line) => `<li>${line.slice(2)}</li>`).join("")}</ul>`);
  text = text.replace(/^\. .+(?:\n\. .+)*$/gm, (run) => `<ol>${run.split("\n").map((line) => `<li>${line.slice(2)}</li>`).join("")}</ol>`);

  text = text.replace(/\*([^*\n]+)\*/g, "<strong>$1</strong>");
  text = text.replace(/(?<![A-Za-z0-9_])_([^_\n]+)_(?![A-Za-z0-9_])/g, "<em>$1</em>");
  text = text.replace(/`([^`\n]+)`/g, "<code>$1</code>");
  text = text.replace(/link:([^[\n]+)\[([^\]\n]*)\]/g, (_m, target: string, label: string) =>
    isScriptTarget(target) ? label : `<a href="${target.replace(/"/g, "&quot;")}">${label}</a>`,
  );

  text = text
    .split(/\n{2,}/)
    .filter((paragraph) => paragraph.trim() !== "")
    .map((paragraph) => (ONLY_PLACEHOLDER.test(paragraph.trim()) ? paragraph.trim() : `<p class="fmt-p">${paragraph}</p>`))
    .join("");
  text = text.replace(PLACEHOLDER, (_m, n: string) => blocks[Number(n)]);
  // Block elements close an open paragraph; the empty ones left behind are dropped.
  return sanitizeOutputHtml(text).replace(/<p(?: class="fmt-p")?>\s*<\/p>/g, "");
}
