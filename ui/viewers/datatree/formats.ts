import YAML from "yaml";
import { parse as parseToml, stringify as stringifyToml } from "smol-toml";
import { buildDataTree, renameKeyAtPath, setValueAtPath } from "./dataTree";
import type { DataTreeNode } from "./dataTree";
import type { TreeRootType } from "./TreeViewer";

export interface DocumentFormat {
  tag: string;
  language: string;
  parse: (text: string) => unknown;
  serialize: (document: unknown) => string;
  /** An empty document (or one holding only a null) shows an empty tree. */
  nullIsEmpty: boolean;
}

export const JSON_FORMAT: DocumentFormat = {
  tag: "JSON",
  language: "json",
  parse: (text) => JSON.parse(text),
  serialize: (document) => JSON.stringify(document, null, 2),
  nullIsEmpty: false,
};

/** Whether a container holds itself somewhere below it (a YAML alias of one of its ancestors). */
export function refersToItself(value: unknown, ancestors = new Set<object>()): boolean {
  if (value === null || typeof value !== "object") return false;
  if (ancestors.has(value)) return true;
  ancestors.add(value);
  const found = Object.values(value).some((member) => refersToItself(member, ancestors));
  ancestors.delete(value);
  return found;
}

export const YAML_FORMAT: DocumentFormat = {
  tag: "YAML",
  language: "yaml",
  // The single-document reader: a stream of several documents is an error. A document that
  // contains itself has no finite tree and is refused like one that does not parse.
  parse: (text) => {
    const document: unknown = YAML.parse(text);
    if (refersToItself(document)) throw new Error("An alias refers to a node that contains it; the document cannot be shown as a tree");
    return document;
  },
  serialize: (document) => YAML.stringify(document),
  nullIsEmpty: true,
};

export const TOML_FORMAT: DocumentFormat = {
  tag: "TOML",
  language: "toml",
  parse: (text) => parseToml(text),
  serialize: (document) => stringifyToml(document as Record<string, unknown>),
  nullIsEmpty: false,
};

const BOM = "\uFEFF";

// Reading keeps a UTF-8 byte-order mark as the first character; the readers are given the text
// without it, and a rewrite puts it back so the file keeps its mark.
function splitBom(text: string): [string, string] {
  return text.startsWith(BOM) ? [BOM, text.slice(1)] : ["", text];
}

export interface ParsedDocument {
  data: DataTreeNode[];
  rootType: TreeRootType;
  parseError?: string;
}

export function parseDocument(format: DocumentFormat, text: string): ParsedDocument {
  let value: unknown;
  try {
    value = format.parse(splitBom(text)[1]);
  } catch (error) {
    return { data: [], rootType: "object", parseError: error instanceof Error ? error.message : String(error) };
  }
  if (format.nullIsEmpty && (value === null || value === undefined)) return { data: [], rootType: "object" };
  const root = buildDataTree("root", value);
  if (root.children) return { data: root.children, rootType: root.type === "array" ? "array" : "object" };
  return { data: [root], rootType: "value" };
}

export type DocumentEdit = { kind: "value"; path: string; value: unknown } | { kind: "name"; path: string; name: string };

/** The whole new text after one edit, or null when the text no longer parses or cannot be written. */
export function applyDocumentEdit(format: DocumentFormat, text: string, edit: DocumentEdit): string | null {
  try {
    const [bom, body] = splitBom(text);
    const document = format.parse(body);
    if (edit.kind === "value") setValueAtPath(document, edit.path, edit.value);
    else renameKeyAtPath(document, edit.path, edit.name);
    return bom + format.serialize(document);
  } catch {
    return null;
  }
}
