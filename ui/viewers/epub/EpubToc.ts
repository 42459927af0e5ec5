export interface EpubTocItem {
  id: string;
  href: string;
  label: string;
  subitems: EpubTocItem[];
}

export interface EpubChapterState {
  currentChapter: string;
  atStart: boolean;
  atEnd: boolean;
}

interface RawTocItem {
  id?: unknown;
  href?: unknown;
  label?: unknown;
  subitems?: unknown;
}

/** The book reader's navigation entries as plain records, with missing fields made empty. */
export function toTocItems(raw: unknown): EpubTocItem[] {
  if (!Array.isArray(raw)) return [];
  return raw
    .filter((entry): entry is RawTocItem => typeof entry === "object" && entry !== null)
    .map((entry) => ({
      id: typeof entry.id === "string" ? entry.id : "",
      href: typeof entry.href === "string" ? entry.href : "",
      label: typeof entry.label === "string" ? entry.label : "",
      subitems: toTocItems(entry.subitems),
    }));
}

/**
 * The label of the chapter shown: depth first, each entry before its subitems, the first entry
 * whose file (its href without the fragment) occurs in the location's href; "" when none does.
 */
export function chapterLabelAt(toc: EpubTocItem[], startHref: string): string {
  return firstEntryIn(toc, startHref)?.label.trim() ?? "";
}

function firstEntryIn(toc: EpubTocItem[], startHref: string): EpubTocItem | null {
  for (const item of toc) {
    if (startHref.includes(item.href.split("#")[0])) return item;
    const nested = firstEntryIn(item.subitems, startHref);
    if (nested) return nested;
  }
  return null;
}

/** The book's font size for a document font size in pixels: 16 px is 100 %. */
export function bookFontSize(fontSizePx: number): string {
  return `${Math.round((fontSizePx / 16) * 100)}%`;
}

export interface BookTypography {
  fontFamilyDocument: string;
  lineHeight: unknown;
}

/** Default rules for every section of the book, in the interface's colours and document font. */
export function bookStyles(cssVariable: (name: string) => string, typography: BookTypography): Record<string, Record<string, string>> {
  const color = (name: string, fallback: string) => cssVariable(name).trim() || fallback;
  const text = color("--theme-text-primary", "#1f2937");
  const background = color("--theme-bg-primary", "#ffffff");
  const lineHeight = typeof typography.lineHeight === "number" && Number.isFinite(typography.lineHeight) ? String(typography.lineHeight) : "1.6";
  return {
    body: { color: text, background, "font-family": typography.fontFamilyDocument, "line-height": lineHeight, padding: "0 16px !important" },
    a: { color: color("--theme-accent-primary", "#0969da") },
    "a:hover": { color: color("--theme-accent-primary-hover", "#0550ae") },
    p: { margin: "0.5em 0" },
    img: { "max-width": "100%", height: "auto" },
    "h1, h2, h3, h4, h5, h6": { color: text },
    blockquote: { color: color("--theme-text-muted", "#6b7280"), "border-left-color": color("--theme-border-primary", "#e5e7eb") },
    "code, pre": { color: text, background },
  };
}
