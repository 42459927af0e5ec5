import { useEffect } from "react";
import type { RefObject } from "react";

export interface ZoomBounds {
  min: number;
  max: number;
}

export const IMAGE_ZOOM: ZoomBounds = { min: 0.1, max: 5 };
export const BUTTON_ZOOM_STEP = 0.25;
export const WHEEL_ZOOM_STEP = 0.1;

/** Adds a step to the current factor and keeps it within bounds; steps are plain additions. */
export function stepZoom(zoom: number, step: number, bounds: ZoomBounds): number {
  return Math.min(bounds.max, Math.max(bounds.min, zoom + step));
}

/** Wheel towards the user (positive delta) zooms out, any other movement zooms in. */
export function wheelZoomStep(deltaY: number): number {
  return deltaY > 0 ? -WHEEL_ZOOM_STEP : WHEEL_ZOOM_STEP;
}

export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}

/**
 * Ctrl or Meta with the wheel over the element zooms instead of scrolling. The listener is not
 * passive so it can cancel the page's own scroll and zoom; the plain wheel scrolls as usual.
 */
export function useCtrlWheelZoom(ref: RefObject<HTMLElement | null>, onStep: (step: number) => void): void {
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      onStep(wheelZoomStep(event.deltaY));
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  });
}
