import { useMemo } from "react";
import type { ViewerProps } from "../../formats/viewerContract";
import { CommitField } from "./ViewerChrome";
import { FormatFrame } from "./FormatFrame";
import { writeStretchEdit } from "./fieldEdit";
import "./converted.css";

/** A viewer whose document is converted to HTML as a whole; edit layouts get a whole-source field. */
export function ConvertedViewer({
  content = "",
  fileName,
  previewOnly = false,
  onChange,
  className,
  tag,
  catalogue,
  placeholder,
  convert,
}: ViewerProps & { className: string; tag: string; catalogue: string; placeholder: string; convert: (text: string) => string }) {
  const html = useMemo(() => convert(content), [convert, content]);
  // Only what was typed is written back: a visit changes nothing and CR LF line ends survive the field.
  const commit = (typed: string) => {
    const next = writeStretchEdit(content, 0, content.length, typed);
    if (next !== content) onChange?.(next);
  };
  return (
    <FormatFrame className={className} tag={tag} catalogue={catalogue} fileName={fileName} content={content} rawLanguage="plaintext" previewOnly={previewOnly}>
      <div className="flex flex-col" style={{ gap: "1rem" }}>
        {onChange && (
          <CommitField
            multiline
            className="bg-theme-secondary text-sm"
            style={{ fontFamily: "var(--font-mono)", padding: "0.5rem", border: "1px solid var(--theme-border-primary)" }}
            rows={Math.max(6, content.split("\n").length)}
            placeholder={placeholder}
            value={content}
            onCommit={commit}
            ariaLabel="source"
          />
        )}
        <div className="converted-body" dangerouslySetInnerHTML={{ __html: html }} />
      </div>
    </FormatFrame>
  );
}
