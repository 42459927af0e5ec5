/** The drawing's size as written in its viewBox, or in its first width and height attributes. */
export function getSvgDimensions(svg: string): string | null {
  const viewBox = /viewBox=["']([^"']*)/.exec(svg);
  if (viewBox) {
    const parts = viewBox[1].split(/[\s,]+/);
    if (parts.length === 4) return `${parts[2]} x ${parts[3]}`;
  }
  const width = /\bwidth=["'](\d+)/.exec(svg);
  const height = /\bheight=["'](\d+)/.exec(svg);
  return width && height ? `${width[1]} x ${height[1]}` : null;
}

const FRAME_HEAD =
  "<!DOCTYPE html><html><head><style>" +
  "body{margin:0;display:flex;align-items:center;justify-content:center;min-height:100vh;overflow:auto}svg{max-width:100%;height:auto}" +
  "</style></head><body>";

/** An HTML page holding the drawing inline, centred and never wider than its frame. */
export function buildSvgFrameDocument(svg: string): string {
  return `${FRAME_HEAD}${svg}</body></html>`;
}

export const MIN_ZOOM = 0.1;
export const MAX_ZOOM = 5;
const ZOOM_STEP = 0.25;

export function zoomOut(zoom: number): number {
  return Math.max(zoom - ZOOM_STEP, MIN_ZOOM);
}

export function zoomIn(zoom: number): number {
  return Math.min(zoom + ZOOM_STEP, MAX_ZOOM);
}

export function zoomLabel(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}
