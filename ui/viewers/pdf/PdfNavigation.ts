import type { ZoomBounds } from "../shared/zoom";

export const PDF_ZOOM: ZoomBounds = { min: 0.25, max: 5 };

/** The page a request lands on, or null while the page count is unknown. */
export function clampPage(requested: number, pageCount: number | null): number | null {
  if (pageCount === null || pageCount < 1) return null;
  return Math.min(pageCount, Math.max(1, requested));
}

/** The number typed in the page field, read from its leading digits (3.7 is 3, 12abc is 12); null when there is none. */
export function readPageField(text: string): number | null {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? null : value;
}

/** Keys that move between pages, with the step each one takes. */
export const PAGE_KEYS: Record<string, number> = { ArrowLeft: -1, PageUp: -1, ArrowRight: 1, PageDown: 1 };
