import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { MouseEvent as ReactMouseEvent } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { useActiveTheme, useDarkMode } from "../../../themes/useTheme";
import { openExternal } from "../../../lib/shell";
import { padViewBox, sanitizeSvg, showAtNaturalSize } from "./svg";
import "./mermaid.css";
import { clampZoom, cleanupRender, fitZoom, nextRenderId, renderMermaid, ZOOM_MAX, ZOOM_MIN, ZOOM_STEP } from "./mermaidRender";

export interface MermaidDiagramProps {
  code: string;
}

function isEditable(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT";
}

/** Links inside a drawing never navigate the page: web addresses go to the system browser. */
function interceptDiagramLink(event: ReactMouseEvent<HTMLElement>): boolean {
  const anchor = (event.target as Element | null)?.closest?.("a");
  if (!anchor) return false;
  event.preventDefault();
  event.stopPropagation();
  const href = anchor.getAttribute("href") ?? anchor.getAttribute("xlink:href") ?? "";
  if (/^https?:\/\//i.test(href)) void openExternal(href);
  return true;
}

const ICON_PROPS = { width: 16, height: 16, viewBox: "0 0 16 16", fill: "currentColor", "aria-hidden": true } as const;

function ExpandIcon() {
  return (
    <svg {...ICON_PROPS}>
      <path d="M1.75 10a.75.75 0 0 1 .75.75v2.5h2.5a.75.75 0 0 1 0 1.5h-3.25a.75.75 0 0 1-.75-.75v-3.25a.75.75 0 0 1 .75-.75Zm12.5 0a.75.75 0 0 1 .75.75v3.25a.75.75 0 0 1-.75.75H11a.75.75 0 0 1 0-1.5h2.5v-2.5a.75.75 0 0 1 .75-.75ZM2.5 2.75v2.5a.75.75 0 0 1-1.5 0V2a.75.75 0 0 1 .75-.75H5a.75.75 0 0 1 0 1.5Zm8.5-1.5h3.25A.75.75 0 0 1 15 2v3.25a.75.75 0 0 1-1.5 0v-2.5H11a.75.75 0 0 1 0-1.5Z" />
    </svg>
  );
}

function MinusIcon() {
  return (
    <svg {...ICON_PROPS}>
      <path d="M2 7.75A.75.75 0 0 1 2.75 7h10.5a.75.75 0 0 1 0 1.5H2.75A.75.75 0 0 1 2 7.75Z" />
    </svg>
  );
}

function PlusIcon() {
  return (
    <svg {...ICON_PROPS}>
      <path d="M7.75 2a.75.75 0 0 1 .75.75V7h4.25a.75.75 0 0 1 0 1.5H8.5v4.25a.75.75 0 0 1-1.5 0V8.5H2.75a.75.75 0 0 1 0-1.5H7V2.75A.75.75 0 0 1 7.75 2Z" />
    </svg>
  );
}

function CloseIcon() {
  return (
    <svg {...ICON_PROPS}>
      <path d="M3.72 3.72a.75.75 0 0 1 1.06 0L8 6.94l3.22-3.22a.749.749 0 0 1 1.275.326.749.749 0 0 1-.215.734L9.06 8l3.22 3.22a.749.749 0 0 1-.326 1.275.749.749 0 0 1-.734-.215L8 9.06l-3.22 3.22a.751.751 0 0 1-1.042-.018.751.751 0 0 1-.018-1.042L6.94 8 3.72 4.78a.75.75 0 0 1 0-1.06Z" />
    </svg>
  );
}

export function MermaidDiagram({ code }: MermaidDiagramProps) {
  const { t } = useTranslation();
  const theme = useActiveTheme();
  const dark = useDarkMode();
  const mermaidTheme = theme?.mermaidTheme || "default";

  const [svg, setSvg] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [expanded, setExpanded] = useState(false);
  const [zoom, setZoom] = useState(1);
  const [pan, setPan] = useState({ x: 0, y: 0 });
  const [dragging, setDragging] = useState(false);
  const [fit, setFit] = useState(1);
  const [container, setContainer] = useState<HTMLElement | null>(null);
  const dragOrigin = useRef({ x: 0, y: 0 });
  const savedScroll = useRef(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const drawingRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const id = nextRenderId();
    let superseded = false;
    setError(null);
    renderMermaid(code, mermaidTheme, id)
      .then((rendered) => {
        if (!superseded) setSvg(padViewBox(sanitizeSvg(rendered)));
      })
      .catch((failure: unknown) => {
        if (superseded) return;
        console.error("Mermaid render error:", failure);
        const message = failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";
        setError(message || t("mermaid.failedToRender"));
      });
    return () => {
      superseded = true;
      cleanupRender(id);
    };
  }, [code, mermaidTheme, t]);

  // The document container is looked up again whenever the drawing changes.
  useLayoutEffect(() => {
    setContainer(rootRef.current?.closest<HTMLElement>(".themed-content") ?? null);
  }, [svg, error]);

  const zoomIn = useCallback(() => setZoom((z) => clampZoom(z + ZOOM_STEP)), []);
  const zoomOut = useCallback(() => setZoom((z) => clampZoom(z - ZOOM_STEP)), []);
  const reset = useCallback(() => {
    setZoom(fit);
    setPan({ x: 0, y: 0 });
  }, [fit]);

  const open = () => {
    if (container) {
      savedScroll.current = container.scrollTop;
      container.scrollTop = 0;
      container.classList.add("no-scroll");
    }
    setExpanded(true);
    setZoom(1);
    setPan({ x: 0, y: 0 });
  };

  const close = useCallback(() => {
    if (container) {
      container.classList.remove("no-scroll");
      container.scrollTop = savedScroll.current;
    }
    setExpanded(false);
    setZoom(1);
    setPan({ x: 0, y: 0 });
  }, [container]);

  // The overlay's copy of the drawing keeps its own size; the zoom scales it.
  useLayoutEffect(() => {
    const drawing = expanded ? drawingRef.current?.querySelector("svg") : null;
    if (drawing) showAtNaturalSize(drawing);
  }, [expanded, svg]);

  // Fit once the overlay has been laid out.
  useEffect(() => {
    if (!expanded) return;
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => {
        const area = contentRef.current;
        const drawing = drawingRef.current?.querySelector("svg");
        if (!area || !drawing) return;
        const box = drawing.getBoundingClientRect();
        const next = fitZoom(area.clientWidth, area.clientHeight, box.width, box.height);
        setZoom(next);
        setFit(next);
      });
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [expanded]);

  useEffect(() => {
    if (!expanded) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        close();
        return;
      }
      if (isEditable(event.target)) return;
      if (event.key === "+" || event.key === "=") zoomIn();
      else if (event.key === "-") zoomOut();
      else if (event.key === "0") reset();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [expanded, close, zoomIn, zoomOut, reset]);

  // Wheel zoom must keep the page from scrolling, which needs a non-passive listener.
  useEffect(() => {
    const area = contentRef.current;
    if (!expanded || !area) return;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.deltaY > 0) setZoom((z) => clampZoom(z - ZOOM_STEP));
      else setZoom((z) => clampZoom(z + ZOOM_STEP));
    };
    area.addEventListener("wheel", onWheel, { passive: false });
    return () => area.removeEventListener("wheel", onWheel);
  }, [expanded, container]);

  // Leaving the page with the overlay open must not leave the document locked.
  useEffect(() => () => container?.classList.remove("no-scroll"), [container]);

  if (error !== null) {
    return (
      <div className="mermaid-error" ref={rootRef}>
        <div className="mermaid-error-title">{t("mermaid.failedToRender")}</div>
        <pre className="mermaid-error-message">{error}</pre>
        <details>
          <summary>{t("mermaid.viewSource")}</summary>
          <pre className="mermaid-error-source">{code}</pre>
        </details>
      </div>
    );
  }

  const percent = `${Math.round(zoom * 100)}%`;
  const onDrawingClick = (event: ReactMouseEvent<HTMLElement>) => {
    if (!interceptDiagramLink(event)) open();
  };

  const overlay =
    expanded && container
      ? createPortal(
          <div className="mermaid-expanded-overlay">
            <div className="mermaid-expanded-toolbar">
              <span className="mermaid-expanded-title">
                {t("mermaid.mermaidDiagram")} ({percent})
              </span>
              <span className="mermaid-expanded-hint">{t("mermaid.scrollToZoom")}</span>
              <div className="mermaid-expanded-actions">
                <button type="button" title={t("mermaid.zoomOut")} onClick={zoomOut} disabled={zoom <= ZOOM_MIN}>
                  <MinusIcon />
                </button>
                <button type="button" title={t("mermaid.resetZoom")} onClick={reset} className="mermaid-zoom-reset">
                  {percent}
                </button>
                <button type="button" title={t("mermaid.zoomIn")} onClick={zoomIn} disabled={zoom >= ZOOM_MAX}>
                  <PlusIcon />
                </button>
                <span className="mermaid-expanded-separator" />
                <button type="button" title={t("mermaid.closeEsc")} onClick={close}>
                  <CloseIcon />
                </button>
              </div>
            </div>
            <div
              ref={contentRef}
              className={`mermaid-expanded-content${dragging ? " is-dragging" : ""}`}
              onMouseDown={(event) => {
                event.preventDefault();
                setDragging(true);
                dragOrigin.current = { x: event.clientX - pan.x, y: event.clientY - pan.y };
              }}
              onMouseMove={(event) => {
                if (dragging) setPan({ x: event.clientX - dragOrigin.current.x, y: event.clientY - dragOrigin.current.y });
              }}
              onMouseUp={() => setDragging(false)}
              onMouseLeave={() => setDragging(false)}
              onClick={(event) => interceptDiagramLink(event)}
            >
              <div
                className="mermaid-expanded-layer"
                style={{
                  transform: `translate(${pan.x}px, ${pan.y}px) scale(${zoom})`,
                  transition: dragging ? "none" : "transform 0.15s ease-out",
                }}
              >
                <div ref={drawingRef} className="mermaid-inline" dangerouslySetInnerHTML={{ __html: svg }} />
              </div>
            </div>
          </div>,
          container,
        )
      : null;

  return (
    <>
      <div
        ref={rootRef}
        className={`mermaid-container${dark ? " is-dark" : ""}`}
        title={t("mermaid.clickToExpand")}
        onClick={onDrawingClick}
      >
        <div className="mermaid-inline" dangerouslySetInnerHTML={{ __html: svg }} />
        <div className="mermaid-veil" aria-hidden="true">
          <span className="mermaid-veil-label">
            <ExpandIcon />
            {t("mermaid.clickToExpand")}
          </span>
        </div>
      </div>
      {overlay}
    </>
  );
}

export default MermaidDiagram;
