import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import { chunkedBodies, useChunkedRowsCopy } from "../shared/ChunkedRows";
import { collapsedSpace } from "../../lib/wholeCopy";
import { useChunkWindow } from "../shared/useChunkWindow";
import { PRINT_LIMITS } from "../../lib/printing";
import { CommitField, Divider, ViewerBar } from "../shared/ViewerChrome";
import { applyTableEdit, columnName, filterRows, nextSort, parseDelimited, sortPositions } from "./delimited";
import type { FilterColumn, SortDirection, TableEdit } from "./delimited";

export interface CsvViewerProps {
  content?: string;
  fileName: string;
  delimiter?: string;
  formatLabel?: string;
  previewOnly?: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
}

const DELETE_RED = "oklch(70.4% .191 22.216)";

interface FilterGroupProps {
  header: string[];
  filter: string;
  column: FilterColumn;
  onFilter: (text: string) => void;
  onColumn: (column: FilterColumn) => void;
  inputWidth: string;
}

function FilterGroup({ header, filter, column, onFilter, onColumn, inputWidth }: FilterGroupProps) {
  const { t } = useTranslation();
  return (
    <div className="csv-filter flex items-center" style={{ gap: "0.25rem" }}>
      <select
        aria-label={t("viewers.csv.allColumns")}
        className="rounded border border-theme-primary bg-theme-primary px-1 text-xs text-theme-primary"
        value={String(column)}
        onChange={(event) => onColumn(event.target.value === "all" ? "all" : Number(event.target.value))}
      >
        <option value="all">{t("viewers.csv.allColumns")}</option>
        {header.map((_cell, index) => (
          <option key={index} value={index}>
            {columnName(header, index)}
          </option>
        ))}
      </select>
      <input
        type="text"
        className="rounded border border-theme-primary bg-theme-primary px-1 text-xs text-theme-primary"
        style={{ width: inputWidth }}
        placeholder={t("viewers.csv.filterPlaceholder")}
        value={filter}
        onChange={(event) => onFilter(event.target.value)}
      />
      {filter !== "" && (
        <button type="button" className="text-xs text-theme-muted hover:text-theme-primary" title={t("viewers.csv.clearFilter")} onClick={() => onFilter("")}>
          ✕
        </button>
      )}
    </div>
  );
}

function DeleteButton({ title, onClick, className = "" }: { title: string; onClick: () => void; className?: string }) {
  return (
    <button
      type="button"
      title={title}
      className={`csv-delete text-theme-muted ${className}`}
      onMouseEnter={(event) => (event.currentTarget.style.color = DELETE_RED)}
      onMouseLeave={(event) => (event.currentTarget.style.color = "")}
      onClick={onClick}
    >
      ✕
    </button>
  );
}

/** Comma- or tab-separated text as a table; editable cell by cell in the edit preview pane. */
export function CsvViewer({ content = "", fileName, delimiter = ",", formatLabel, previewOnly = false, onChange, onToolbarControls }: CsvViewerProps) {
  const { t } = useTranslation();
  const { fontSize, lineHeight, fontFamilyDocument } = useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, lineHeight: state.lineHeight, fontFamilyDocument: state.fontFamilyDocument })),
  );
  const rows = useMemo(() => parseDelimited(content, delimiter), [content, delimiter]);
  const [sort, setSort] = useState<{ column: number; direction: SortDirection } | null>(null);
  const [filter, setFilter] = useState("");
  const [filterColumn, setFilterColumn] = useState<FilterColumn>("all");
  const editing = onChange !== undefined;

  const header = useMemo(() => rows[0] ?? [], [rows]);
  const data = useMemo(() => rows.slice(1), [rows]);
  const filtering = filter !== "";
  // Lower-cased once per text, not once per keystroke.
  const lowered = useMemo(() => (filtering ? data.map((row) => row.map((cell) => cell.toLowerCase())) : undefined), [data, filtering]);
  const shown = useMemo(() => {
    const passing = filterRows(data, filter, filterColumn, lowered);
    return sort && !editing ? sortPositions(data, passing, sort.column, sort.direction) : passing;
  }, [data, filter, filterColumn, lowered, sort, editing]);

  const contentRef = useRef(content);
  contentRef.current = content;
  const edit = useCallback(
    (change: TableEdit) => {
      if (!onChange) return;
      const current = contentRef.current;
      const next = applyTableEdit(current, delimiter, change);
      // A cell left as it was writes nothing.
      if (next !== current) onChange(next);
    },
    [onChange, delimiter],
  );

  const columns = header.length;
  const countText = filtering
    ? t("viewers.csv.filteredCount", { filtered: shown.length, total: data.length })
    : `${data.length} ${t("viewers.csv.rows")} × ${columns} ${t("viewers.csv.columns")}`;
  const toolbarCount = filtering ? t("viewers.csv.filteredCount", { filtered: shown.length, total: data.length }) : `${data.length}r × ${columns}c`;

  const handOver = onToolbarControls;
  const handOverRef = useRef(handOver);
  handOverRef.current = handOver;
  const hasRows = rows.length > 0;
  useEffect(() => {
    if (!handOver) return;
    handOver(
      hasRows ? (
        <div className="flex items-center" style={{ gap: "0.5rem" }}>
          <FilterGroup header={header} filter={filter} column={filterColumn} onFilter={setFilter} onColumn={setFilterColumn} inputWidth="7rem" />
          <Divider />
          <span className="csv-count whitespace-nowrap text-xs text-theme-muted">{toolbarCount}</span>
        </div>
      ) : null,
    );
  }, [handOver, hasRows, header, filter, filterColumn, toolbarCount]);
  useEffect(() => () => handOverRef.current?.(null), []);

  const scrollRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLTableElement>(null);
  const rowHeight = fontSize * lineHeight + 12;
  const chunks = useChunkWindow(scrollRef, bodyRef, shown.length, rowHeight, shown, PRINT_LIMITS.tableRows);
  // The row's number, then its cells, as a drawn row reads: a cell's line breaks are laid out as spaces.
  useChunkedRowsCopy(scrollRef, bodyRef, shown.length, (place) => [
    String(place + 1),
    ...header.map((_cell, column) => collapsedSpace(data[shown[place]][column] ?? "").trim()),
  ]);

  if (!hasRows) {
    return (
      <div className="flex h-full items-center justify-center bg-theme-primary text-theme-muted" style={{ fontSize: "14px" }}>
        {t("viewers.csv.empty")}
      </div>
    );
  }

  const span = columns + 1 + (editing ? 1 : 0);
  const border = "1px solid var(--theme-border-primary)";
  const cellStyle = { border, padding: "0.375rem 0.75rem", whiteSpace: "nowrap" } as const;
  const numberStyle = { ...cellStyle, fontSize: "0.875em" } as const;
  // Each heading cell sticks, so the heading row stays on top while the table scrolls.
  const headStyle = { ...cellStyle, padding: "0.5rem 0.75rem", position: "sticky", top: 0, zIndex: 10 } as const;

  const headCells = header.map((_cell, column) => {
    const name = columnName(header, column);
    if (editing) {
      return (
        <th key={column} className="csv-head group bg-theme-secondary text-left font-semibold" style={headStyle}>
          <div className="flex items-center" style={{ gap: "0.25rem" }}>
            <CommitField
              key={`${column}:${header[column]}`}
              value={header[column]}
              ariaLabel={`header ${column + 1}`}
              className="w-full"
              style={{ minWidth: "4ch", font: "inherit", fontWeight: 600 }}
              onCommit={(text) => edit({ kind: "cell", row: 0, column, text })}
            />
            <DeleteButton title={t("viewers.csv.deleteColumn")} className="invisible group-hover:visible" onClick={() => edit({ kind: "deleteColumn", column })} />
          </div>
        </th>
      );
    }
    const mark = sort?.column === column ? (sort.direction === "asc" ? "↑" : "↓") : "↕";
    return (
      <th
        key={column}
        className="csv-head cursor-pointer bg-theme-secondary text-left font-semibold"
        style={headStyle}
        title={t("viewers.csv.sortByColumn", { column: name })}
        onClick={() => setSort((current) => nextSort(current, column))}
      >
        {name}
        {/* The sort mark is the view's, not the table's: a copy leaves it out. */}
        <span className="select-none" style={{ fontSize: "0.75em", opacity: 0.6, marginLeft: "0.25rem" }}>
          {mark}
        </span>
      </th>
    );
  });

  const bodyRow = (position: number, place: number) => {
    const cells = data[position];
    return (
      <tr key={position} className="csv-row group" data-position={position}>
        <td className="text-theme-muted" style={numberStyle}>
          {editing ? (
            <>
              <span className="group-hover:hidden">{place + 1}</span>
              <span className="hidden group-hover:inline">
                <DeleteButton title={t("viewers.csv.deleteRow")} onClick={() => edit({ kind: "deleteRow", row: position + 1 })} />
              </span>
            </>
          ) : (
            place + 1
          )}
        </td>
        {header.map((_cell, column) => {
          const text = cells[column] ?? "";
          return (
            <td key={column} style={cellStyle}>
              {editing ? (
                <CommitField
                  key={text}
                  value={text}
                  ariaLabel={`row ${position + 1} column ${column + 1}`}
                  className="w-full"
                  style={{ minWidth: "4ch", font: "inherit" }}
                  onCommit={(next) => edit({ kind: "cell", row: position + 1, column, text: next })}
                />
              ) : (
                text
              )}
            </td>
          );
        })}
        {editing && <td style={cellStyle} />}
      </tr>
    );
  };

  const bodies = chunkedBodies(chunks, span, (place) => bodyRow(shown[place], place), shown.length);

  const label = formatLabel ?? (delimiter === "\t" ? "TSV" : "CSV");
  return (
    <div className="csv-viewer flex h-full flex-col bg-theme-primary">
      {!previewOnly && (
        <ViewerBar tag={label} fileName={fileName} scrollable>
          <FilterGroup header={header} filter={filter} column={filterColumn} onFilter={setFilter} onColumn={setFilterColumn} inputWidth="9rem" />
          <Divider />
          <span className="csv-count whitespace-nowrap text-xs text-theme-muted">{countText}</span>
        </ViewerBar>
      )}
      <div ref={scrollRef} className="min-h-0 flex-1 overflow-auto">
        <table
          ref={bodyRef}
          className="csv-table w-full"
          style={{ borderCollapse: "collapse", fontFamily: fontFamilyDocument, fontSize: `${fontSize}px`, lineHeight }}
        >
          <thead>
            <tr>
              <th className="bg-theme-secondary font-semibold text-theme-muted" style={{ ...headStyle, fontSize: "0.875em", width: "2rem" }}>
                #
              </th>
              {headCells}
              {editing && (
                <th className="bg-theme-secondary" style={headStyle}>
                  <button
                    type="button"
                    title={t("viewers.csv.addColumn")}
                    className="text-theme-muted hover:text-theme-primary"
                    style={{ fontSize: "0.875rem" }}
                    onMouseDown={(event) => {
                      event.preventDefault();
                      edit({ kind: "addColumn" });
                    }}
                  >
                    +
                  </button>
                </th>
              )}
            </tr>
          </thead>
          {bodies}
          {(filtering && shown.length === 0) || editing ? (
            <tbody>
              {filtering && shown.length === 0 && (
                <tr>
                  <td colSpan={span} className="text-center text-theme-muted" style={{ padding: "1.5rem 0.75rem", border }}>
                    {t("viewers.csv.noResults")}
                  </td>
                </tr>
              )}
              {editing && (
                <tr>
                  <td colSpan={span} style={{ border, padding: 0 }}>
                    <button
                      type="button"
                      title={t("viewers.csv.addRow")}
                      className="w-full text-left text-theme-muted hover:text-theme-primary"
                      style={{ fontSize: "0.75rem", padding: "0.375rem 0.75rem" }}
                      onMouseDown={(event) => {
                        event.preventDefault();
                        edit({ kind: "addRow" });
                      }}
                    >
                      {`+ ${t("viewers.csv.addRow")}`}
                    </button>
                  </td>
                </tr>
              )}
            </tbody>
          ) : null}
        </table>
      </div>
    </div>
  );
}

export function TsvViewer(props: Omit<CsvViewerProps, "delimiter" | "formatLabel">) {
  return <CsvViewer {...props} delimiter={"\t"} formatLabel="TSV" />;
}
