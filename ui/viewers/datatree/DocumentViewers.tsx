import { useCallback, useMemo, useRef } from "react";
import type { ReactNode } from "react";
import { TreeViewer } from "./TreeViewer";
import { applyDocumentEdit, JSON_FORMAT, parseDocument, TOML_FORMAT, YAML_FORMAT } from "./formats";
import type { DocumentEdit, DocumentFormat } from "./formats";

export interface DocumentViewerProps {
  content?: string;
  fileName: string;
  previewOnly?: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
}

function DocumentTreeViewer({ format, content = "", fileName, previewOnly, onChange, onToolbarControls }: DocumentViewerProps & { format: DocumentFormat }) {
  const parsed = useMemo(() => parseDocument(format, content), [format, content]);
  const contentRef = useRef(content);
  contentRef.current = content;
  const write = useCallback(
    (edit: DocumentEdit) => {
      if (!onChange) return;
      const text = applyDocumentEdit(format, contentRef.current, edit);
      if (text !== null) onChange(text);
    },
    [format, onChange],
  );
  const onLeafChange = useCallback((path: string, value: unknown) => write({ kind: "value", path, value }), [write]);
  const onKeyChange = useCallback((path: string, name: string) => write({ kind: "name", path, name }), [write]);
  return (
    <TreeViewer
      data={parsed.data}
      rootType={parsed.rootType}
      parseError={parsed.parseError}
      fileName={fileName}
      format={format.tag}
      rawContent={content}
      language={format.language}
      previewOnly={previewOnly}
      onLeafChange={onChange ? onLeafChange : undefined}
      onKeyChange={onChange ? onKeyChange : undefined}
      onToolbarControls={onToolbarControls}
    />
  );
}

export function JsonViewer(props: DocumentViewerProps) {
  return <DocumentTreeViewer {...props} format={JSON_FORMAT} />;
}

export function YamlViewer(props: DocumentViewerProps) {
  return <DocumentTreeViewer {...props} format={YAML_FORMAT} />;
}

export function TomlViewer(props: DocumentViewerProps) {
  return <DocumentTreeViewer {...props} format={TOML_FORMAT} />;
}
