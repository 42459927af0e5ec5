import { useEffect, useRef, useState } from "react";

// A long text edited beside its view is shown once its typing has paused this long: reading it
// again and drawing it at every key left the keys waiting (a 1 MB YAML file took a second a key).
export const SETTLE_MS = 300;
export const SETTLE_CHARS = 64 * 1024;

/**
 * The text a view shows: `text` at once when it is short or not being edited, otherwise the text
 * as it stood when it last stopped changing for `SETTLE_MS`. Whatever the view writes back must
 * be made on the current text, not on this one.
 */
export function useSettledText(text: string, editing: boolean): string {
  const shown = useRef(text);
  const [, setSettles] = useState(0);
  const immediate = !editing || text.length <= SETTLE_CHARS;
  if (immediate) shown.current = text;
  useEffect(() => {
    if (immediate || shown.current === text) return;
    const timer = setTimeout(() => {
      shown.current = text;
      setSettles((settles) => settles + 1);
    }, SETTLE_MS);
    return () => clearTimeout(timer);
  }, [text, immediate]);
  return shown.current;
}
