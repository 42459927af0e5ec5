// Links inside an EPUB book stay inside the book: a chapter's link shows its target in the
// reader, a web or mail address goes to the desktop's handler, and nothing navigates the
// chapter's frame (a navigation would load the program's fallback page in place of the book).

export type EpubLinkTarget = { kind: "web"; url: string } | { kind: "book"; href: string } | { kind: "none" };

const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

export function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * Where a link of a chapter leads: `sectionHref` is the chapter's own path in the book (as the
 * spine names it), against which a relative link is resolved.
 */
export function epubLinkTarget(href: string, sectionHref: string): EpubLinkTarget {
  const address = href.trim();
  if (address === "") return { kind: "none" };
  // As the desktop handler takes them: the scheme in lower case.
  if (/^(https?:\/\/|mailto:)/.test(address)) return { kind: "web", url: address };
  if (SCHEME.test(address)) return { kind: "none" };
  let resolved: URL;
  try {
    // A scheme of its own resolves the path like a web address without reaching anything.
    resolved = new URL(address, `book:/${sectionHref.replace(/^\/+/, "")}`);
  } catch {
    return { kind: "none" };
  }
  const path = decoded(resolved.pathname.replace(/^\/+/, ""));
  if (path === "") return { kind: "none" };
  return { kind: "book", href: path + resolved.hash };
}

const CONTAINED = "script-src 'none'; object-src 'none'; frame-src 'none'; form-action 'none'";
const ACTIVE_ELEMENTS = ["script", "iframe", "frame", "frameset", "object", "embed", "applet", "portal"];

/**
 * Readies a chapter's document before the reader lays it out: a policy that lets none of the
 * book's own code run, without its scripts, event attributes, frames and timed redirects.
 */
export function containChapter(doc: Document): void {
  const root = doc.documentElement;
  if (!root) return;
  for (const name of ACTIVE_ELEMENTS) for (const element of [...doc.getElementsByTagNameNS("*", name)]) element.remove();
  for (const meta of [...doc.getElementsByTagNameNS("*", "meta")]) {
    if ((meta.getAttribute("http-equiv") ?? "").trim().toLowerCase() === "refresh") meta.remove();
  }
  for (const element of [...doc.getElementsByTagName("*")]) {
    for (const attribute of [...element.attributes]) {
      // As address parsers read it: blanks and control characters do not count.
      const value = [...attribute.value].filter((c) => c > " ").join("").toLowerCase();
      if (attribute.localName.toLowerCase().startsWith("on") || value.startsWith("javascript:") || value.startsWith("vbscript:")) {
        element.removeAttributeNode(attribute);
      }
    }
  }
  const head = doc.getElementsByTagNameNS("*", "head")[0] ?? root;
  const policy = doc.createElementNS(root.namespaceURI, "meta");
  policy.setAttribute("http-equiv", "Content-Security-Policy");
  policy.setAttribute("content", CONTAINED);
  head.insertBefore(policy, head.firstChild);
}

/** The link a click landed in, across the frame boundary (its elements are not this page's). */
export function linkOf(target: EventTarget | null): Element | null {
  let node = target as Node | null;
  while (node && node.nodeType !== 1) node = node.parentNode;
  const element = node as Element | null;
  return element?.closest("a, area") ?? null;
}

/** A link's address, also for links of SVG pictures inside a chapter. */
export function linkAddress(link: Element): string | null {
  return link.getAttribute("href") ?? link.getAttributeNS("http://www.w3.org/1999/xlink", "href");
}
