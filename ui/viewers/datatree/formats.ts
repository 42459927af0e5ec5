import { buildDataTree } from "./dataTree";
import type { DataTreeNode } from "./dataTree";
import { EditRefused, noLongerParsesMessage, segmentsKey, writeInPlace } from "./inPlace";
import type { InPlaceFormat, SourceMap } from "./inPlace";
import { YAMLError } from "yaml";
import { TomlError } from "smol-toml";
import { firstJsonFault, JSON_IN_PLACE, mayHoldRawNumbers } from "./jsonSource";
import { readToml, TOML_IN_PLACE } from "./tomlSource";
import { readYaml, YAML_IN_PLACE } from "./yamlSource";
import type { ErrorPlace, TreeRootType } from "./TreeViewer";

export type { ErrorPlace };

export interface DocumentFormat {
  tag: string;
  language: string;
  parse: (text: string) => unknown;
  /** Where the text stopped parsing, from the reader's error (or the text itself), when that is known. */
  errorPlace?: (body: string, error: unknown) => ErrorPlace | undefined;
  /** How an edit is written into the text in place. */
  inPlace: InPlaceFormat;
  /** Whether the text may write a number otherwise than its value shows; yes when not given. */
  mayHoldRawNumbers?: (body: string) => boolean;
  /** An empty document (or one holding only a null) shows an empty tree. */
  nullIsEmpty: boolean;
}

export const JSON_FORMAT: DocumentFormat = {
  tag: "JSON",
  language: "json",
  parse: (text) => JSON.parse(text),
  inPlace: JSON_IN_PLACE,
  // The engine's reader names no place; a second reader that does finds the first fault.
  errorPlace: (body) => {
    const fault = firstJsonFault(body);
    return fault ? placeOfOffset(body, fault.offset, fault.length) : undefined;
  },
  mayHoldRawNumbers,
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
    const document = readYaml(text);
    if (refersToItself(document)) throw new Error("An alias refers to a node that contains it; the document cannot be shown as a tree");
    return document;
  },
  inPlace: YAML_IN_PLACE,
  errorPlace: (body, error) => {
    if (!(error instanceof YAMLError)) return undefined;
    // A place of one character is a point: the token standing there is shown.
    const length = error.pos[1] - error.pos[0];
    return placeOfOffset(body, error.pos[0], length > 1 ? length : 0);
  },
  nullIsEmpty: true,
};

export const TOML_FORMAT: DocumentFormat = {
  tag: "TOML",
  language: "toml",
  parse: readToml,
  inPlace: TOML_IN_PLACE,
  errorPlace: (body, error) => {
    if (!(error instanceof TomlError)) return undefined;
    const place = placeOfOffset(body, offsetOfPlace(body, error.line, error.column));
    return { ...place, line: error.line, column: error.column };
  },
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
  errorAt?: ErrorPlace;
}

const NEAR_LENGTH = 24;

/** The line and column of an offset, and the token standing there (or the given stretch). */
export function placeOfOffset(body: string, offset: number, length = 0): ErrorPlace {
  const before = body.slice(0, offset);
  const lineStart = before.lastIndexOf("\n") + 1;
  const stretch = length > 0 ? body.slice(offset, offset + length) : (/^[^\s]*/.exec(body.slice(offset))?.[0] ?? "");
  const near = stretch.split(/\r?\n/)[0].slice(0, NEAR_LENGTH);
  return { line: before.split("\n").length, column: offset - lineStart + 1, ...(near !== "" ? { near } : {}) };
}

function offsetOfPlace(body: string, line: number, column: number): number {
  let offset = 0;
  for (let current = 1; current < line; current += 1) {
    const next = body.indexOf("\n", offset);
    if (next === -1) return body.length;
    offset = next + 1;
  }
  return Math.min(body.length, offset + column - 1);
}

/** The reader's message on its first line, without a place or excerpt it appends in English. */
function plainMessage(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  return message.split("\n")[0].replace(/\s+at line \d+, column \d+:?$/, "").replace(/:$/, "");
}

// The reader's numbers lose how the file writes them (3.0, 0x1F, digits beyond 2^53), and dates
// their form: such nodes carry their text as written.
function wantsRaw(node: DataTreeNode): boolean {
  return node.type === "number" || node.value instanceof Date;
}

function annotateRaw(node: DataTreeNode, map: SourceMap, body: string, segments: string[]): void {
  if (wantsRaw(node)) {
    const entry = map.get(segmentsKey(segments));
    if (entry) node.raw = body.slice(entry.value.start, entry.value.end);
  } else if (node.children) {
    for (const child of node.children) annotateRaw(child, map, body, [...segments, child.key]);
  }
}

function anyRaw(nodes: DataTreeNode[]): boolean {
  return nodes.some((node) => wantsRaw(node) || (node.children !== undefined && anyRaw(node.children)));
}

export function parseDocument(format: DocumentFormat, text: string): ParsedDocument {
  const body = splitBom(text)[1];
  let value: unknown;
  try {
    value = format.parse(body);
  } catch (error) {
    const errorAt = format.errorPlace?.(body, error);
    return { data: [], rootType: "object", parseError: plainMessage(error), ...(errorAt ? { errorAt } : {}) };
  }
  if (format.nullIsEmpty && (value === null || value === undefined)) return { data: [], rootType: "object" };
  const root = buildDataTree("root", value);
  const data = root.children ?? [root];
  if (anyRaw(data) && (format.mayHoldRawNumbers?.(body) ?? true)) {
    try {
      annotateRaw(root, format.inPlace.locate(body), body, []);
    } catch {
      // Without positions the reader's forms are shown.
    }
  }
  if (root.children) return { data, rootType: root.type === "array" ? "array" : "object" };
  return { data, rootType: "value" };
}

/** One edit by the user. `segments` names the node member by member; without it `path` is split at full stops. */
export type DocumentEdit =
  | { kind: "value"; path: string; value: unknown; segments?: readonly string[]; typed?: string }
  | { kind: "name"; path: string; name: string; segments?: readonly string[] };

export type EditResult = { text: string } | { error: string };

/** The new text after one edit, written in place: the text itself when nothing changes, an error when it cannot be written. */
export function writeDocumentEdit(format: DocumentFormat, text: string, edit: DocumentEdit): EditResult {
  const [bom, body] = splitBom(text);
  const segments = edit.segments ?? edit.path.split(".");
  try {
    const next =
      edit.kind === "value"
        ? writeInPlace(format.inPlace, body, { kind: "value", segments, value: edit.value, typed: edit.typed })
        : writeInPlace(format.inPlace, body, { kind: "name", segments, name: edit.name });
    return { text: bom + next };
  } catch (error) {
    return { error: error instanceof EditRefused ? error.message : noLongerParsesMessage() };
  }
}

/** The whole new text after one edit, or null when it cannot be written. */
export function applyDocumentEdit(format: DocumentFormat, text: string, edit: DocumentEdit): string | null {
  const result = writeDocumentEdit(format, text, edit);
  return "text" in result ? result.text : null;
}
