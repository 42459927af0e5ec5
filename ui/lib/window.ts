// The label of the window that shows this page. The shell injects it before
// any page script runs, so it can be read synchronously when the stores are
// created; it is fixed for the life of the page.

export const MAIN_WINDOW_LABEL = "main";

export interface ZuntaBridge {
  readonly label: string;
  dispatch(name: string, payload: unknown): void;
  onEvent?: ((name: string, payload: unknown) => void) | null;
  pending?: [string, unknown][];
}

declare global {
  interface Window {
    __ZUNTA__?: ZuntaBridge;
  }
}

export function getBridge(): ZuntaBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__ZUNTA__;
}

let cachedLabel: string | undefined;

/** This window's label; "main" when the page runs outside the shell. */
export function getWindowLabel(): string {
  if (cachedLabel === undefined) {
    const label = getBridge()?.label;
    cachedLabel = typeof label === "string" && label !== "" ? label : MAIN_WINDOW_LABEL;
  }
  return cachedLabel;
}

export function isMainWindow(): boolean {
  return getWindowLabel() === MAIN_WINDOW_LABEL;
}

/** `key` in the main window, `key-<label>` in any further window. */
export function getWindowStorageKey(key: string): string {
  return isMainWindow() ? key : `${key}-${getWindowLabel()}`;
}

/** Tests only: forget the cached label so the next read sees a new bridge. */
export function resetWindowLabelForTests(): void {
  cachedLabel = undefined;
}
