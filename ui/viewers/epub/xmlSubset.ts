// A book's XML files lose their internal DTD subset before anything parses them: entity
// declarations there can expand a kilobyte into gigabytes and hold the window for minutes.
// The document type's name and public identifier stay, so the named XHTML entities still read.

function skipQuoted(text: string, at: number): number {
  const end = text.indexOf(text[at], at + 1);
  return end < 0 ? text.length : end + 1;
}

function skipPast(text: string, at: number, closing: string): number {
  const end = text.indexOf(closing, at);
  return end < 0 ? text.length : end + closing.length;
}

/** Where the document type declaration starts in the prolog, or -1 without one. */
function doctypeStart(text: string): number {
  let at = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  while (at < text.length) {
    if (/\s/.test(text[at])) at++;
    else if (text.startsWith("<?", at)) at = skipPast(text, at + 2, "?>");
    else if (text.startsWith("<!--", at)) at = skipPast(text, at + 4, "-->");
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
  while (at < text.length && text[at] !== "[") {
    if (text[at] === ">") return text;
    at = text[at] === '"' || text[at] === "'" ? skipQuoted(text, at) : at + 1;
  }
  if (at >= text.length) return text;
  const open = at++;
  while (at < text.length) {
    const c = text[at];
    if (c === "]") return text.slice(0, open) + text.slice(at + 1);
    if (c === '"' || c === "'") at = skipQuoted(text, at);
    else if (text.startsWith("<!--", at)) at = skipPast(text, at + 4, "-->");
    else if (text.startsWith("<?", at)) at = skipPast(text, at + 2, "?>");
    else at++;
  }
  return text.slice(0, open);
}
