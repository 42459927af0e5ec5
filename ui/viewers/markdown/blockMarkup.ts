// Converts "[block:TYPE]{json}[/block]" markup into Markdown and HTML before parsing.

const BLOCK = /\[block:([A-Za-z0-9_-]+)\]([\s\S]*?)\[\/block\]/g;

type JsonRecord = Record<string, unknown>;

export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;");
}

function asText(value: unknown): string {
  if (value === undefined || value === null) return "";
  if (typeof value === "string") return value;
  if (typeof value === "object") return JSON.stringify(value);
  return String(value);
}

function asNumber(value: unknown): number {
  const number = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  return Number.isFinite(number) ? Math.trunc(number) : 0;
}

function tableCell(value: unknown): string {
  return asText(value).replace(/\|/g, "\\|").replace(/\n/g, "<br/>");
}

function tableRow(cells: string[]): string {
  return `| ${cells.join(" | ")} |`;
}

function convertParameters(record: JsonRecord): string {
  const data = record.data && typeof record.data === "object" ? (record.data as JsonRecord) : {};
  const merged: JsonRecord = { ...record, ...data };
  const columns = asNumber(merged.cols);
  const rows = asNumber(merged.rows);
  if (columns <= 0 || rows <= 0) return "";
  const indices = Array.from({ length: columns }, (_, c) => c);
  const lines = [
    tableRow(indices.map((c) => tableCell(merged[`h-${c}`]))),
    tableRow(indices.map(() => "---")),
  ];
  for (let r = 0; r < rows; r += 1) lines.push(tableRow(indices.map((c) => tableCell(merged[`${r}-${c}`]))));
  return lines.join("\n");
}

function entries(value: unknown): JsonRecord[] {
  if (!Array.isArray(value)) return [];
  return value.map((item) => (item && typeof item === "object" && !Array.isArray(item) ? (item as JsonRecord) : {}));
}

function convertCode(record: JsonRecord): string {
  return entries(record.codes)
    .map((entry) => {
      const name = asText(entry.name);
      const title = name !== "" ? ` title="${escapeHtml(name)}"` : "";
      return `\`\`\`${asText(entry.language)}${title}\n${asText(entry.code)}\n\`\`\``;
    })
    .join("\n\n");
}

function convertImages(record: JsonRecord): string {
  const figures: string[] = [];
  for (const entry of entries(record.images)) {
    const address = asText(Array.isArray(entry.image) ? entry.image[0] : entry.image);
    if (address === "") continue;
    const caption = asText(entry.caption);
    const img = `<img src="${escapeHtml(address)}" alt="${escapeHtml(caption)}" />`;
    const figcaption = caption !== "" ? `\n<figcaption class="rdme-image-caption">${escapeHtml(caption)}</figcaption>` : "";
    figures.push(`<figure class="rdme-image">${img}${figcaption}</figure>`);
  }
  return figures.join("\n\n");
}

const CALLOUT_KINDS: Record<string, string> = {
  info: "info",
  note: "info",
  warning: "warning",
  warn: "warning",
  danger: "danger",
  error: "danger",
  success: "success",
  ok: "success",
  tip: "success",
};

function convertCallout(record: JsonRecord): string {
  const kind = CALLOUT_KINDS[asText(record.type).toLowerCase()] ?? "info";
  const title = asText(record.title);
  const lines = [`<div class="rdme-callout rdme-callout--${kind}">`];
  if (title !== "") lines.push(`<div class="rdme-callout-title">${escapeHtml(title)}</div>`);
  lines.push(`<div class="rdme-callout-body">`, "", asText(record.body), "", "</div>", "</div>");
  return lines.join("\n");
}

function convert(type: string, value: unknown): string {
  const record: JsonRecord = value && typeof value === "object" && !Array.isArray(value) ? (value as JsonRecord) : {};
  switch (type) {
    case "parameters":
      return convertParameters(record);
    case "code":
      return convertCode(record);
    case "image":
      return convertImages(record);
    case "html": {
      const html = asText(record.html);
      return html === "" ? "" : `<div class="rdme-html">${html}</div>`;
    }
    case "callout":
      return convertCallout(record);
    case "api-header":
      return `## ${asText(record.title)}`;
    default:
      return `\`\`\`json\n${JSON.stringify(value, null, 2)}\n\`\`\``;
  }
}

export function convertBlockMarkup(text: string): string {
  if (!text.includes("[block:")) return text;
  return text.replace(BLOCK, (whole, type: string, inner: string) => {
    let value: unknown;
    try {
      value = JSON.parse(inner.trim());
    } catch {
      return whole;
    }
    return `\n\n${convert(type, value)}\n\n`;
  });
}
