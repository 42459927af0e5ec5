// Where a link inside a rendered document leads.

export type LinkTarget =
  | { kind: "web"; url: string }
  | { kind: "anchor"; id: string }
  | { kind: "file"; path: string; anchor: string | null }
  | { kind: "none" };

/** Resolves a file link against the folder of the document that holds it. */
export function resolveFileLink(
  href: string,
  currentFilePath: string | undefined,
): { path: string; anchor: string | null } | null {
  const hash = href.indexOf("#");
  const pathPart = hash >= 0 ? href.slice(0, hash) : href;
  const anchor = hash >= 0 ? href.slice(hash + 1) : null;
  if (pathPart === "" || !currentFilePath) return null;
  const lastSeparator = Math.max(currentFilePath.lastIndexOf("/"), currentFilePath.lastIndexOf("\\"));
  const folder = lastSeparator >= 0 ? currentFilePath.slice(0, lastSeparator) : "";
  const components = folder === "" ? [] : folder.split(/[/\\]/);
  for (const piece of pathPart.split(/[/\\]/)) {
    if (piece === "" || piece === ".") continue;
    // Never drop the leading empty component that keeps an absolute path absolute.
    if (piece === "..") {
      if (components.length > 1 || (components.length === 1 && components[0] !== "")) components.pop();
      continue;
    }
    components.push(piece);
  }
  const separator = currentFilePath.includes("/") ? "/" : "\\";
  return { path: components.join(separator), anchor };
}

// The renderer percent-encodes every address it hands over (a space, "ó"), so in-page and file
// links are decoded again to match heading ids and file names; malformed escapes stay as they are.
function decodeAddress(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

export function classifyLink(href: string, currentFilePath: string | undefined): LinkTarget {
  // Mail addresses go to the desktop's handler with web addresses; nothing else leaves the page.
  if (href.startsWith("http://") || href.startsWith("https://") || href.startsWith("mailto:")) return { kind: "web", url: href };
  if (href.startsWith("#")) return { kind: "anchor", id: decodeAddress(href.slice(1)) };
  const file = resolveFileLink(href, currentFilePath);
  if (!file) return { kind: "none" };
  return { kind: "file", path: decodeAddress(file.path), anchor: file.anchor === null ? null : decodeAddress(file.anchor) };
}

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
