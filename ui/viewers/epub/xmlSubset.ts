// A book's XML files lose their internal DTD subset before anything parses them: entity
// declarations there can expand a kilobyte into gigabytes and hold the window for minutes.
// The document type's name and public identifier stay, so the named XHTML entities still read.

import { literalEnd, markEnd, subsetEnd } from "../../lib/xmlProlog";

/** Where the document type declaration starts in the prolog, or -1 without one. */
function doctypeStart(text: string): number {
  let at = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  while (at !== -1 && at < text.length) {
    if (/\s/.test(text[at])) at++;
    else if (text.startsWith("<?", at)) at = markEnd(text, at + 2, "?>");
    else if (text.startsWith("<!--", at)) at = markEnd(text, at + 4, "-->");
    else return text.slice(at, at + 9).toUpperCase() === "<!DOCTYPE" ? at : -1;
  }
  return -1;
}

/**
 * The text without the `[ … ]` part of its document type declaration. A subset that never ends
 * takes the rest of the text with it, leaving a document that fails to parse, quickly.
 */
export function withoutInternalSubset(text: string): string {
  const start = doctypeStart(text);
  if (start < 0) return text;
  let at = start + 9;
  while (at !== -1 && at < text.length && text[at] !== "[") {
    if (text[at] === ">") return text;
    at = text[at] === '"' || text[at] === "'" ? literalEnd(text, at) : at + 1;
  }
  if (at === -1 || at >= text.length) return text;
  const end = subsetEnd(text, at);
  return end === -1 ? text.slice(0, at) : text.slice(0, at) + text.slice(end);
}
