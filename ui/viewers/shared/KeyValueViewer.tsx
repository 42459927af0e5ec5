import { isValidElement, memo, useCallback, useMemo, useRef, useState } from "react";
import type { CSSProperties, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { isSecretEntry } from "./secrets";
import { MaskedValue, MaskSwitch, useMaskFlag } from "./MaskedValue";
import { CommitField, Divider, FoldMarker, SwitchedViewer, TextButton, toggled, useEditNotice, useHandedControls } from "./ViewerChrome";
import { refusalMessage } from "./editRefused";
import { reachedRows, useDrawnRows } from "./drawnRows";
import { useSteadyCallback } from "../../lib/steadyCallback";

export interface KeyValueEntry {
  key: string;
  value: string;
}

export interface KeyValueGroup {
  /** Identity of the group for folding; groups sharing it fold together. */
  id: string;
  /** The header's label, or null for a group shown without header and never folded. */
  label: ReactNode | null;
  count: string;
  entries: readonly KeyValueEntry[];
}

export const VALUE_COLOUR = "#22863a";
const FIELD_STYLE: CSSProperties = { fontFamily: "inherit" };

export function keyFieldWidth(text: string): number {
  return Math.max(3, text.length);
}

export function valueFieldWidth(text: string): number {
  return Math.max(2, text.length) + 2;
}

/** Width of the key column in characters: the longest text plus two, kept within bounds. */
export function keyColumnWidth(texts: readonly string[], min: number, max: number): number {
  const longest = texts.reduce((most, text) => Math.max(most, text.length), 0);
  return Math.min(max, Math.max(min, longest + 2));
}

export interface KeyValueLook {
  keyWidth: number;
  /** Width and look of the column holding "=". */
  equalsWidth: string;
  equalsClassName: string;
  keyCellTitle?: (entry: KeyValueEntry) => string;
  renderKey: (entry: KeyValueEntry) => ReactNode;
  renderValue: (entry: KeyValueEntry) => ReactNode;
}

type Commit = (groupIndex: number, entryIndex: number, field: "key" | "value", text: string) => void;

interface GroupTableProps {
  group: KeyValueGroup;
  groupIndex: number;
  /** Its first entries drawn so far. */
  rows: number;
  look: KeyValueLook;
  masked: boolean;
  onCommit?: Commit;
}

const sameEntries = (a: readonly KeyValueEntry[], b: readonly KeyValueEntry[]) =>
  a === b || (a.length === b.length && a.every((entry, index) => entry.key === b[index].key && entry.value === b[index].value));

const sameTable = (a: GroupTableProps, b: GroupTableProps) =>
  a.groupIndex === b.groupIndex &&
  a.rows === b.rows &&
  a.masked === b.masked &&
  a.onCommit === b.onCommit &&
  a.look.keyWidth === b.look.keyWidth &&
  sameLook(a.look, b.look) &&
  sameEntries(a.group.entries, b.group.entries);

// A file of thousands of sections is as many tables: only those whose rows changed are drawn again.
const GroupTable = memo(function GroupTable({ group, groupIndex, rows, look, masked, onCommit }: GroupTableProps) {
  return (
    <table className="kv-table w-full" style={{ tableLayout: "fixed" }}>
      <colgroup>
        <col style={{ width: `${look.keyWidth}ch` }} />
        <col style={{ width: look.equalsWidth }} />
        <col />
      </colgroup>
      <tbody>
        {group.entries.slice(0, rows).map((entry, entryIndex) => (
          <EntryRow key={entryIndex} entry={entry} groupIndex={groupIndex} entryIndex={entryIndex} look={look} masked={masked} onCommit={onCommit} />
        ))}
      </tbody>
    </table>
  );
}, sameTable);

interface GroupBlockProps extends GroupTableProps {
  open: boolean;
  onToggle: (id: string) => void;
}

// A label made again for each render is the same when it is the same kind of element with the
// same properties.
function sameLabel(a: ReactNode, b: ReactNode): boolean {
  if (a === b) return true;
  if (!isValidElement(a) || !isValidElement(b) || a.type !== b.type || a.key !== b.key) return false;
  const first = a.props as Record<string, unknown>;
  const second = b.props as Record<string, unknown>;
  const names = Object.keys(first);
  return names.length === Object.keys(second).length && names.every((name) => Object.is(first[name], second[name]));
}

const sameBlock = (a: GroupBlockProps, b: GroupBlockProps) =>
  a.open === b.open && a.onToggle === b.onToggle && a.group.id === b.group.id && a.group.count === b.group.count && sameLabel(a.group.label, b.group.label) && sameTable(a, b);

const GroupBlock = memo(function GroupBlock({ group, groupIndex, rows, open, onToggle, look, masked, onCommit }: GroupBlockProps) {
  return (
    <div className="kv-group overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }}>
      {group.label !== null && (
        <button type="button" className="flex w-full items-center gap-2 bg-theme-secondary px-3 py-2 text-left" onClick={() => onToggle(group.id)}>
          <FoldMarker open={open} />
          <span className="kv-group-name min-w-0 truncate text-theme-primary" style={{ fontSize: "0.875rem" }}>
            {group.label}
          </span>
          <span className="kv-group-count ml-auto shrink-0 text-theme-muted" style={{ fontSize: "0.75rem" }}>
            {group.count}
          </span>
        </button>
      )}
      {open && group.entries.length > 0 && <GroupTable group={group} groupIndex={groupIndex} rows={rows} look={look} masked={masked} onCommit={onCommit} />}
    </div>
  );
}, sameBlock);

interface EntryRowProps {
  entry: KeyValueEntry;
  groupIndex: number;
  entryIndex: number;
  look: KeyValueLook;
  masked: boolean;
  onCommit?: Commit;
}

// The row's look is its cells' alone: the key column's width is the table's.
const sameLook = (a: KeyValueLook, b: KeyValueLook) =>
  a === b ||
  (a.equalsWidth === b.equalsWidth &&
    a.equalsClassName === b.equalsClassName &&
    a.keyCellTitle === b.keyCellTitle &&
    a.renderKey === b.renderKey &&
    a.renderValue === b.renderValue);

const sameRow = (a: EntryRowProps, b: EntryRowProps) =>
  a.entry.key === b.entry.key &&
  a.entry.value === b.entry.value &&
  a.groupIndex === b.groupIndex &&
  a.entryIndex === b.entryIndex &&
  a.masked === b.masked &&
  a.onCommit === b.onCommit &&
  sameLook(a.look, b.look);

// A long file has tens of thousands of rows, each read anew from the text at every change: beside
// the editor each key drew every row again (a 30,000-line file took a second a key). A row is
// drawn again only when what it shows has changed.
const EntryRow = memo(function EntryRow({ entry, groupIndex, entryIndex, look, masked, onCommit }: EntryRowProps) {
  return (
    <tr className="kv-entry" style={entryIndex > 0 ? { borderTop: "1px solid var(--theme-border-primary)" } : undefined}>
      <td
        className={`kv-key px-3 py-1.5 align-top font-mono text-theme-primary ${onCommit ? "" : "truncate"}`}
        title={onCommit ? undefined : look.keyCellTitle?.(entry)}
      >
        {onCommit ? (
          <CommitField
            ariaLabel="key"
            value={entry.key}
            className="font-mono font-medium text-theme-primary"
            style={FIELD_STYLE}
            sizeToText={keyFieldWidth}
            onCommit={(text) => onCommit(groupIndex, entryIndex, "key", text)}
          />
        ) : (
          look.renderKey(entry)
        )}
      </td>
      <td className={`text-center text-theme-muted ${look.equalsClassName}`}>=</td>
      <td className="kv-value px-3 py-1.5 font-mono" style={{ wordBreak: "break-all" }}>
        {onCommit ? (
          <CommitField
            ariaLabel="value"
            value={entry.value}
            multiline={entry.value.includes("\n")}
            rows={entry.value.split("\n").length}
            className="font-mono"
            style={{ ...FIELD_STYLE, color: VALUE_COLOUR }}
            sizeToText={valueFieldWidth}
            onCommit={(text) => onCommit(groupIndex, entryIndex, "value", text)}
          />
        ) : (
          <MaskedValue isMasked={masked && isSecretEntry(entry.key, entry.value)} rawValue={entry.value}>
            {look.renderValue(entry)}
          </MaskedValue>
        )}
      </td>
    </tr>
  );
}, sameRow);

/**
 * The frame shared by the key = value viewers: folding groups, the mask switch, the raw view, the
 * controls handed to the edit toolbar, and edit fields that rewrite the document when left.
 */
export function KeyValueViewer({
  className,
  content,
  fileName,
  previewOnly,
  onChange,
  onToolbarControls,
  tag,
  separator,
  afterName,
  groups,
  look,
  rewrite,
}: {
  className: string;
  content: string;
  fileName: string;
  previewOnly: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
  tag: string;
  separator?: string;
  afterName?: ReactNode;
  groups: readonly KeyValueGroup[];
  look: KeyValueLook;
  /**
   * The whole new text with one field of one entry replaced in place, from the document as it is
   * now; throws `EditRefused` when the new text would not read back as that one change.
   */
  rewrite: (groupIndex: number, entryIndex: number, field: "key" | "value", text: string) => string;
}) {
  const { t } = useTranslation();
  const [view, setView] = useState<"structured" | "raw">("structured");
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const [masked, toggleMask] = useMaskFlag();

  const ids = useRef<string[]>([]);
  ids.current = useMemo(() => groups.filter((group) => group.label !== null).map((group) => group.id), [groups]);
  const foldButtons = (
    <>
      <TextButton onClick={() => setCollapsed(new Set())}>{t("viewers.json.expandAll")}</TextButton>
      <TextButton onClick={() => setCollapsed(new Set(ids.current))}>{t("viewers.json.collapseAll")}</TextButton>
    </>
  );

  // The fold buttons act through setters and a ref; only the mask flag changes the fragment.
  useHandedControls(
    previewOnly,
    onToolbarControls,
    <span className="flex items-center gap-1">
      {foldButtons}
      <span style={{ width: "1px", height: "1rem", margin: "0 0.25rem", background: "var(--theme-border-primary)" }} />
      <MaskSwitch masked={masked} onToggle={toggleMask} />
    </span>,
    [masked],
  );

  const counts = useMemo(() => groups.map((group) => group.entries.length), [groups]);
  const total = useMemo(() => counts.reduce((sum, count) => sum + count, 0), [counts]);
  const drawn = useDrawnRows(total);
  const toggle = useCallback((id: string) => setCollapsed((current) => toggled(current, id)), []);
  const { notice, refuse, clear } = useEditNotice(content);
  const commit: Commit | undefined =
    onChange === undefined
      ? undefined
      : (groupIndex, entryIndex, field, text) => {
          const entry = groups[groupIndex]?.entries[entryIndex];
          // A field left unchanged rewrites nothing, so comments and layout survive a mere visit.
          if (!entry || entry[field] === text) return;
          let next: string;
          try {
            next = rewrite(groupIndex, entryIndex, field, text);
          } catch (error) {
            refuse(refusalMessage(error));
            return;
          }
          clear();
          if (next !== content) onChange(next);
        };
  // One function for every render, so rows that show the same need not be drawn again; it acts
  // on the text as it is now.
  const rowCommit = useSteadyCallback(commit);

  const blocks = reachedRows(counts, drawn).map((rows, groupIndex) => {
    const group = groups[groupIndex];
    return (
      <GroupBlock
        key={`${groupIndex}:${group.id}`}
        group={group}
        groupIndex={groupIndex}
        rows={rows}
        open={group.label === null || !collapsed.has(group.id)}
        onToggle={toggle}
        look={look}
        masked={masked}
        onCommit={rowCommit}
      />
    );
  });
  const body = <div className="kv-groups flex min-h-0 flex-1 flex-col gap-3 overflow-auto p-4">{blocks}</div>;

  return (
    <SwitchedViewer
      className={className}
      previewOnly={previewOnly}
      tag={tag}
      fileName={fileName}
      separator={separator}
      afterName={afterName}
      controlsGap="0.25rem"
      controls={
        view === "structured" ? (
          <>
            {foldButtons}
            <Divider />
            <MaskSwitch masked={masked} onToggle={toggleMask} />
            <Divider />
          </>
        ) : undefined
      }
      options={[
        { value: "structured", label: t("viewers.ini.structuredView") },
        { value: "raw", label: t("viewers.ini.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={body}
      content={content}
      rawLanguage="ini"
      notice={notice}
    />
  );
}
