// Who owns the editor's text. The editor's model never holds a leading UTF-8
// byte-order mark (the editor strips it on the way in), so the mark read with
// the file is kept here and put back on every text handed out. And a text
// handed in is taken only when the editor is not the one being typed in: while
// it is, the texts coming back from the page are copies of its own, possibly
// older than what it holds, and replacing the model with one of them loses or
// repeats what was typed.

const MARK = "\uFEFF";

/** A leading byte-order mark and the text after it. */
export function splitMark(text: string): { mark: string; body: string } {
  return text.startsWith(MARK) ? { mark: MARK, body: text.slice(1) } : { mark: "", body: text };
}

/** "\r\n" when most line ends of the text are CRLF, "\n" when most are LF, null when it has none. */
export function lineEndOf(text: string): "\r\n" | "\n" | null {
  let crlf = 0;
  let lf = 0;
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) {
    if (i > 0 && text.charCodeAt(i - 1) === 13) crlf += 1;
    else lf += 1;
  }
  if (crlf === 0 && lf === 0) return null;
  return crlf > lf ? "\r\n" : "\n";
}

export interface TextSync {
  /** The model's text for the first text handed in. */
  readonly initialBody: string;
  /** The whole text for a model text the editor produced (the mark put back); the editor now holds edits of its own. */
  handOut(modelText: string): string;
  /**
   * A text handed in by the page: the model text to put into the editor, or
   * null when the editor keeps what it has (the text is its own, or it holds
   * edits and is being typed in).
   */
  takeIn(text: string, beingTypedIn: boolean): string | null;
}

export function createTextSync(initial: string): TextSync {
  const first = splitMark(initial);
  let mark = first.mark;
  // The text the editor and the page last agreed on, mark included.
  let agreed = initial;
  let ownEdits = false;
  return {
    initialBody: first.body,
    handOut(modelText) {
      agreed = mark + modelText;
      ownEdits = true;
      return agreed;
    },
    takeIn(text, beingTypedIn) {
      if (text === agreed) return null;
      if (ownEdits && beingTypedIn) return null;
      const parts = splitMark(text);
      mark = parts.mark;
      agreed = text;
      ownEdits = false;
      return parts.body;
    },
  };
}
