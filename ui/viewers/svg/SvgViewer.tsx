import { useMemo, useState } from "react";
import type { CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { megabytesText } from "../../lib/dataUrl";
import { CodeViewer } from "../code/CodeViewer";
import { choiceLook, Divider, FramedViewBody, ViewerBar, ViewSwitch } from "../shared/ViewerChrome";
import type { FramedView } from "../shared/ViewerChrome";
import { SVG_BACKGROUNDS } from "./backgrounds";
import type { SvgBackground } from "./backgrounds";
import { buildSvgFrameDocument, getSvgDimensions, zoomIn, zoomLabel, zoomOut } from "./svgDocument";

// Past this many characters a drawing is not drawn: the engine lays out every shape of an inline
// drawing in one task (seconds for a map of a few hundred thousand shapes), and as a picture it
// decodes it in one task as well, so either way the window would stop answering.
export const DRAW_LIMIT_CHARS = 4 * 1024 * 1024;

const LARGE_FRAME: CSSProperties = { width: "100vw", maxWidth: "800px", height: "100vh", maxHeight: "600px" };
const SMALL_FRAME: CSSProperties = { width: "50vw", maxWidth: "600px", height: "80vh", maxHeight: "500px" };

/** The drawing in a frame that grants nothing: no scripts, no access to the interface page. */
function DrawingArea({ document, fileName, background, zoom, frameSize }: {
  document: string;
  fileName: string;
  background: SvgBackground;
  zoom: number;
  frameSize: CSSProperties;
}) {
  return (
    <div className="svg-area flex h-full w-full items-center justify-center overflow-auto" style={SVG_BACKGROUNDS[background].style}>
      <div style={{ transform: `scale(${zoom})`, transformOrigin: "center" }}>
        <iframe className="svg-frame block border-0" title={fileName} sandbox="" srcDoc={document} style={frameSize} />
      </div>
    </div>
  );
}

function TooLargeToDraw({ characters }: { characters: number }) {
  const { t, i18n } = useTranslation();
  return (
    <div role="status" className="svg-too-large flex h-full w-full items-center justify-center p-8 text-center text-sm text-theme-muted">
      {t("viewers.picture.drawingTooLarge", { size: megabytesText(characters, i18n.language) })}
    </div>
  );
}

const BACKGROUND_BUTTONS: ReadonlyArray<{ value: SvgBackground; glyph: string; titleKey: string }> = [
  { value: "checkerboard", glyph: "▦", titleKey: "viewers.svg.checkerboard" },
  { value: "light", glyph: "◻", titleKey: "viewers.svg.lightBg" },
  { value: "dark", glyph: "◼", titleKey: "viewers.svg.darkBg" },
];

function SmallButton({ onClick, children, title }: { onClick: () => void; children: string; title?: string }) {
  return (
    <button type="button" title={title} className="rounded px-1.5 text-sm text-theme-muted hover:bg-theme-hover hover:text-theme-primary" onClick={onClick}>
      {children}
    </button>
  );
}

export function SvgViewer({ content = "", fileName, previewOnly = false }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<FramedView>("preview");
  const [background, setBackground] = useState<SvgBackground>("checkerboard");
  const [zoom, setZoom] = useState(1);
  const tooLarge = content.length > DRAW_LIMIT_CHARS;
  const document = useMemo(() => (tooLarge ? "" : buildSvgFrameDocument(content)), [content, tooLarge]);
  const size = useMemo(() => getSvgDimensions(content), [content]);
  const drawing = (background: SvgBackground, frameSize: CSSProperties) =>
    tooLarge ? (
      <TooLargeToDraw characters={content.length} />
    ) : (
      <DrawingArea document={document} fileName={fileName} background={background} zoom={zoom} frameSize={frameSize} />
    );

  if (previewOnly) return <div className="svg-viewer h-full">{drawing("checkerboard", LARGE_FRAME)}</div>;

  const code = <CodeViewer content={content} language="xml" fileName={fileName} hideHeader />;
  return (
    <div className="svg-viewer flex h-full flex-col bg-theme-primary">
      <ViewerBar
        tag="SVG"
        fileName={fileName}
        afterName={size !== null ? <span className="svg-size ml-1 shrink-0 text-xs text-theme-muted">({size})</span> : undefined}
      >
        {view !== "code" && (
          <>
            {BACKGROUND_BUTTONS.map((button) => (
              <button
                key={button.value}
                type="button"
                title={t(button.titleKey)}
                {...choiceLook(button.value === background, "rounded px-1.5 text-sm")}
                onClick={() => setBackground(button.value)}
              >
                {button.glyph}
              </button>
            ))}
            <span className="flex items-center gap-1">
              <SmallButton onClick={() => setZoom(zoomOut)}>−</SmallButton>
              <span className="svg-zoom text-center text-xs text-theme-muted" style={{ width: "2.5rem" }}>
                {zoomLabel(zoom)}
              </span>
              <SmallButton onClick={() => setZoom(zoomIn)}>+</SmallButton>
              <SmallButton onClick={() => setZoom(1)}>1:1</SmallButton>
            </span>
            <span className="mx-1">
              <Divider />
            </span>
          </>
        )}
        <ViewSwitch
          options={[
            { value: "preview", label: t("viewers.svg.preview") },
            { value: "split", label: t("viewers.svg.splitView") },
            { value: "code", label: t("viewers.svg.code") },
          ]}
          value={view}
          onChange={setView}
        />
      </ViewerBar>
      <FramedViewBody
        view={view}
        code={code}
        preview={drawing(background, LARGE_FRAME)}
        splitPreview={drawing(background, SMALL_FRAME)}
      />
    </div>
  );
}

export default SvgViewer;
