import { useRef, type MouseEvent as ReactMouseEvent } from "react";
import { startDragging, toggleMaximizeWindow } from "../lib/shell";

const DOUBLE_PRESS_MS = 300;

/**
 * Mouse-down handler of a bar that moves the window: a primary press outside
 * the excluded area starts a move, a second one within 300 ms toggles maximize.
 */
export function useWindowDragPress(excluded: string) {
  const lastPress = useRef(0);
  return (event: ReactMouseEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    if (event.target instanceof Element && event.target.closest(excluded)) return;
    event.preventDefault();
    const now = Date.now();
    if (now - lastPress.current < DOUBLE_PRESS_MS) {
      lastPress.current = 0;
      void toggleMaximizeWindow();
    } else {
      lastPress.current = now;
      void startDragging();
    }
  };
}

export function CloseIcon() {
  return (
    <svg width="10" height="10" viewBox="0 0 10 10" fill="none" stroke="currentColor" strokeWidth="1.2" strokeLinecap="round">
      <path d="M1 1l8 8M9 1L1 9" />
    </svg>
  );
}
