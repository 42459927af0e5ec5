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

const ACTIVE_ELEMENTS = ["script", "iframe", "frame", "frameset", "object", "embed", "applet", "portal"];

/**
 * Readies a chapter's document before it is shown: without its scripts, event attributes,
 * frames and timed redirects (its frame's policy refuses any the cleaning misses).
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
}
