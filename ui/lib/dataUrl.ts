// Binary files reach the page as data URLs (the binary read command's answer); readers want the bytes.

import { literalEnd, markEnd, subsetEnd } from "./xmlProlog";

/** The Base64 payload after the data URL's first comma, decoded, whatever the media type says. Throws on bad Base64. */
export function dataUrlBytes(dataUrl: string): Uint8Array<ArrayBuffer> {
  const comma = dataUrl.indexOf(",");
  const binary = atob(comma === -1 ? dataUrl : dataUrl.slice(comma + 1));
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

/** The largest picture a document inlines; a larger one shows a placeholder with its size. */
export const PICTURE_LIMIT_BYTES = 50 * 1024 * 1024;

/** Bytes a Base64 data URL stands for, counted from its length without decoding it. */
export function dataUrlByteSize(dataUrl: string): number {
  const comma = dataUrl.indexOf(",");
  const payload = comma === -1 ? dataUrl : dataUrl.slice(comma + 1);
  let padding = 0;
  while (padding < 2 && payload[payload.length - 1 - padding] === "=") padding += 1;
  return Math.max(0, Math.floor((payload.length * 3) / 4) - padding);
}

type Span = [number, number];

/** The end of the document type declaration opening at `at`, past its ">"; -1 when it does not close. */
function doctypeEnd(text: string, at: number): number {
  let index = at + "<!DOCTYPE".length;
  while (index < text.length) {
    const char = text[index];
    if (char === ">") return index + 1;
    if (char === '"' || char === "'") index = literalEnd(text, index);
    else if (char === "[") index = subsetEnd(text, index);
    else index += 1;
    if (index === -1) return -1;
  }
  return -1;
}

/**
 * The document type declarations in the prolog of an XML text (a text, or bytes as a binary
 * string), and whether the prolog ended within it. Comments and processing instructions are
 * stepped over, so a "[" or "<!DOCTYPE" inside them counts for nothing; the first element ends
 * the scan, so nothing in the document's body (CDATA included) is looked at.
 */
function prologDoctypes(text: string): { spans: Span[]; ended: boolean } {
  const spans: Span[] = [];
  let index = text.startsWith("\uFEFF") ? 1 : text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    while (index < text.length && " \t\r\n".includes(text[index])) index += 1;
    if (index >= text.length) return { spans, ended: false };
    let end: number;
    if (text.startsWith("<?", index)) end = markEnd(text, index + 2, "?>");
    else if (text.startsWith("<!--", index)) end = markEnd(text, index + 4, "-->");
    else if (text.slice(index, index + 9).toUpperCase() === "<!DOCTYPE") {
      end = doctypeEnd(text, index);
      spans.push([index, end === -1 ? text.length : end]);
    } else return { spans, ended: true };
    if (end === -1) return { spans, ended: false };
    index = end;
  }
}

function blanked(text: string, spans: Span[]): string {
  let result = "";
  let from = 0;
  for (const [start, end] of spans) {
    result += text.slice(from, start) + " ".repeat(end - start);
    from = end;
  }
  return result + text.slice(from);
}

/** Text in UTF-16 (a byte-order mark, or a zero byte among the first): its markup cannot be read here. */
function wideBytes(binary: string): boolean {
  return binary.startsWith("\xFE\xFF") || binary.startsWith("\xFF\xFE") || binary.slice(0, 4).includes("\0");
}

/**
 * The SVG text without its document type declaration, so the engine's XML loader never expands
 * the entities an internal subset declares (nested ones grow without bound): the declaration is
 * overwritten with as many spaces, so every other byte stays where it was. An entity it declared
 * is then undefined and the picture fails to load, as it should. Null when the prolog does not end.
 */
export function svgWithoutDoctype(text: string): string | null {
  const { spans, ended } = prologDoctypes(text);
  if (!ended && spans.length > 0) return null;
  return spans.length === 0 ? text : blanked(text, spans);
}

// The longest prolog an SVG picture may have; a longer one is refused unread.
const PROLOG_SCAN_BYTES = 3 * 256 * 1024;

/**
 * An SVG data URL made safe to hand to the engine as a picture (see `svgWithoutDoctype`); other
 * data URLs as they are. Only the Base64 of the prolog is decoded and written again: the
 * declaration keeps its length, so the rest of the payload stays aligned. Null when the picture
 * is to show as broken: a prolog that does not end, UTF-16 text, damaged Base64.
 */
export function boundedSvgDataUrl(url: string): string | null {
  const comma = url.indexOf(",");
  const header = comma === -1 ? "" : url.slice(0, comma).toLowerCase();
  if (!header.startsWith("data:image/svg+xml")) return url;
  const payload = url.slice(comma + 1);
  if (!header.endsWith(";base64")) {
    let text: string;
    try {
      text = decodeURIComponent(payload);
    } catch {
      return null;
    }
    const safe = svgWithoutDoctype(text);
    return safe === null ? null : safe === text ? url : `${url.slice(0, comma + 1)}${encodeURIComponent(safe)}`;
  }
  const cut = Math.min(payload.length - (payload.length % 4), (PROLOG_SCAN_BYTES / 3) * 4);
  let prefix: string;
  try {
    prefix = atob(payload.slice(0, cut));
  } catch {
    return null;
  }
  if (wideBytes(prefix)) return null;
  const { spans, ended } = prologDoctypes(prefix);
  const whole = cut === payload.length;
  if (!ended && (!whole || spans.length > 0)) return null;
  if (spans.length === 0) return url;
  return `${url.slice(0, comma + 1)}${btoa(blanked(prefix, spans))}${payload.slice(cut)}`;
}

const TOO_LARGE = /^File too large to show: (\d+) bytes/;

/** The file's size when a read was refused for going past its limit, else null. */
export function tooLargeSize(error: unknown): number | null {
  const text = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  const match = TOO_LARGE.exec(text);
  return match ? Number(match[1]) : null;
}

/** A size in bytes as the reader's language writes megabytes ("400 MB", "1,5 MB"). */
export function megabytesText(bytes: number, language?: string): string {
  const megabytes = bytes / (1024 * 1024);
  return new Intl.NumberFormat(language, { style: "unit", unit: "megabyte", maximumFractionDigits: megabytes < 10 ? 1 : 0 }).format(megabytes);
}
