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
/** How a target is named: by its id, or by the name of an anchor (`<a name>`), as older documents mark their sections. */
export type TargetKind = "id" | "name";
type IdFinder = (id: string, kind: TargetKind) => Element | null;
const idFinders = new Set<IdFinder>();

export function registerIdFinder(finder: IdFinder): () => void {
  idFinders.add(finder);
  return () => idFinders.delete(finder);
}

/** The element of the page (of `within`, when given) with this id, or the first anchor of this name. */
export function targetElement(name: string, kind: TargetKind, within?: Element): Element | null {
  const inside = (element: Element | null) => element !== null && (!within || within.contains(element));
  if (kind === "id") {
    const element = document.getElementById(name);
    return inside(element) ? element : null;
  }
  for (const element of document.getElementsByName(name)) if (element.localName === "a" && inside(element)) return element;
  return null;
}

function found(id: string, kind: TargetKind): Element | null {
  const element = targetElement(id, kind);
  if (element) return element;
  for (const finder of idFinders) {
    const made = finder(id, kind);
    if (made) return made;
  }
  return null;
}

/**
 * The element a fragment names, made first when a long document holds it only as markup: the one
 * with that id, or else the anchor of that name, as a browser finds a fragment's target.
 */
export function findId(id: string): Element | null {
  return found(id, "id") ?? found(id, "name");
}

/** Scrolls to the element with this id (or anchor name); false when there is none. */
export function scrollToId(id: string, options: ScrollIntoViewOptions = { behavior: "smooth" }): boolean {
  const element = findId(id);
  if (element) scrollToElement(element, options);
  return element !== null;
}
