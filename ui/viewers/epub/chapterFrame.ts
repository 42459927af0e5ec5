// A chapter is shown in a frame of an origin of its own (sandboxed without same-origin): the page,
// its storage and the command channel refuse it, so a script that got past the cleaning can do
// nothing outside its chapter. The page cannot reach into such a frame, so a small script of ours
// runs in it, under a nonce that no script of the book carries, and talks to the page by messages.

/** What a chapter's frame tells the page, tagged with the frame's token. */
export type ChapterMessage =
  | { zuntaChapter: string; height: number }
  | { zuntaChapter: string; link: string }
  | { zuntaChapter: string; key: "ArrowLeft" | "ArrowRight" }
  | { zuntaChapter: string; found: string; top: number };

export const CHAPTER_SANDBOX = "allow-scripts";

/** A fresh random token, for a frame's messages and its script's nonce. */
export function randomToken(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return [...bytes].map((b) => b.toString(16).padStart(2, "0")).join("");
}

/** Rules as the book's default style, before the book's own. */
export function styleSheet(rules: Record<string, Record<string, string>>): string {
  return Object.entries(rules)
    .map(([selector, declarations]) => `${selector} { ${Object.entries(declarations).map(([name, value]) => `${name}: ${value};`).join(" ")} }`)
    .join("\n");
}

// Pictures, style sheets and fonts of the book come inlined as data URLs; nothing is fetched.
function policy(nonce: string): string {
  return [
    "default-src 'none'",
    `script-src 'nonce-${nonce}'`,
    "style-src 'unsafe-inline' data:",
    "img-src data:",
    "font-src data:",
    "media-src data:",
    "form-action 'none'",
    "base-uri 'none'",
  ].join("; ");
}

// Runs in the chapter's frame. Links are never followed by the frame: the page is told instead.
// Keeps the page told of the chapter's height, so the page scrolls the chapter as one document.
function bridge(token: string): string {
  return `(() => {
  const token = ${JSON.stringify(token)};
  const send = (message) => parent.postMessage(Object.assign({ zuntaChapter: token }, message), "*");
  const linkOf = (target) => {
    let node = target;
    while (node && node.nodeType !== 1) node = node.parentNode;
    return node && node.closest ? node.closest("a, area") : null;
  };
  const onClick = (event) => {
    const link = linkOf(event.target);
    if (!link) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.type !== "click" || event.button !== 0) return;
    send({ link: link.getAttribute("href") ?? link.getAttributeNS("http://www.w3.org/1999/xlink", "href") ?? "" });
  };
  document.addEventListener("click", onClick, true);
  document.addEventListener("auxclick", onClick, true);
  document.addEventListener("keydown", (event) => {
    if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
    const target = event.target;
    if (target && target.closest && target.closest("input, textarea, select, [contenteditable]")) return;
    event.preventDefault();
    send({ key: event.key });
  });
  // A chapter sized by its frame's height (100vh and the like) would grow with every report:
  // after a bounded number of growths the frame keeps its height.
  let height = -1;
  let growths = 0;
  const measure = () => {
    const next = Math.ceil(document.documentElement.getBoundingClientRect().height);
    if (next === height || (next > height && ++growths > 200)) return;
    send({ height: (height = next) });
  };
  new ResizeObserver(measure).observe(document.documentElement);
  addEventListener("load", measure);
  addEventListener("message", (event) => {
    const data = event.data;
    if (event.source !== parent || !data || data.zuntaChapter !== token) return;
    if (typeof data.styles === "string") document.getElementById("zunta-book-style").textContent = data.styles;
    if (typeof data.find === "string") {
      const element = document.getElementById(data.find);
      if (element) send({ found: data.find, top: element.getBoundingClientRect().top + scrollY });
    }
  });
})();`;
}

const XHTML = "http://www.w3.org/1999/xhtml";

/** The chapter's markup as the reader wrote it out, read back as a document. */
function readChapter(markup: string): Document {
  const xml = new DOMParser().parseFromString(markup, "application/xhtml+xml");
  if (xml.getElementsByTagName("parsererror").length === 0 && xml.documentElement) return xml;
  return new DOMParser().parseFromString(markup, "text/html");
}

/**
 * The frame's source for a chapter: the chapter (already cleaned of the book's scripts) as an HTML
 * document, with its policy, the book's default style and our script first in its head.
 */
export function chapterSource(markup: string, styles: string, token: string): string {
  const chapter = readChapter(markup);
  const page = document.implementation.createHTMLDocument("");
  const imported = page.importNode(chapter.documentElement, true) as Element;
  // A chapter of another kind (a picture as the whole chapter) goes into a page's body.
  if (imported.namespaceURI === XHTML && imported.localName === "html") page.replaceChild(imported, page.documentElement);
  else page.body.appendChild(imported);
  const root = page.documentElement;
  let head = root.getElementsByTagNameNS(XHTML, "head")[0];
  if (!head) head = root.insertBefore(page.createElementNS(XHTML, "head"), root.firstChild);
  if (!root.getElementsByTagNameNS(XHTML, "body")[0]) root.appendChild(page.createElementNS(XHTML, "body"));
  // Our own policy only: one the book declares could only narrow it, but it is not the book's to set.
  for (const meta of [...root.getElementsByTagNameNS(XHTML, "meta")]) {
    if ((meta.getAttribute("http-equiv") ?? "").trim().toLowerCase() === "content-security-policy") meta.remove();
  }
  const nonce = randomToken();
  const first = head.firstChild;
  const meta = page.createElementNS(XHTML, "meta");
  meta.setAttribute("http-equiv", "Content-Security-Policy");
  meta.setAttribute("content", policy(nonce));
  head.insertBefore(meta, first);
  const style = page.createElementNS(XHTML, "style");
  style.id = "zunta-book-style";
  style.textContent = styles;
  head.insertBefore(style, first);
  const script = page.createElementNS(XHTML, "script");
  script.setAttribute("nonce", nonce);
  script.textContent = bridge(token);
  head.insertBefore(script, first);
  return `<!DOCTYPE html>${root.outerHTML}`;
}

/** A message from the chapter's frame, when it is one: sent by that frame's window, with its token. */
export function chapterMessage(event: MessageEvent, frame: HTMLIFrameElement | null, token: string): ChapterMessage | null {
  if (!frame || event.source !== frame.contentWindow) return null;
  const data = event.data as { zuntaChapter?: unknown } | null;
  if (!data || typeof data !== "object" || data.zuntaChapter !== token) return null;
  return data as ChapterMessage;
}
