import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Document, Page, PasswordResponses, pdfjs } from "react-pdf";
import workerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";
import { ChevronLeftIcon, ChevronRightIcon, FailureView, FileIcon, ICON_BUTTON, Spinner, ZoomControls } from "../shared/ViewerIcons";
import { BUTTON_ZOOM_STEP, stepZoom, useCtrlWheelZoom, zoomPercent } from "../shared/zoom";
import { dataUrlBytes } from "../../lib/dataUrl";
import { PdfPasswordDialog } from "./PdfPasswordDialog";
import { clampPage, PAGE_KEYS, PDF_ZOOM, readPageField } from "./PdfNavigation";
import { isTextInputTarget } from "../shared/textInput";

// The worker is one of the page's own files; nothing is fetched from elsewhere.
pdfjs.GlobalWorkerOptions.workerSrc = new URL(workerUrl, import.meta.url).href;

export interface PdfViewerProps {
  src?: string;
  fileName: string;
}

/**
 * The renderer's parameters for one document. pdf.js hands the byte buffer over to its worker,
 * which empties it, so every load gets its own copy of the bytes decoded once per file.
 */
function documentSource(bytes: Uint8Array<ArrayBuffer>): { data: Uint8Array<ArrayBuffer> } {
  return {
    get data() {
      return bytes.slice();
    },
  };
}

interface PasswordRequest {
  answer: (password: string) => void;
  incorrect: boolean;
  /** Each request gets a fresh, empty field. */
  id: number;
}

export function PdfViewer({ src = "", fileName }: PdfViewerProps) {
  const { t } = useTranslation();
  const [pageCount, setPageCount] = useState<number | null>(null);
  const [page, setPage] = useState(1);
  const [pageField, setPageField] = useState("1");
  const [zoom, setZoom] = useState(1);
  const [failed, setFailed] = useState(false);
  const [loadedSrc, setLoadedSrc] = useState(src);
  const [passwordRequest, setPasswordRequest] = useState<PasswordRequest | null>(null);
  const requests = useRef(0);
  // A new file starts loading afresh; the zoom stays.
  if (loadedSrc !== src) {
    setLoadedSrc(src);
    setPasswordRequest(null);
    setPageCount(null);
    setPage(1);
    setPageField("1");
    setFailed(false);
  }

  const file = useMemo(() => {
    try {
      return documentSource(dataUrlBytes(src));
    } catch {
      return null;
    }
  }, [src]);

  const pageCountRef = useRef(pageCount);
  pageCountRef.current = pageCount;
  const goToPage = useCallback((requested: number) => {
    const target = clampPage(requested, pageCountRef.current);
    if (target === null) return;
    setPage(target);
    setPageField(String(target));
  }, []);
  const pageRef = useRef(page);
  pageRef.current = page;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const step = PAGE_KEYS[event.key];
      if (step === undefined || isTextInputTarget(event.target)) return;
      event.preventDefault();
      goToPage(pageRef.current + step);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [goToPage]);

  const area = useRef<HTMLDivElement>(null);
  useCtrlWheelZoom(area, (step) => setZoom((current) => stepZoom(current, step, PDF_ZOOM)));

  const onPassword = useCallback((callback: (password: string | null) => void, reason: number) => {
    requests.current += 1;
    setPasswordRequest({ answer: callback, incorrect: reason === PasswordResponses.INCORRECT_PASSWORD, id: requests.current });
  }, []);
  const answerPassword = (password: string | null) => {
    const request = passwordRequest;
    setPasswordRequest(null);
    // Cancelling ends the loading as a failure.
    if (password === null) setFailed(true);
    else request?.answer(password);
  };

  const commitPageField = () => {
    const typed = readPageField(pageField);
    if (typed === null) setPageField(String(page));
    else goToPage(typed);
  };

  if (failed || file === null) return <FailureView icon={<FileIcon style={{ opacity: 0.5 }} />} message={t("viewers.pdf.error")} fileName={fileName} />;

  return (
    <div className="relative flex h-full flex-col">
      {passwordRequest && (
        <PdfPasswordDialog
          key={passwordRequest.id}
          incorrect={passwordRequest.incorrect}
          onSubmit={answerPassword}
          onCancel={() => answerPassword(null)}
        />
      )}
      <div className="flex items-center justify-between gap-2 border-b border-theme-primary bg-theme-secondary px-4 py-2">
        <div className="flex min-w-0 items-center gap-2">
          <span className="font-mono text-xs uppercase text-theme-muted">PDF</span>
          <span className="text-xs text-theme-muted">-</span>
          <span className="truncate text-xs text-theme-secondary">{fileName}</span>
        </div>
        {pageCount !== null && (
          <div className="flex items-center gap-1" data-testid="pdf-navigation">
            <button type="button" title={t("viewers.pdf.previousPage")} className={ICON_BUTTON} disabled={page <= 1} onClick={() => goToPage(page - 1)}>
              <ChevronLeftIcon />
            </button>
            <input
              type="text"
              inputMode="numeric"
              aria-label={t("viewers.pdf.page")}
              className="form-input rounded px-1 text-center text-xs"
              style={{ width: "2.5rem" }}
              value={pageField}
              onChange={(event) => setPageField(event.target.value)}
              onBlur={commitPageField}
              onKeyDown={(event) => {
                if (event.key === "Enter") event.currentTarget.blur();
              }}
            />
            <span className="text-xs text-theme-muted">/ {pageCount}</span>
            <button type="button" title={t("viewers.pdf.nextPage")} className={ICON_BUTTON} disabled={page >= pageCount} onClick={() => goToPage(page + 1)}>
              <ChevronRightIcon />
            </button>
          </div>
        )}
        <ZoomControls
          label={zoomPercent(zoom)}
          titles={{ zoomOut: t("viewers.pdf.zoomOut"), reset: t("viewers.pdf.resetZoom"), zoomIn: t("viewers.pdf.zoomIn") }}
          onZoomOut={() => setZoom((z) => stepZoom(z, -BUTTON_ZOOM_STEP, PDF_ZOOM))}
          onReset={() => setZoom(1)}
          onZoomIn={() => setZoom((z) => stepZoom(z, BUTTON_ZOOM_STEP, PDF_ZOOM))}
        />
      </div>
      <div ref={area} className="flex min-h-0 flex-1 overflow-auto bg-theme-primary p-6">
        <Document
          className="mx-auto self-start"
          file={file}
          onLoadSuccess={(document) => {
            setPageCount(document.numPages);
            setPage(1);
            setPageField("1");
            setFailed(false);
          }}
          onLoadError={() => setFailed(true)}
          onSourceError={() => setFailed(true)}
          onPassword={onPassword}
          loading={
            <div className="flex items-center gap-3 py-16">
              <Spinner />
              <span className="text-sm text-theme-muted">{t("viewers.pdf.loading")}</span>
            </div>
          }
          error={null}
        >
          <Page className="shadow-2xl" pageNumber={page} scale={zoom} renderTextLayer={false} renderAnnotationLayer={false} />
        </Document>
      </div>
    </div>
  );
}

export default PdfViewer;
