import { useCallback, useRef } from "react";

/**
 * A function that stays the same from render to render and calls the latest `work`, so children
 * given it need not be drawn again when only the work's closure changed; undefined while `work` is.
 */
export function useSteadyCallback<A extends unknown[]>(work: ((...args: A) => void) | undefined): ((...args: A) => void) | undefined {
  const latest = useRef(work);
  latest.current = work;
  const steady = useCallback((...args: A) => latest.current?.(...args), []);
  return work === undefined ? undefined : steady;
}
