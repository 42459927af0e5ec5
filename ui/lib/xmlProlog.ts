// Steps through the markup of an XML prolog: literals, comments, processing instructions and
// the internal subset of a document type declaration, each to its end (-1 when it does not close).

/** The end of the quoted literal opening at `at`, past its closing quote; -1 when it does not close. */
export function literalEnd(text: string, at: number): number {
  const close = text.indexOf(text[at], at + 1);
  return close === -1 ? -1 : close + 1;
}

/** The end of the internal subset opening at `at` ("["), past its "]"; -1 when it does not close. */
export function subsetEnd(text: string, at: number): number {
  let index = at + 1;
  while (index < text.length) {
    const char = text[index];
    if (char === "]") return index + 1;
    if (char === '"' || char === "'") index = literalEnd(text, index);
    else if (text.startsWith("<!--", index)) index = markEnd(text, index + 4, "-->");
    else if (text.startsWith("<?", index)) index = markEnd(text, index + 2, "?>");
    else index += 1;
    if (index === -1) return -1;
  }
  return -1;
}

/** The end of a comment or processing instruction whose body starts at `from`, past `mark`. */
export function markEnd(text: string, from: number, mark: string): number {
  const at = text.indexOf(mark, from);
  return at === -1 ? -1 : at + mark.length;
}
