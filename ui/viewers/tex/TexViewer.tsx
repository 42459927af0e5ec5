import { createElement, useMemo } from "react";
import type { ViewerProps } from "../../formats/viewerContract";
import { CommitField } from "../shared/ViewerChrome";
import { FormatFrame } from "../shared/FormatFrame";
import { TEX_HEADING_SIZES, blockSource, parseTexDocument, renderTexMath, renderTexParagraphs, writeTexEdit } from "./tex";
import type { TexBlock } from "./tex";
import "katex/dist/katex.min.css";
import "../shared/converted.css";
import "./tex.css";

const lineCount = (text: string) => text.split("\n").length;

function TexBlockView({ block, source, commit }: { block: TexBlock; source: string; commit?: (value: string) => void }) {
  switch (block.type) {
    case "heading": {
      const level = block.level ?? 2;
      return createElement(
        `h${Math.min(level, 4) + 1}`,
        {
          className: "tex-heading font-bold text-theme-primary",
          style: { fontSize: TEX_HEADING_SIZES[level] ?? TEX_HEADING_SIZES[2], marginTop: "1.5rem", marginBottom: "0.5rem" },
        },
        commit ? <CommitField className="w-full font-bold" value={block.content} onCommit={commit} ariaLabel="heading" /> : block.content,
      );
    }
    case "math-block": {
      // A formula over several lines gets a field that keeps its line breaks.
      const lines = lineCount(block.content);
      return (
        <div className="tex-math-block">
          <div
            className="tex-math overflow-x-auto rounded bg-theme-secondary"
            style={{ padding: "0.75rem 1rem" }}
            dangerouslySetInnerHTML={{ __html: renderTexMath(block.content, true) }}
          />
          {commit && (
            <CommitField
              className="tex-formula-field mt-1 w-full text-xs text-theme-muted"
              style={{ fontFamily: "var(--font-mono)", border: "1px dashed var(--theme-border-primary)" }}
              multiline={lines > 1}
              rows={lines > 1 ? lines : undefined}
              value={block.content}
              onCommit={commit}
              ariaLabel="formula"
              title="Edit LaTeX"
            />
          )}
        </div>
      );
    }
    case "command":
      return null;
    case "text": {
      if (commit) {
        const text = blockSource(source, block);
        return <CommitField multiline rows={Math.max(2, lineCount(text))} value={text} onCommit={commit} ariaLabel="paragraph" />;
      }
      return (
        <div className="tex-text converted-body">
          {renderTexParagraphs(block.content).map((html, index) => (
            <p key={index} className="text-theme-primary" style={{ marginBottom: "0.75rem", lineHeight: 1.625 }} dangerouslySetInnerHTML={{ __html: html }} />
          ))}
        </div>
      );
    }
  }
}

export function TexViewer({ content = "", fileName, previewOnly = false, onChange }: ViewerProps) {
  const blocks = useMemo(() => parseTexDocument(content), [content]);
  return (
    <FormatFrame className="tex-viewer" tag="LaTeX" catalogue="tex" fileName={fileName} content={content} rawLanguage="tex" previewOnly={previewOnly}>
      <div className="flex flex-col" style={{ gap: "1rem" }}>
        {blocks.map((block, index) => (
          // Keyed by place, so a field keeps its focus when an edit above it changes the offsets.
          <TexBlockView
            key={`${index}:${block.type}`}
            block={block}
            source={content}
            commit={
              onChange
                ? (value) => {
                    const next = writeTexEdit(content, block, value);
                    if (next !== content) onChange(next);
                  }
                : undefined
            }
          />
        ))}
      </div>
    </FormatFrame>
  );
}

export default TexViewer;
