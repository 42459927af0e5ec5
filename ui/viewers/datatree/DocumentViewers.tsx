import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import i18n from "../../i18n";
import { TreeViewer } from "./TreeViewer";
import type { TreeEditDetail } from "./TreeViewer";
import { useSettledText } from "../../lib/settledText";
import { JSON_FORMAT, parseDocument, TOML_FORMAT, writeDocumentEdit, YAML_FORMAT } from "./formats";
import type { DocumentEdit, DocumentFormat, ParsedDocument } from "./formats";
import { startYamlTreeWorker } from "./yamlTreeWorker";
import type { YamlTreeReply } from "./yamlTreeWorker";

export interface DocumentViewerProps {
  content?: string;
  fileName: string;
  previewOnly?: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
}

// A YAML text longer than this is read in a worker: the reader takes about a second a megabyte.
export const WORKER_YAML_CHARS = 256 * 1024;

let startWorker: (() => Worker) | null = typeof Worker !== "undefined" ? startYamlTreeWorker : null;

/** Where long YAML texts are read; null reads them on the page (a page without workers). */
export function setYamlTreeWorker(start: (() => Worker) | null): void {
  startWorker = start;
}

interface Read {
  text: string;
  parsed: ParsedDocument;
  /** The file it was read for: another file's tree is not shown while this one is read. */
  file: string;
}

let nextRead = 1;

/**
 * The document read from `text`: on the page at once, or, for a long YAML text, in a worker, the
 * last one read standing until the new one comes (null before the first). A worker that fails is
 * given up and the text read on the page.
 */
function useReadDocument(format: DocumentFormat, text: string, file: string): Read | null {
  const inWorker = format === YAML_FORMAT && text.length > WORKER_YAML_CHARS && startWorker !== null;
  const here = useMemo(() => (inWorker ? null : { text, parsed: parseDocument(format, text), file }), [inWorker, format, text, file]);
  const [read, setRead] = useState<Read | null>(null);
  const worker = useRef<{ worker: Worker; busy: boolean } | null>(null);
  useEffect(
    () => () => {
      worker.current?.worker.terminate();
      worker.current = null;
    },
    [],
  );
  useEffect(() => {
    if (!inWorker || startWorker === null) return;
    let live = true;
    const onPage = () => {
      worker.current?.worker.terminate();
      worker.current = null;
      if (live) setRead({ text, parsed: parseDocument(format, text), file });
    };
    // A read of an older text still going is not waited for.
    if (worker.current?.busy) {
      worker.current.worker.terminate();
      worker.current = null;
    }
    if (worker.current === null) {
      try {
        worker.current = { worker: startWorker(), busy: false };
      } catch {
        onPage();
        return;
      }
    }
    const current = worker.current;
    const id = nextRead++;
    current.worker.onmessage = (event: MessageEvent<YamlTreeReply>) => {
      if (event.data.id !== id) return;
      current.busy = false;
      if (live) setRead({ text, parsed: event.data.parsed, file });
    };
    current.worker.onerror = (event) => {
      event.preventDefault();
      onPage();
    };
    current.busy = true;
    current.worker.postMessage({ id, text, language: i18n.language ?? "" });
    return () => {
      live = false;
    };
  }, [inWorker, format, text, file]);
  return here ?? (read?.file === file ? read : null);
}

function DocumentTreeViewer({ format, content = "", fileName, previewOnly, onChange, onToolbarControls }: DocumentViewerProps & { format: DocumentFormat }) {
  // Beside the editor a long text's tree follows its typing once it pauses, and its own edits at
  // once; an edit made in the tree is written into the current text, found there by its members.
  const written = useRef<string | null>(null);
  const shown = useSettledText(content, previewOnly === true && onChange !== undefined && content !== written.current);
  const read = useReadDocument(format, shown, fileName);
  const { t } = useTranslation();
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
  if (read === null) {
    return (
      <div className="tree-reading flex h-full w-full items-center justify-center text-sm text-theme-muted" aria-busy="true">
        {t("common.loading")}
      </div>
    );
  }
  const { parsed } = read;
  return (
    <TreeViewer
      data={parsed.data}
      rootType={parsed.rootType}
      parseError={parsed.parseError}
      parseErrorAt={parsed.errorAt}
      fileName={fileName}
      format={format.tag}
      rawContent={read.text}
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
