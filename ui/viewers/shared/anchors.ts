// Scrolling to an element of the shown document by its id, also where a long document has not made it yet.

// A long document's parts are laid out only as they come near the view, taking their real height
// then, so the target of a scroll can move while it runs: once the scroll has come to rest, the
// target is put in place again, until it stays.
const SETTLE_FRAMES = 600;
const CORRECTIONS = 8;

/** Scrolls smoothly to an element and keeps at it until the element is in its place. */
export function scrollToElement(element: Element, options: ScrollIntoViewOptions): void {
  element.scrollIntoView(options);
  if (typeof requestAnimationFrame !== "function") return;
  let previous = Number.NaN;
  let frames = 0;
  let corrections = 0;
  const check = () => {
    if (!element.isConnected || frames++ > SETTLE_FRAMES) return;
    const top = element.getBoundingClientRect().top;
    if (top !== previous) {
      previous = top;
      requestAnimationFrame(check);
      return;
    }
    element.scrollIntoView({ ...options, behavior: "instant" });
    if (element.getBoundingClientRect().top === top || ++corrections >= CORRECTIONS) return;
    previous = Number.NaN;
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

// A long document makes the nodes of its parts only near the view: the parts far from it hold
// their ids as markup, and make their nodes when one is asked for.
type IdFinder = (id: string) => Element | null;
const idFinders = new Set<IdFinder>();

export function registerIdFinder(finder: IdFinder): () => void {
  idFinders.add(finder);
  return () => idFinders.delete(finder);
}

/** The element with this id, made first when a long document holds it only as markup. */
export function findId(id: string): Element | null {
  const element = document.getElementById(id);
  if (element) return element;
  for (const finder of idFinders) {
    const found = finder(id);
    if (found) return found;
  }
  return null;
}

/** Scrolls to the element with this id; false when there is none. */
export function scrollToId(id: string, options: ScrollIntoViewOptions = { behavior: "smooth" }): boolean {
  const element = findId(id);
  if (element) scrollToElement(element, options);
  return element !== null;
}
