// While the page prints, views that draw only the rows near the viewport draw all of them: a
// printout holds the whole document. The engine announces a print with `beforeprint` before it
// lays the page out for paper, and the state is switched there synchronously, so the rows are in
// the page when it is printed; `afterprint` returns the views to windowing.
import { useSyncExternalStore } from "react";
import { flushSync } from "react-dom";

let printing = false;
const listeners = new Set<() => void>();

function subscribe(listener: () => void): () => void {
  installPrintListeners();
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function isPrinting(): boolean {
  return printing;
}

/** Switches the state and draws the views at once, before the caller goes on. */
export function setPrinting(value: boolean): void {
  if (printing === value) return;
  printing = value;
  flushSync(() => {
    for (const listener of [...listeners]) listener();
  });
}

/** True while the page is being printed. */
export function usePrinting(): boolean {
  return useSyncExternalStore(subscribe, isPrinting, isPrinting);
}

/*
 * The lines, rows or entries each windowed view would draw for a printout, with the most this
 * engine prints of its kind in reasonable time. Measured by printing to PDF under a load of 40 to
 * 54 on 8 cores: 40,000 source lines took 40 s (1,026 pages), 10,000 tree rows 38 s (257
 * pages), and tables grow with the square of their rows (1,000 rows 7 s, 3,000 rows 44 s), as
 * the engine breaks a table into pages. Each limit is about half a minute of a quiet machine,
 * with the window blocked meanwhile; past it the print would stall for minutes.
 */
export const PRINT_LIMITS = { lines: 50_000, treeRows: 20_000, tableRows: 5_000 } as const;

const printRows = new Map<object, { rows: number; limit: number }>();

export function registerPrintRows(owner: object, rows: number, limit: number): () => void {
  const entry = { rows, limit };
  printRows.set(owner, entry);
  return () => {
    if (printRows.get(owner) === entry) printRows.delete(owner);
  };
}

export type PrintOutcome = { printed: true } | { printed: false; rows: number; limit: number };

/** Prints the page when its windowed views can be drawn whole, else says how much there is. */
export function printWhole(print: () => void = () => window.print()): PrintOutcome {
  for (const { rows, limit } of printRows.values()) if (rows > limit) return { printed: false, rows, limit };
  print();
  return { printed: true };
}

let installed = false;

/** Follows the engine's print events; once per page, when the first view asks. */
function installPrintListeners(): void {
  if (installed || typeof window === "undefined") return;
  installed = true;
  window.addEventListener("beforeprint", () => setPrinting(true));
  window.addEventListener("afterprint", () => setPrinting(false));
  // An engine that switches to print media without the events still gets every row drawn.
  const media = typeof window.matchMedia === "function" ? window.matchMedia("print") : null;
  media?.addEventListener?.("change", (event) => {
    if (event.matches) setPrinting(true);
  });
}
