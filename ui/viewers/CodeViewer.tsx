import { useMemo } from "react";
import { usePaintedSince } from "../document/usePaintedSince";
import hljs from "highlight.js";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../stores/settingsStore";
import "./CodeViewer.css";

const LARGE_TEXT = 200_000;

export interface CodeViewerProps {
  content: string;
  language?: string;
  fileName: string;
  hideHeader?: boolean;
}

/** Highlighted markup for a text, or null for plain text; unknown languages fall back to detection. */
export function highlightCode(content: string, language: string | undefined): string | null {
  if (!language || language === "plaintext") return null;
  try {
    return hljs.highlight(content, { language, ignoreIllegals: true }).value;
  } catch {
    try {
      return hljs.highlightAuto(content).value;
    } catch {
      return null;
    }
  }
}

export function countLines(content: string): number {
  let lines = 1;
  for (let index = content.indexOf("\n"); index !== -1; index = content.indexOf("\n", index + 1)) lines += 1;
  return lines;
}

function lineNumbers(count: number): string {
  const numbers = new Array<string>(count);
  for (let line = 0; line < count; line += 1) numbers[line] = String(line + 1);
  return numbers.join("\n");
}

export function CodeViewer({ content, language, fileName, hideHeader = false }: CodeViewerProps) {
  const { fontSize, lineHeight, fontFamilyMono } = useSettingsStore(
    useShallow((state) => ({ fontSize: state.fontSize, lineHeight: state.lineHeight, fontFamilyMono: state.fontFamilyMono })),
  );
  // Remembered per text and language only: settings changes restyle without highlighting again.
  // A large file is coloured only after its plain text has painted, so it shows at once.
  const current = usePaintedSince(content, content.length > LARGE_TEXT);
  const markup = useMemo(() => (current ? highlightCode(content, language) : null), [current, content, language]);
  const lineCount = useMemo(() => countLines(content), [content]);
  const numbers = useMemo(() => lineNumbers(lineCount), [lineCount]);
  const gutterWidth = `${String(lineCount).length + 3}ch`;
  const mono = { fontFamily: fontFamilyMono };

  return (
    <div className="code-viewer bg-theme-primary" style={{ fontSize: `${fontSize}px`, lineHeight }}>
      {!hideHeader && (
        <div className="code-viewer-header">
          <span className="code-viewer-language" style={mono}>
            {language ? language.toUpperCase() : ""}
          </span>
          <span className="code-viewer-dash">-</span>
          <span className="code-viewer-name">{fileName}</span>
        </div>
      )}
      <div className="code-viewer-body">
        <pre className="code-viewer-gutter" style={{ ...mono, width: gutterWidth, minWidth: gutterWidth }} aria-hidden="true">
          {numbers}
        </pre>
        <pre className="code-viewer-text" style={mono}>
          {markup !== null && current ? (
            <code className={`hljs language-${language}`} dangerouslySetInnerHTML={{ __html: markup }} />
          ) : (
            <code>{content}</code>
          )}
        </pre>
      </div>
    </div>
  );
}

export default CodeViewer;
