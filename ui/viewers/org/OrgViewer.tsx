import { Component, memo, useMemo } from "react";
import { useSteadyCallback } from "../../lib/steadyCallback";
import { useDrawnRows } from "../shared/drawnRows";
import type { CSSProperties, ReactNode } from "react";
import type { ViewerProps } from "../../formats/viewerContract";
import { CommitField } from "../shared/ViewerChrome";
import { FormatFrame } from "../shared/FormatFrame";
import { lineBreakOf } from "../shared/stretch";
import { writeStretchEdit } from "../shared/fieldEdit";
import {
  ORG_HEADING_SIZES,
  ORG_TODO_STATES,
  bodyStretch,
  isNumberedList,
  lineStarts,
  listItemStretch,
  listItems,
  parseOrgBlocks,
  renderOrgInline,
  tableRows,
  titleStretch,
  writeTableCell,
} from "./org";
import type { OrgBlock, OrgTodoState } from "./org";
import "./org.css";

export const TODO_STATE_STYLES: Record<OrgTodoState, CSSProperties> = {
  TODO: { background: "rgb(234 179 8 / 0.2)", color: "#a16207" },
  DONE: { background: "rgb(34 197 94 / 0.2)", color: "#15803d" },
  "IN-PROGRESS": { background: "rgb(59 130 246 / 0.2)", color: "#1d4ed8" },
  WAITING: { background: "rgb(249 115 22 / 0.2)", color: "#c2410c" },
  CANCELLED: { background: "rgb(239 68 68 / 0.2)", color: "#b91c1c", textDecoration: "line-through" },
};

const MONO = { fontFamily: "var(--font-mono)" };
const BADGE = "rounded px-1.5 py-0.5 text-xs";

function Inline({ text, as: Tag = "span", className, style }: { text: string; as?: "span" | "p" | "li"; className?: string; style?: CSSProperties }) {
  return <Tag className={className} style={style} dangerouslySetInnerHTML={{ __html: renderOrgInline(text) }} />;
}

function RawBlock({ content }: { content: string }) {
  return (
    <pre className="org-raw overflow-x-auto rounded bg-theme-secondary p-2 text-xs text-theme-muted" style={MONO}>
      {content}
    </pre>
  );
}

class BlockBoundary extends Component<{ content: string; children: ReactNode }, { failed: boolean }> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  componentDidCatch(error: unknown) {
    console.error("OrgViewer render node error:", error);
  }
  render() {
    return this.state.failed ? <RawBlock content={this.props.content} /> : this.props.children;
  }
}

const lineCount = (text: string) => text.split("\n").length;

/** Writes an edit into the document; the text comes back unchanged when nothing was changed. */
type Writer = (change: (text: string, starts: number[]) => string) => void;

function OrgBlockView({ block, write }: { block: OrgBlock; write?: Writer }) {
  const commit = write;
  // A field shows its stretch of the source as it is, so an edit replaces only what differs.
  const editStretch = (stretch: (text: string, starts: number[]) => [number, number] | null, typed: string, gap = "") =>
    write?.((text, starts) => {
      const at = stretch(text, starts);
      if (!at) return text;
      // Text typed into an empty title after a state word keeps a blank between them.
      const apart = at[0] === at[1] && typed !== "" && gap !== "" && !/[ \t]$/.test(text.slice(0, at[0])) ? gap : "";
      return writeStretchEdit(text, at[0], at[1], apart + typed);
    });
  const empty = block.bodyLines !== undefined && block.bodyLines[1] < block.bodyLines[0];
  const body = (typed: string) =>
    empty
      ? write?.((text, starts) => {
          // Lines typed into an empty block go in before its closing line, on lines of their own.
          const [at] = bodyStretch(text, starts, block);
          return typed === "" ? text : text.slice(0, at) + typed.replace(/\r?\n/g, lineBreakOf(text)) + lineBreakOf(text) + text.slice(at);
        })
      : editStretch((text, starts) => bodyStretch(text, starts, block), typed);
  switch (block.type) {
    case "heading":
    case "todo": {
      const style = { fontSize: ORG_HEADING_SIZES[block.level ?? 1], marginTop: "1.5rem", marginBottom: "0.5rem" };
      const title = commit ? (
        <CommitField className="min-w-0 flex-1 font-bold" value={block.content} onCommit={(typed) => editStretch((text, starts) => titleStretch(text, starts, block), typed, " ")} ariaLabel="heading" />
      ) : (
        <Inline text={block.content} />
      );
      const state = block.todoState ?? "TODO";
      return (
        <div className="org-heading flex items-center gap-2 font-bold text-theme-primary" role="heading" aria-level={block.level ?? 1} style={style}>
          {block.type === "todo" &&
            (commit ? (
              <select
                className={`${BADGE} org-todo border-0`}
                style={{ ...MONO, ...TODO_STATE_STYLES[state] }}
                value={state}
                onChange={(event) => {
                  const chosen = event.target.value;
                  write?.((text, starts) => {
                    const at = starts[block.startLine] + (block.stateColumn ?? 0);
                    return chosen === state ? text : text.slice(0, at) + chosen + text.slice(at + state.length);
                  });
                }}
              >
                {ORG_TODO_STATES.map((option) => (
                  <option key={option}>{option}</option>
                ))}
              </select>
            ) : (
              <span className={`${BADGE} org-todo`} style={{ ...MONO, ...TODO_STATE_STYLES[state] }}>
                {state}
              </span>
            ))}
          {block.priority && (
            <span className={`${BADGE} org-priority`} style={{ ...MONO, background: "rgb(239 68 68 / 0.1)", color: "#dc2626" }}>
              #{block.priority}
            </span>
          )}
          {title}
        </div>
      );
    }
    case "text":
      return commit ? (
        <CommitField multiline rows={Math.max(2, lineCount(block.content))} value={block.content} onCommit={body} ariaLabel="paragraph" />
      ) : (
        <Inline as="p" className="text-theme-primary" style={{ lineHeight: 1.625 }} text={block.content.replace(/\r?\n/g, " ")} />
      );
    case "code-block":
      return (
        <div className="org-src overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }}>
          {block.language !== "plaintext" && (
            <div className="bg-theme-secondary px-3 py-1 text-xs text-theme-muted" style={MONO}>
              {block.language}
            </div>
          )}
          {commit ? (
            <CommitField multiline rows={Math.max(3, lineCount(block.content))} style={MONO} value={block.content} onCommit={body} ariaLabel="source" />
          ) : (
            <pre className="overflow-x-auto" style={{ ...MONO, fontSize: "0.9em", padding: "0.75rem", background: "color-mix(in srgb, var(--theme-bg-secondary) 50%, transparent)" }}>
              {block.content}
            </pre>
          )}
        </div>
      );
    case "quote":
      return (
        <blockquote className="org-quote italic text-theme-secondary" style={{ borderLeft: "4px solid var(--theme-accent-primary)", paddingLeft: "1rem" }}>
          {commit ? (
            <CommitField multiline className="italic" rows={Math.max(2, lineCount(block.content))} value={block.content} onCommit={body} ariaLabel="quote" />
          ) : (
            <Inline text={block.content} />
          )}
        </blockquote>
      );
    case "table": {
      const rows = tableRows(block.content);
      const cellStyle = { fontSize: "0.9em", padding: "0.375rem 0.75rem", border: "1px solid var(--theme-border-primary)" };
      return (
        <table className="org-table border-collapse">
          <tbody>
            {rows.map((cells, r) => (
              <tr key={r} className={r === 0 ? "bg-theme-secondary font-medium" : undefined}>
                {cells.map((cell, c) => {
                  const Cell = r === 0 ? "th" : "td";
                  return (
                    <Cell key={c} style={cellStyle}>
                      {commit ? (
                        <CommitField style={MONO} value={cell} onCommit={(value) => write?.((text, starts) => writeTableCell(text, starts, block, r, c, value))} ariaLabel="cell" />
                      ) : (
                        <Inline text={cell} />
                      )}
                    </Cell>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      );
    }
    case "list": {
      const items = listItems(block.content);
      if (commit && items.some((item) => item.marker === "")) return <RawBlock content={block.content} />;
      const List = isNumberedList(block.content) ? "ol" : "ul";
      return (
        <List className={`org-list ${List === "ol" ? "list-decimal" : "list-disc"}`} style={{ paddingLeft: "1.5rem" }}>
          {items.map((item, n) => (
            <li key={n} style={{ marginTop: n ? "0.25rem" : 0 }}>
              {commit ? (
                <CommitField value={item.text} onCommit={(value) => editStretch((text, starts) => listItemStretch(text, starts, block, n), value)} ariaLabel="item" />
              ) : (
                <Inline text={item.text} />
              )}
            </li>
          ))}
        </List>
      );
    }
    case "property":
      return commit ? (
        <CommitField multiline rows={Math.max(2, lineCount(block.content))} style={MONO} value={block.content} onCommit={body} ariaLabel="properties" />
      ) : (
        <details className="org-properties">
          <summary className="text-xs text-theme-muted">Properties</summary>
          <pre className="bg-theme-secondary p-2" style={MONO}>
            {block.content}
          </pre>
        </details>
      );
  }
}

const DrawnBlock = memo(function DrawnBlock({ block, write }: { block: OrgBlock; write?: Writer }) {
  return (
    <BlockBoundary content={block.content}>
      <OrgBlockView block={block} write={write} />
    </BlockBoundary>
  );
});

export function OrgViewer({ content = "", fileName, previewOnly = false, onChange }: ViewerProps) {
  const blocks = useMemo(() => parseOrgBlocks(content), [content]);
  const starts = useMemo(() => lineStarts(content), [content]);
  // A long outline is drawn a stretch of blocks at a time: drawn at once, 8,000 headings with
  // their lists and tables (0.7 MB) held the window for 4 s.
  const drawn = useDrawnRows(blocks.length);
  // One writer for every render, acting on the text as it is now, so the blocks drawn before
  // need not be drawn again with each stretch.
  const write: Writer | undefined = useSteadyCallback(
    onChange
      ? (change: (text: string, starts: number[]) => string) => {
          const next = change(content, starts);
          if (next !== content) onChange(next);
        }
      : undefined,
  );
  return (
    <FormatFrame className="org-viewer" tag="ORG" catalogue="org" fileName={fileName} content={content} rawLanguage="plaintext" previewOnly={previewOnly}>
      <div className="flex flex-col" style={{ gap: "0.75rem" }}>
        {blocks.slice(0, drawn).map((block) => (
          <DrawnBlock key={`${block.startLine}:${block.type}`} block={block} write={write} />
        ))}
      </div>
    </FormatFrame>
  );
}

export default OrgViewer;
