import { buildDataTree } from "../datatree";
import type { DataTreeNode } from "../datatree";

export type NfoContentKind = "xml" | "ascii-art" | "text";

const XML_BYTE_ORDER_MARKS = ["ÿþ", "þÿ", "ï»¿"];
const SPACED_DECLARATION = /^<\s\?\s*x\s*m\s*l/i;
const SPACED_OUT = /^(?:[^\r\n]\s){6,}/;
const KNOWN_ROOTS = /^<(?:\?xml|!DOCTYPE|movie|tvshow|episodedetails|artist|album)\b/i;
const SYSTEM_INFO_ROOT = /^<MsInfo\b/;
const START_TAG = /^<[A-Za-z][A-Za-z0-9_:-]*(?:\s[^>]*)?>/;
const ART_SHARE = 0.03;

function isArtCharacter(code: number): boolean {
  return (code >= 0x2500 && code <= 0x259f) || (code >= 0xa0 && code <= 0xff) || code === 0xfffd;
}

export function detectNfoContent(text: string): NfoContentKind {
  if (text.trim() === "") return "text";
  const head = text.slice(0, 1024);
  const trimmedHead = head.replace(/^[\s\uFEFF]+/, "");
  if (
    XML_BYTE_ORDER_MARKS.some((mark) => head.startsWith(mark)) ||
    head.includes("\0<") ||
    SPACED_DECLARATION.test(head) ||
    SPACED_OUT.test(text.slice(0, 20)) ||
    KNOWN_ROOTS.test(trimmedHead) ||
    SYSTEM_INFO_ROOT.test(trimmedHead) ||
    START_TAG.test(trimmedHead)
  ) {
    return "xml";
  }
  const sample = text.slice(0, 512);
  let art = 0;
  for (let index = 0; index < sample.length; index += 1) if (isArtCharacter(sample.charCodeAt(index))) art += 1;
  return art / Math.max(1, sample.length) > ART_SHARE ? "ascii-art" : "text";
}

/** Undoes what single-byte reading of wide text leaves behind before the XML parser sees it. */
export function cleanXmlText(text: string): string {
  let clean = text.startsWith("\uFEFF") ? text.slice(1) : text;
  if (clean.includes("\0")) clean = clean.replace(/\0/g, "");
  const start = clean.slice(0, 40).replace(/\r\n|\r|\n/g, " ");
  const spread = start.match(/[^\r\n] /g)?.length ?? 0;
  if (spread > 10) clean = clean.replace(/([^\r\n]) /g, "$1");
  return clean;
}

type XmlValue = string | { [name: string]: XmlValue | XmlValue[] };

// Own members even for names such as __proto__, which a plain assignment would not create.
function setMember(target: object, name: string, value: unknown) {
  Object.defineProperty(target, name, { value, enumerable: true, writable: true, configurable: true });
}

export function xmlElementToValue(element: Element): XmlValue {
  const attributes: Record<string, XmlValue> = {};
  for (const attribute of Array.from(element.attributes)) setMember(attributes, `@${attribute.name}`, attribute.value);
  const children = Array.from(element.children);
  if (children.length === 0) {
    const text = (element.textContent ?? "").trim();
    if (element.attributes.length === 0) return text;
    if (text !== "") setMember(attributes, "#text", text);
    return attributes;
  }
  const byName = new Map<string, Element[]>();
  for (const child of children) {
    const list = byName.get(child.tagName);
    if (list) list.push(child);
    else byName.set(child.tagName, [child]);
  }
  const value = attributes as Record<string, XmlValue | XmlValue[]>;
  for (const child of children) if (byName.get(child.tagName)!.length === 1) setMember(value, child.tagName, xmlElementToValue(child));
  for (const [name, list] of byName) if (list.length > 1) setMember(value, name, list.map(xmlElementToValue));
  return value;
}

export function parseNfoXml(text: string): { nodes: DataTreeNode[]; error?: string } {
  try {
    const document = new DOMParser().parseFromString(cleanXmlText(text), "application/xml");
    const failure = document.getElementsByTagName("parsererror")[0];
    if (failure) return { nodes: [], error: failure.textContent || "Invalid XML" };
    const root = document.documentElement;
    return { nodes: [buildDataTree(root.tagName, xmlElementToValue(root))] };
  } catch (error) {
    return { nodes: [], error: error instanceof Error ? error.message : String(error) };
  }
}
