import { useEffect, useState } from "react";

const NOT_YET = Symbol("not painted");

/**
 * True once a frame has been painted since `key` last changed; always true while `wait` is off.
 * Lets a view show a cheap form first and do its heavy work only after that form is on screen.
 */
export function usePaintedSince(key: string, wait: boolean): boolean {
  const [painted, setPainted] = useState<string | typeof NOT_YET>(NOT_YET);
  useEffect(() => {
    if (!wait) return;
    let timer = 0;
    // A timeout queued from a frame callback runs after that frame has been painted.
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setPainted(key), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [key, wait]);
  return !wait || painted === key;
}
