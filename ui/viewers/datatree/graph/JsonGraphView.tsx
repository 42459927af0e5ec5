import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { MouseEvent as ReactMouseEvent, WheelEvent as ReactWheelEvent } from "react";
import { useTranslation } from "react-i18next";
import type { DataTreeNode } from "../dataTree";
import { clampZoom, edgePath, fitRect, GRAPH_HEADER_HEIGHT, GRAPH_ROW_HEIGHT, layoutJsonGraph, subtreeRect } from "./layout";
import type { GraphBox, GraphEdge } from "./layout";
import { toggledIn } from "../sets";
import { MaskedValue } from "../../shared/MaskedValue";

const FIT_DELAY_MS = 50;
const HIGHLIGHT_MS = 1200;

export interface JsonGraphBoxProps {
  box: GraphBox;
  collapsed: boolean;
  onToggleCollapse: (id: string) => void;
  highlighted: boolean;
  edges: GraphEdge[];
  onFocusChild: (id: string) => void;
  /** The viewer's masking flag. */
  maskSecrets?: boolean;
}

export function JsonGraphBox({ box, collapsed, onToggleCollapse, highlighted, edges, onFocusChild, maskSecrets = false }: JsonGraphBoxProps) {
  const hasRows = box.inlineEntries.length > 0;
  const links = useMemo(() => {
    const byRow = new Map<number, string>();
    for (const edge of edges) if (edge.fromId === box.id) byRow.set(edge.fromRow, edge.toId);
    return byRow;
  }, [edges, box.id]);
  const isArray = box.node.type === "array";
  return (
    <div
      className="json-graph-box absolute overflow-hidden rounded"
      data-box-id={box.id}
      data-highlighted={highlighted || undefined}
      style={{
        left: `${box.x}px`,
        top: `${box.y}px`,
        width: `${box.width}px`,
        height: `${collapsed ? GRAPH_HEADER_HEIGHT : box.height}px`,
        border: "1px solid var(--theme-border-primary)",
        boxShadow: highlighted ? "0 0 0 2.5px var(--theme-accent-primary), 0 2px 12px rgba(0,0,0,0.25)" : "0 2px 8px rgba(0,0,0,0.15)",
        transition: "height 0.15s, box-shadow 0.3s",
        background: "var(--theme-bg-secondary)",
        boxSizing: "border-box",
      }}
    >
      <div
        className={`json-graph-header flex items-center${hasRows ? " cursor-pointer" : ""}`}
        data-graph-header=""
        style={{
          height: `${GRAPH_HEADER_HEIGHT}px`,
          padding: "0 0.75rem",
          gap: "0.375rem",
          borderBottom: "1px solid var(--theme-border-primary)",
          background: "color-mix(in srgb, var(--theme-bg-secondary) 85%, black)",
          boxSizing: "border-box",
        }}
        onClick={hasRows ? () => onToggleCollapse(box.id) : undefined}
      >
        {hasRows && (
          <span className="text-theme-muted" style={{ fontSize: "0.75em" }}>
            {collapsed ? "▶" : "▼"}
          </span>
        )}
        <span className="min-w-0 truncate font-bold" style={{ color: "var(--theme-accent-primary)", fontSize: "0.875em" }}>
          {box.node.key}
        </span>
        <span className="ml-auto shrink-0 whitespace-pre font-mono text-theme-muted" style={{ fontSize: "0.75em" }}>
          {`${isArray ? "[ ]" : "{ }"}  ${box.node.childCount ?? 0}`}
        </span>
      </div>
      {!collapsed &&
        box.inlineEntries.map((entry, row) => {
          const target = links.get(row);
          return (
            <div
              key={row}
              className={`json-graph-row truncate font-mono hover:bg-theme-hover${target ? " cursor-pointer" : ""}`}
              data-graph-link={target}
              style={{ height: `${GRAPH_ROW_HEIGHT}px`, lineHeight: `${GRAPH_ROW_HEIGHT}px`, padding: "0 0.75rem", fontSize: "0.875em", background: "var(--theme-bg-secondary)" }}
              onClick={target ? () => onFocusChild(target) : undefined}
            >
              <span className="text-theme-secondary">{entry.key}</span>
              <span className="text-theme-muted">: </span>
              <span style={{ color: entry.color, ...(target ? { textDecoration: "underline dotted" } : {}) }}>
                <MaskedValue isMasked={maskSecrets && entry.secret === true} rawValue={entry.raw ?? entry.value}>
                  {entry.value}
                </MaskedValue>
              </span>
              {target && <span style={{ fontSize: "0.75em", marginLeft: "0.25rem" }}>→</span>}
            </div>
          );
        })}
    </div>
  );
}

function ExpandIcon({ collapse = false }: { collapse?: boolean }) {
  return (
    <svg width="0.875rem" height="0.875rem" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} aria-hidden="true">
      {collapse ? <path d="M7 20l5-5 5 5M7 4l5 5 5-5" /> : <path d="M7 15l5 5 5-5M7 9l5-5 5 5" />}
    </svg>
  );
}

function FitIcon() {
  return (
    <svg width="0.875rem" height="0.875rem" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} aria-hidden="true">
      <path d="M8 3H5a2 2 0 0 0-2 2v3M21 8V5a2 2 0 0 0-2-2h-3M3 16v3a2 2 0 0 0 2 2h3M16 21h3a2 2 0 0 0 2-2v-3" />
    </svg>
  );
}

/** A parsed document as linked boxes: pan by dragging, zoom with the wheel or the buttons. */
export function JsonGraphView({ data, maskSecrets = false }: { data: DataTreeNode[]; /** Hide what the tree hides. */ maskSecrets?: boolean }) {
  const { t } = useTranslation();
  const layout = useMemo(() => layoutJsonGraph(data), [data]);
  const viewRef = useRef<HTMLDivElement>(null);
  const [pan, setPan] = useState({ x: 0, y: 0 });
  const [zoom, setZoom] = useState(1);
  const [folded, setFolded] = useState<ReadonlySet<string>>(new Set());
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const drag = useRef<{ startX: number; startY: number; panX: number; panY: number } | null>(null);
  const [dragging, setDragging] = useState(false);

  const fit = useCallback(() => {
    const view = viewRef.current;
    if (!view) return;
    const next = fitRect(view.clientWidth, view.clientHeight, 0, 0, layout.totalWidth, layout.totalHeight, 1.2);
    setZoom(next.zoom);
    setPan({ x: next.panX, y: next.panY });
  }, [layout]);

  // A new layout starts from the plain view with every box open, then fits itself.
  useEffect(() => {
    setPan({ x: 0, y: 0 });
    setZoom(1);
    setFolded(new Set());
    const timer = window.setTimeout(fit, FIT_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [fit]);

  const highlightTimer = useRef(0);
  useEffect(() => () => window.clearTimeout(highlightTimer.current), []);
  const focusChild = useCallback((id: string) => {
      const view = viewRef.current;
      if (!view) return;
      const rect = subtreeRect(layout, id);
      const next = fitRect(view.clientWidth, view.clientHeight, rect.x, rect.y, rect.width, rect.height, 1.5);
      setZoom(next.zoom);
      setPan({ x: next.panX, y: next.panY });
      setHighlighted(id);
      window.clearTimeout(highlightTimer.current);
      highlightTimer.current = window.setTimeout(() => setHighlighted(null), HIGHLIGHT_MS);
    },
    [layout],
  );

  const toggleFold = useCallback((id: string) => setFolded((previous) => toggledIn(previous, id)), []);

  const onMouseDown = (event: ReactMouseEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    if ((event.target as Element).closest("[data-graph-header], [data-graph-link], [data-graph-controls]")) return;
    drag.current = { startX: event.clientX, startY: event.clientY, panX: pan.x, panY: pan.y };
    setDragging(true);
  };
  const onMouseMove = (event: ReactMouseEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (!start) return;
    setPan({ x: start.panX + event.clientX - start.startX, y: start.panY + event.clientY - start.startY });
  };
  const endDrag = () => {
    drag.current = null;
    setDragging(false);
  };
  const onWheel = (event: ReactWheelEvent<HTMLDivElement>) => {
    if (event.deltaY === 0) return;
    const step = event.deltaY < 0 ? 0.08 : -0.08;
    setZoom((value) => clampZoom(value + step));
  };

  const boxes = [...layout.boxes.values()];
  const button = "flex items-center justify-center text-theme-secondary hover:text-theme-primary";
  return (
    <div
      ref={viewRef}
      className="json-graph-view absolute inset-0 select-none overflow-hidden bg-theme-primary"
      style={{ cursor: dragging ? "grabbing" : "grab" }}
      onMouseDown={onMouseDown}
      onMouseMove={onMouseMove}
      onMouseUp={endDrag}
      onMouseLeave={endDrag}
      onWheel={onWheel}
    >
      <div
        className="json-graph-content absolute left-0 top-0"
        style={{
          width: `${layout.totalWidth}px`,
          height: `${layout.totalHeight}px`,
          transform: `translate(${pan.x}px, ${pan.y}px) scale(${zoom})`,
          transformOrigin: "0 0",
        }}
      >
        <svg className="absolute left-0 top-0" width={layout.totalWidth} height={layout.totalHeight} style={{ pointerEvents: "none" }}>
          {layout.edges.map((edge) => {
            const from = layout.boxes.get(edge.fromId)!;
            const to = layout.boxes.get(edge.toId)!;
            return (
              <path
                key={edge.toId}
                d={edgePath(from, edge.fromRow, to, folded.has(edge.fromId))}
                fill="none"
                stroke="var(--theme-border-primary)"
                strokeWidth={1.5}
                opacity={0.6}
              />
            );
          })}
        </svg>
        {boxes.map((box) => (
          <JsonGraphBox
            key={box.id}
            box={box}
            collapsed={folded.has(box.id)}
            onToggleCollapse={toggleFold}
            highlighted={highlighted === box.id}
            edges={layout.edges}
            onFocusChild={focusChild}
            maskSecrets={maskSecrets}
          />
        ))}
      </div>
      <div
        className="json-graph-controls absolute flex items-center rounded border-theme-primary bg-theme-secondary"
        data-graph-controls=""
        style={{ top: "0.5rem", right: "0.5rem", zIndex: 10, gap: "0.375rem", padding: "0.25rem 0.5rem", border: "1px solid var(--theme-border-primary)", fontSize: "0.75rem" }}
      >
        <button type="button" className={button} title={t("viewers.json.expandAll")} onClick={() => setFolded(new Set())}>
          <ExpandIcon />
        </button>
        <button type="button" className={button} title={t("viewers.json.collapseAll")} onClick={() => setFolded(new Set(layout.collapsibleIds))}>
          <ExpandIcon collapse />
        </button>
        <span className="text-theme-muted">|</span>
        <button type="button" className={button} onClick={() => setZoom((value) => clampZoom(value + 0.15))}>
          +
        </button>
        <span className="json-graph-zoom text-center text-theme-secondary" style={{ width: "2.5rem" }}>
          {`${Math.round(zoom * 100)}%`}
        </span>
        <button type="button" className={button} onClick={() => setZoom((value) => clampZoom(value - 0.15))}>
          {"\u2212"}
        </button>
        <span className="text-theme-muted">|</span>
        <button type="button" className={button} title="Fit" onClick={fit}>
          <FitIcon />
        </button>
      </div>
    </div>
  );
}
