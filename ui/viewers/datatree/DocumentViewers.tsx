import { useCallback, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { TreeViewer } from "./TreeViewer";
import type { TreeEditDetail } from "./TreeViewer";
import { useSettledText } from "../../lib/settledText";
import { JSON_FORMAT, parseDocument, TOML_FORMAT, writeDocumentEdit, YAML_FORMAT } from "./formats";
import type { DocumentEdit, DocumentFormat } from "./formats";

export interface DocumentViewerProps {
  content?: string;
  fileName: string;
  previewOnly?: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
}

function DocumentTreeViewer({ format, content = "", fileName, previewOnly, onChange, onToolbarControls }: DocumentViewerProps & { format: DocumentFormat }) {
  // Beside the editor a long text's tree follows its typing once it pauses, and its own edits at
  // once; an edit made in the tree is written into the current text, found there by its members.
  const written = useRef<string | null>(null);
  const shown = useSettledText(content, previewOnly === true && onChange !== undefined && content !== written.current);
  const parsed = useMemo(() => parseDocument(format, shown), [format, shown]);
  const contentRef = useRef(content);
  contentRef.current = content;
  // The refusal of the last edit, for as long as the text it was about stays.
  const [notice, setNotice] = useState<{ message: string; text: string } | null>(null);
  const write = useCallback(
    (edit: DocumentEdit) => {
      if (!onChange) return;
      const current = contentRef.current;
      const result = writeDocumentEdit(format, current, edit);
      if ("error" in result) {
        setNotice({ message: result.error, text: current });
        return;
      }
      setNotice(null);
      if (result.text === current) return;
      written.current = result.text;
      onChange(result.text);
    },
    [format, onChange],
  );
  const onLeafChange = useCallback(
    (path: string, value: unknown, detail?: TreeEditDetail) => write({ kind: "value", path, value, segments: detail?.segments, typed: detail?.text }),
    [write],
  );
  const onKeyChange = useCallback((path: string, name: string, detail?: TreeEditDetail) => write({ kind: "name", path, name, segments: detail?.segments }), [write]);
  return (
    <TreeViewer
      data={parsed.data}
      rootType={parsed.rootType}
      parseError={parsed.parseError}
      parseErrorAt={parsed.errorAt}
      fileName={fileName}
      format={format.tag}
      rawContent={shown}
      language={format.language}
      previewOnly={previewOnly}
      onLeafChange={onChange ? onLeafChange : undefined}
      onKeyChange={onChange ? onKeyChange : undefined}
      onToolbarControls={onToolbarControls}
      notice={notice && notice.text === content ? notice.message : undefined}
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
