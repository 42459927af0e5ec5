import { useMemo } from "react";
import type { ViewerProps } from "../../../document/viewerRegistry";
import { CommitField } from "../../ViewerChrome";
import { FormatFrame } from "../FormatFrame";
import { convertAsciiDocToHtml } from "./asciidoc";
import "./asciidoc.css";

export function AsciiDocViewer({ content = "", fileName, previewOnly = false, onChange }: ViewerProps) {
  const html = useMemo(() => convertAsciiDocToHtml(content), [content]);
  return (
    <FormatFrame className="asciidoc-viewer" tag="ADOC" catalogue="asciidoc" fileName={fileName} content={content} rawLanguage="plaintext" previewOnly={previewOnly}>
      <div className="flex flex-col" style={{ gap: "1rem" }}>
        {onChange && (
          <CommitField
            multiline
            className="adoc-source-field bg-theme-secondary text-sm"
            style={{ fontFamily: "var(--font-mono)", padding: "0.5rem", border: "1px solid var(--theme-border-primary)" }}
            rows={Math.max(6, content.split("\n").length)}
            placeholder="AsciiDoc source..."
            value={content}
            onCommit={onChange}
            ariaLabel="source"
          />
        )}
        <div className="adoc-body" dangerouslySetInnerHTML={{ __html: html }} />
      </div>
    </FormatFrame>
  );
}

export default AsciiDocViewer;
