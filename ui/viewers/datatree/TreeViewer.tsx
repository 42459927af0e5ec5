import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { CodeViewer } from "../code/CodeViewer";
import { useChunkWindow, CHUNK_SIZE } from "../shared/useChunkWindow";
import { spacerRows, useChunkedRowsCopy } from "../shared/ChunkedRows";
import { PRINT_LIMITS } from "../../lib/printing";
import { collectExpandablePaths, hasChildren, joinPath, VALUE_TYPE_COLORS } from "./dataTree";
import type { DataNodeType, DataTreeNode } from "./dataTree";
import { isMaskableScalar } from "../shared/secrets";
import { MaskedValue, MaskSwitch, useMaskFlag } from "../shared/MaskedValue";
import { CommitField, Divider, EditNotice, TextButton, useViewerTextSettings, ViewerBar, ViewSwitch } from "../shared/ViewerChrome";
import { JsonGraphView } from "./graph/JsonGraphView";
import { toggledIn } from "./sets";

/** What holds the top-level nodes: their names are editable only as members of an object. */
export type TreeRootType = "object" | "array" | "value";

/** What a field hands on besides the joined path: the node's names one by one, and the text as typed. */
export interface TreeEditDetail {
  segments: string[];
  text: string;
}

export interface TreeViewerProps {
  data: DataTreeNode[];
  fileName: string;
  format: string;
  rawContent: string;
  language: string;
  parseError?: string;
  /** Where the text stopped parsing, when the reader tells. */
  parseErrorAt?: ErrorPlace;
  previewOnly?: boolean;
  onLeafChange?: (path: string, value: unknown, detail?: TreeEditDetail) => void;
  onKeyChange?: (path: string, name: string, detail?: TreeEditDetail) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
  rootType?: TreeRootType;
  /** A message about the last edit (one that could not be written), shown above the tree. */
  notice?: string;
}

/** Where a text stopped parsing: a line and a column counted from 1, and the text found there. */
export interface ErrorPlace {
  line: number;
  column: number;
  near?: string;
}

/** Where a text stopped parsing, as the header of an error view says it. */
export function ErrorPlaceText({ place, className }: { place: ErrorPlace; className: string }) {
  const { t } = useTranslation();
  const { line, column, near } = place;
  return (
    <span className={`${className} shrink-0`} style={{ fontSize: "0.75rem", color: "var(--theme-error)" }}>
      {near === undefined ? t("viewers.common.parseErrorAt", { line, column }) : t("viewers.common.parseErrorAtNear", { line, column, near })}
    </span>
  );
}

type TreeView = "tree" | "graph" | "raw";

interface FlatRow {
  id: string;
  node: DataTreeNode;
  path: string;
  segments: string[];
  depth: number;
  memberOfObject: boolean;
}

/** The rows on show: every node whose ancestors are all expanded, in document order. */
export function flattenTree(data: DataTreeNode[], expanded: ReadonlySet<string>, rootType: TreeRootType = "object"): FlatRow[] {
  const rows: FlatRow[] = [];
  const seen = new Map<string, number>();
  const visit = (node: DataTreeNode, path: string, segments: string[], depth: number, memberOfObject: boolean) => {
    const count = seen.get(path) ?? 0;
    seen.set(path, count + 1);
    rows.push({ id: count === 0 ? path : `${path}\u0000${count}`, node, path, segments, depth, memberOfObject });
    if (node.children && node.children.length > 0 && expanded.has(path)) {
      const objectParent = node.type === "object";
      for (const child of node.children) visit(child, joinPath(path, child.key), [...segments, child.key], depth + 1, objectParent);
    }
  };
  // The single row of a one-value document stands for the document itself.
  for (const node of data) visit(node, node.key, rootType === "value" ? [] : [node.key], 0, rootType === "object");
  return rows;
}

/** The value a value field stands for, by the node's type. */
export function convertFieldText(type: DataNodeType, text: string): unknown {
  if (type === "number") return text.trim() === "" ? 0 : Number(text);
  if (type === "boolean") return text === "true";
  return text;
}

/** A scalar's text as the file writes it. */
export function shownText(node: DataTreeNode): string {
  return node.raw ?? String(node.value);
}

export function copyTextOf(node: DataTreeNode): string {
  if (node.type === "string" || node.type === "number") return shownText(node);
  if (node.value instanceof Date) return node.raw ?? node.value.toISOString();
  return JSON.stringify(node.value, null, 2) ?? "null";
}

function summaryOf(node: DataTreeNode): string {
  const count = node.childCount ?? 0;
  return node.type === "array" ? `[${count} items]` : `{${count} keys}`;
}

/** Whether an editable tree shows the node's value in a field: a string, number or boolean leaf. */
function editableValue(node: DataTreeNode): boolean {
  return !hasChildren(node) && (node.type === "string" || node.type === "number" || node.type === "boolean");
}

/**
 * What a row's selectable text reads, as `DataTreeRow` draws it: its value (a member's key and the
 * marks beside it cannot be selected); a masked secret reads as nothing, as its dots do.
 */
function rowValueText(node: DataTreeNode, expanded: boolean, maskSecrets: boolean, valueField: boolean): string {
  if (hasChildren(node)) return expanded ? "" : summaryOf(node);
  if (node.type === "string" || node.type === "number") {
    if (valueField) return shownText(node);
    if (maskSecrets && isMaskableScalar(node)) return "";
    return node.type === "string" ? `"${shownText(node)}"` : shownText(node);
  }
  if (node.type === "boolean") return valueField ? shownText(node) : String(node.value);
  if (node.type === "null") return "null";
  if (node.value instanceof Date) return node.raw ?? node.value.toISOString();
  return "";
}

interface FieldProps {
  node: DataTreeNode;
  path: string;
  segments: string[];
}

// A field left as it was, whichever way it is left, changes nothing.
function ValueField({ node, path, segments, onValueChange }: FieldProps & { onValueChange: NonNullable<TreeViewerProps["onLeafChange"]> }) {
  const text = shownText(node);
  // A one-line field would drop the line breaks of a text that has them.
  const lines = text.split("\n").length;
  return (
    <CommitField
      key={text}
      value={text}
      multiline={lines > 1}
      rows={lines}
      ariaLabel={path}
      className="data-tree-value-field"
      style={{ color: VALUE_TYPE_COLORS[node.type], font: "inherit" }}
      sizeToText={(current) => Math.max(2, current.length) + 2}
      onCommit={(current) => {
        if (current !== text) onValueChange(path, convertFieldText(node.type, current), { segments, text: current });
      }}
    />
  );
}

function KeyField({ node, path, segments, onKeyChange }: FieldProps & { onKeyChange: NonNullable<TreeViewerProps["onKeyChange"]> }) {
  return (
    <CommitField
      key={node.key}
      value={node.key}
      ariaLabel={`${path} name`}
      className="data-tree-key-field font-medium text-theme-primary"
      style={{ marginRight: "0.125rem", font: "inherit", fontWeight: 500 }}
      sizeToText={(current) => Math.max(3, current.length)}
      onCommit={(current) => {
        if (current !== node.key) onKeyChange(path, current, { segments, text: current });
      }}
    />
  );
}

function CopyIcon() {
  return (
    <svg width="0.75rem" height="0.75rem" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} aria-hidden="true">
      <rect x="9" y="9" width="13" height="13" rx="2" ry="2" />
      <path d="M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1" />
    </svg>
  );
}

function ScalarText({ node, maskSecrets }: { node: DataTreeNode; maskSecrets: boolean }) {
  const color = VALUE_TYPE_COLORS[node.type];
  if (node.type === "string" || node.type === "number") {
    const raw = shownText(node);
    const shown = node.type === "string" ? `"${raw}"` : raw;
    return (
      <span style={{ color }}>
        <MaskedValue isMasked={maskSecrets && isMaskableScalar(node)} rawValue={raw}>
          {shown}
        </MaskedValue>
      </span>
    );
  }
  if (node.type === "boolean" || node.type === "null") return <span style={{ color }}>{node.type === "null" ? "null" : String(node.value)}</span>;
  // Dates and times of TOML documents have no members: show their text form.
  if (node.value instanceof Date) return <span className="text-theme-secondary">{node.raw ?? node.value.toISOString()}</span>;
  return null;
}

export interface DataTreeRowProps {
  node: DataTreeNode;
  path: string;
  depth: number;
  expandedPaths: ReadonlySet<string>;
  onToggle: (path: string) => void;
  maskSecrets: boolean;
  onValueChange?: TreeViewerProps["onLeafChange"];
  onKeyChange?: TreeViewerProps["onKeyChange"];
  /** The node is a member of an object (not an array element, not the document's single value). */
  memberOfObject?: boolean;
  /** The node's names one by one; the path split at full stops when not given. */
  segments?: string[];
}

/** One line of the tree; the rows of an expanded node's children follow it in the list. */
export function DataTreeRow({ node, path, depth, expandedPaths, onToggle, maskSecrets, onValueChange, onKeyChange, memberOfObject = false, segments = path.split(".") }: DataTreeRowProps) {
  const withChildren = hasChildren(node);
  const expanded = withChildren && expandedPaths.has(path);
  const editing = onValueChange !== undefined || onKeyChange !== undefined;
  const keyField = editing && onKeyChange && !withChildren && memberOfObject;
  const valueField = onValueChange !== undefined && editableValue(node);

  let value: ReactNode = null;
  if (withChildren) {
    value = expanded ? null : (
      <span className="text-theme-muted" style={{ fontSize: "0.875em", marginLeft: "0.25rem" }}>
        {summaryOf(node)}
      </span>
    );
  } else if (valueField) {
    value = <ValueField node={node} path={path} segments={segments} onValueChange={onValueChange} />;
  } else {
    value = <ScalarText node={node} maskSecrets={maskSecrets} />;
  }

  return (
    <div
      className={`data-tree-row group relative flex items-baseline hover:bg-theme-hover${withChildren ? " cursor-pointer" : ""}`}
      style={{ paddingLeft: `${20 + 18 * depth}px`, paddingRight: "2rem" }}
      data-tree-path={path}
      onClick={withChildren ? () => onToggle(path) : undefined}
    >
      <span className="shrink-0 select-none text-theme-muted" style={{ width: "1rem", fontSize: "0.875em" }}>
        {withChildren ? (expanded ? "▼" : "▶") : ""}
      </span>
      {keyField ? (
        <KeyField node={node} path={path} segments={segments} onKeyChange={onKeyChange} />
      ) : (
        <span className="data-tree-key shrink-0 select-none font-medium text-theme-primary" style={{ marginRight: "0.25rem" }}>
          {node.key}
        </span>
      )}
      <span className="shrink-0 select-none text-theme-muted" style={{ marginRight: "0.25rem" }}>
        :
      </span>
      <span className="data-tree-value min-w-0" style={editing ? undefined : { wordBreak: "break-all" }}>
        {value}
      </span>
      {!withChildren && (
        <button
          type="button"
          title="Copy"
          className="absolute text-theme-muted opacity-0 group-hover:opacity-100"
          style={{ right: "0.5rem" }}
          onClick={(event) => {
            event.stopPropagation();
            navigator.clipboard?.writeText(copyTextOf(node)).catch(() => {});
          }}
        >
          <CopyIcon />
        </button>
      )}
    </div>
  );
}

interface TreeBodyProps {
  data: DataTreeNode[];
  rootType: TreeRootType;
  expandedPaths: ReadonlySet<string>;
  onToggle: (path: string) => void;
  maskSecrets: boolean;
  onValueChange?: TreeViewerProps["onLeafChange"];
  onKeyChange?: TreeViewerProps["onKeyChange"];
}

/** The scrolling list of rows; only the blocks near the visible part are drawn. */
function TreeBody({ data, rootType, expandedPaths, onToggle, maskSecrets, onValueChange, onKeyChange }: TreeBodyProps) {
  const { fontSize, lineHeight, fontFamilyMono } = useViewerTextSettings();
  const rows = useMemo(() => flattenTree(data, expandedPaths, rootType), [data, expandedPaths, rootType]);
  const scrollRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const chunks = useChunkWindow(scrollRef, listRef, rows.length, fontSize * lineHeight, rows, PRINT_LIMITS.treeRows);
  useChunkedRowsCopy(scrollRef, listRef, rows.length, (index) => {
    const { node, path } = rows[index];
    return [rowValueText(node, expandedPaths.has(path), maskSecrets, onValueChange !== undefined && editableValue(node))];
  });

  const drawn: ReactNode[] = [];
  for (let chunk = chunks.first; chunk <= chunks.last; chunk += 1) {
    drawn.push(
      <div key={chunk} data-chunk={chunk}>
        {rows.slice(chunk * CHUNK_SIZE, (chunk + 1) * CHUNK_SIZE).map((row) => (
          <DataTreeRow
            key={row.id}
            node={row.node}
            path={row.path}
            depth={row.depth}
            expandedPaths={expandedPaths}
            onToggle={onToggle}
            maskSecrets={maskSecrets}
            onValueChange={onValueChange}
            onKeyChange={onKeyChange}
            memberOfObject={row.memberOfObject}
            segments={row.segments}
          />
        ))}
      </div>,
    );
  }
  let before = 0;
  for (let chunk = 0; chunk < chunks.first; chunk += 1) before += chunks.spacerHeight(chunk);
  let after = 0;
  for (let chunk = chunks.last + 1; chunk < chunks.chunkCount; chunk += 1) after += chunks.spacerHeight(chunk);
  const spans = spacerRows(chunks, rows.length);

  return (
    <div className="data-tree flex h-full min-h-0 flex-col bg-theme-primary" style={{ fontSize: `${fontSize}px`, lineHeight }}>
      <div ref={scrollRef} className="min-h-0 flex-1 overflow-auto" style={{ padding: "0.75rem 0", fontFamily: fontFamilyMono }}>
        <div ref={listRef}>
          {before > 0 && <div style={{ height: `${before}px` }} data-rows={spans.before} />}
          {drawn}
          {after > 0 && <div style={{ height: `${after}px` }} data-rows={spans.after} />}
        </div>
      </div>
    </div>
  );
}

function ExpandButtons({ onExpand, onCollapse }: { onExpand: () => void; onCollapse: () => void }) {
  const { t } = useTranslation();
  return (
    <>
      <TextButton title={t("viewers.json.expandAll")} onClick={onExpand}>
        {t("viewers.json.expandAll")}
      </TextButton>
      <TextButton title={t("viewers.json.collapseAll")} onClick={onCollapse}>
        {t("viewers.json.collapseAll")}
      </TextButton>
    </>
  );
}

function topLevelExpandable(data: DataTreeNode[]): Set<string> {
  return new Set(data.filter(hasChildren).map((node) => node.key));
}

/** A parsed document as a collapsible tree, a box graph or its text, with secrets masked. */
export function TreeViewer({
  data,
  fileName,
  format,
  rawContent,
  language,
  parseError,
  parseErrorAt,
  previewOnly = false,
  onLeafChange,
  onKeyChange,
  onToolbarControls,
  rootType = "object",
  notice,
}: TreeViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<TreeView>("tree");
  const [masked, toggleMask] = useMaskFlag();
  const [expandedPaths, setExpandedPaths] = useState<ReadonlySet<string>>(() => topLevelExpandable(data));
  const { fontSize, lineHeight } = useViewerTextSettings();

  const dataRef = useRef(data);
  dataRef.current = data;
  const expandAll = useCallback(() => setExpandedPaths(new Set(collectExpandablePaths(dataRef.current))), []);
  const collapseAll = useCallback(() => setExpandedPaths(new Set()), []);
  const toggle = useCallback((path: string) => setExpandedPaths((previous) => toggledIn(previous, path)), []);

  const handOver = previewOnly ? onToolbarControls : undefined;
  const handOverRef = useRef(handOver);
  handOverRef.current = handOver;
  useEffect(() => {
    if (!handOver) return;
    handOver(
      <div className="flex items-center" style={{ gap: "0.25rem" }}>
        <ExpandButtons onExpand={expandAll} onCollapse={collapseAll} />
        <span style={{ width: "1px", height: "1rem", margin: "0 0.25rem", background: "var(--theme-border-primary)" }} />
        <MaskSwitch masked={masked} onToggle={toggleMask} />
      </div>,
    );
    // The switch's handler is stable in effect; only the flag changes what is shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [handOver, masked, expandAll, collapseAll, t]);
  useEffect(() => () => handOverRef.current?.(null), []);

  const shownNotice = notice ? <EditNotice message={notice} className="tree-edit-notice" /> : null;
  const tree = (
    <TreeBody
      data={data}
      rootType={rootType}
      expandedPaths={expandedPaths}
      onToggle={toggle}
      maskSecrets={masked}
      onValueChange={onLeafChange}
      onKeyChange={onKeyChange}
    />
  );
  const body = shownNotice ? (
    <div className="flex h-full min-h-0 flex-col">
      {shownNotice}
      <div className="min-h-0 flex-1">{tree}</div>
    </div>
  ) : (
    tree
  );

  if (previewOnly) return parseError !== undefined ? <div className="h-full bg-theme-primary" /> : body;

  const raw = (
    <div className="min-h-0 flex-1">
      <CodeViewer content={rawContent} language={language} fileName={fileName} hideHeader />
    </div>
  );

  if (parseError !== undefined) {
    return (
      <div className="flex h-full flex-col">
        <ViewerBar tag={format} fileName={fileName}>
          {parseErrorAt && <ErrorPlaceText place={parseErrorAt} className="tree-parse-error-at" />}
          <span className="tree-parse-error truncate" title={parseError} style={{ fontSize: "0.75rem", color: "var(--theme-error)", maxWidth: "40vw" }}>
            {parseError}
          </span>
        </ViewerBar>
        {raw}
      </div>
    );
  }

  return (
    <div className="flex h-full flex-col" style={{ fontSize: `${fontSize}px`, lineHeight }}>
      <ViewerBar tag={format} fileName={fileName}>
        <div className="flex items-center" style={{ gap: "0.25rem" }}>
          {view === "tree" && (
            <>
              <ExpandButtons onExpand={expandAll} onCollapse={collapseAll} />
              <Divider />
            </>
          )}
          <MaskSwitch masked={masked} onToggle={toggleMask} />
          <Divider />
          <ViewSwitch
            options={[
              { value: "tree", label: t("viewers.json.treeView") },
              { value: "graph", label: t("viewers.json.graphView") },
              { value: "raw", label: t("viewers.json.rawView") },
            ]}
            value={view}
            onChange={setView}
          />
        </div>
      </ViewerBar>
      {view === "raw" ? (
        raw
      ) : view === "graph" ? (
        <div className="relative min-h-0 flex-1">
          <JsonGraphView data={data} maskSecrets={masked} />
        </div>
      ) : (
        <div className="min-h-0 flex-1">{body}</div>
      )}
    </div>
  );
}
