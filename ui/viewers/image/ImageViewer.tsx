import { useRef, useState } from "react";
import type { CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { SVG_BACKGROUNDS } from "../svg/backgrounds";
import type { SvgBackground } from "../svg/backgrounds";
import { choiceLook } from "../shared/ViewerChrome";
import { FailureView, PictureIcon, ZoomControls } from "../shared/ViewerIcons";
import { BUTTON_ZOOM_STEP, IMAGE_ZOOM, stepZoom, useCtrlWheelZoom, zoomPercent } from "../shared/zoom";

// The same three backgrounds as drawings have.
const BACKGROUND_CHOICES: { id: SvgBackground; glyph: string; titleKey: string }[] = [
  { id: "checkerboard", glyph: "▦", titleKey: "viewers.svg.checkerboard" },
  { id: "light", glyph: "◻", titleKey: "viewers.svg.lightBg" },
  { id: "dark", glyph: "◼", titleKey: "viewers.svg.darkBg" },
];

export interface ImageViewerProps {
  src?: string;
  fileName: string;
}

/** How the image is drawn at a zoom factor: fitted into the area up to 100 %, natural size above. */
export function imageStyle(zoom: number): CSSProperties {
  return {
    transform: `scale(${zoom})`,
    transformOrigin: "center center",
    transition: "transform 0.15s ease",
    imageRendering: zoom > 2 ? "pixelated" : "auto",
    ...(zoom <= 1 ? { maxWidth: "100%", maxHeight: "100%", objectFit: "contain" } : { maxWidth: "none", maxHeight: "none" }),
  };
}

export function ImageViewer({ src, fileName }: ImageViewerProps) {
  const { t } = useTranslation();
  const [zoom, setZoom] = useState(1);
  const [background, setBackground] = useState<SvgBackground>("checkerboard");
  const [failed, setFailed] = useState(false);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  // Another picture in the same viewer: its own load decides failure and size; zoom and background stay.
  const [shownSrc, setShownSrc] = useState(src);
  if (shownSrc !== src) {
    setShownSrc(src);
    setFailed(false);
    setSize(null);
  }
  const area = useRef<HTMLDivElement>(null);
  useCtrlWheelZoom(area, (step) => setZoom((current) => stepZoom(current, step, IMAGE_ZOOM)));

  if (failed) return <FailureView icon={<PictureIcon style={{ opacity: 0.5 }} />} message="Failed to load image" fileName={fileName} />;

  return (
    <div className="flex h-full flex-col">
      <div className="flex items-center justify-between border-b border-theme-primary bg-theme-secondary px-4 py-2">
        <span className="text-theme-secondary" style={{ fontSize: "0.875rem" }} data-testid="image-size">
          {size ? `${size.width} x ${size.height}px` : ""}
        </span>
        <div className="flex items-center gap-1">
          {BACKGROUND_CHOICES.map((choice) => (
            <button
              key={choice.id}
              type="button"
              title={t(choice.titleKey)}
              {...choiceLook(background === choice.id, "rounded px-1.5 py-0.5")}
              onClick={() => setBackground(choice.id)}
            >
              {choice.glyph}
            </button>
          ))}
          <span className="px-1 text-theme-muted">|</span>
          <ZoomControls
            label={zoomPercent(zoom)}
            titles={{ zoomOut: "Zoom out", reset: "Reset zoom", zoomIn: "Zoom in" }}
            onZoomOut={() => setZoom((z) => stepZoom(z, -BUTTON_ZOOM_STEP, IMAGE_ZOOM))}
            onReset={() => setZoom(1)}
            onZoomIn={() => setZoom((z) => stepZoom(z, BUTTON_ZOOM_STEP, IMAGE_ZOOM))}
          />
        </div>
      </div>
      <div ref={area} className="flex min-h-0 flex-1 overflow-auto p-8" style={SVG_BACKGROUNDS[background].style}>
        <img
          src={src}
          alt={fileName}
          draggable={false}
          className="m-auto"
          style={imageStyle(zoom)}
          onLoad={(event) => setSize({ width: event.currentTarget.naturalWidth, height: event.currentTarget.naturalHeight })}
          onError={() => setFailed(true)}
        />
      </div>
    </div>
  );
}

export default ImageViewer;
