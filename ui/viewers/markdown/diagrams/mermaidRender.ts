// One page-wide counter: every render of every diagram gets a fresh id.
let renderCounter = 0;

export function nextRenderId(): string {
  renderCounter += 1;
  return `mermaid-${renderCounter}`;
}

/** Removes what a render left in the page: its scratch container and the library's nodes. */
export function cleanupRender(id: string): void {
  for (const leftover of [`container-${id}`, id, `d${id}`, `i${id}`]) {
    document.getElementById(leftover)?.remove();
  }
}

export function createScratchContainer(id: string): HTMLDivElement {
  const scratch = document.createElement("div");
  scratch.id = `container-${id}`;
  Object.assign(scratch.style, {
    position: "fixed",
    top: "0",
    left: "0",
    width: "9999px",
    opacity: "0",
    pointerEvents: "none",
    zIndex: "-9999",
  });
  document.body.appendChild(scratch);
  return scratch;
}

export async function renderMermaid(code: string, theme: string, id: string): Promise<string> {
  const mermaid = (await import("mermaid")).default;
  const scratch = createScratchContainer(id);
  try {
    mermaid.initialize({ startOnLoad: false, securityLevel: "loose", theme: theme as never });
    const { svg } = await mermaid.render(id, code, scratch);
    return svg;
  } finally {
    cleanupRender(id);
  }
}

export const ZOOM_MIN = 0.25;
export const ZOOM_MAX = 5;
export const ZOOM_STEP = 0.25;

export function clampZoom(zoom: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));
}

/** The zoom that fits a drawing into the overlay's content area; it never enlarges. */
export function fitZoom(areaWidth: number, areaHeight: number, drawingWidth: number, drawingHeight: number): number {
  if (drawingWidth <= 0 || drawingHeight <= 0) return 1;
  return clampZoom(Math.min((areaWidth - 32) / drawingWidth, (areaHeight - 32) / drawingHeight, 1));
}
