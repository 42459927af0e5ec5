import { useMemo } from "react";
import type { CSSProperties } from "react";
import { usePrinting } from "../lib/printing";

// A long text is laid out as blocks the engine lays out only near the view: one preformatted
// block of 14 MB held the window for 10 s as its lines were broken at the column's edge.
export const BLOCK_TEXT_CHARS = 256 * 1024;
const BLOCK_CHARS = 32 * 1024;
// Characters a line is taken to hold before it wraps, for a block's first guess at its height.
const GUESS_LINE_CHARS = 100;
const BLOCK_STYLE: CSSProperties = { font: "inherit", color: "inherit", overflowWrap: "anywhere" };

/**
 * The text cut at line feeds into blocks of about `BLOCK_CHARS`; each block's line feed at its
 * end is left out, the break between blocks stands for it (so a copy has each once).
 */
export function textBlocks(text: string, size = BLOCK_CHARS): string[] {
  const blocks: string[] = [];
  let start = 0;
  while (start < text.length) {
    const cut = text.indexOf("\n", Math.min(text.length, start + size));
    if (cut === -1) {
      blocks.push(text.slice(start));
      break;
    }
    blocks.push(text.slice(start, cut));
    start = cut + 1;
    // A text that ends with a line feed ends with an empty line, as one block would show it.
    if (start === text.length) blocks.push("");
  }
  return blocks;
}

function guessedLines(block: string): number {
  let lines = 0;
  let start = 0;
  for (;;) {
    const end = block.indexOf("\n", start);
    const length = (end === -1 ? block.length : end) - start;
    lines += Math.max(1, Math.ceil(length / GUESS_LINE_CHARS));
    if (end === -1) return lines;
    start = end + 1;
  }
}

/** The plain-text view's preformatted text, wrapping at the column's edge. */
export function PlainText({ text, style }: { text: string; style: CSSProperties }) {
  const blocks = useMemo(() => (text.length > BLOCK_TEXT_CHARS ? textBlocks(text) : null), [text]);
  // A printout lays out every block: the engine leaves out of it those it skips.
  const printing = usePrinting();
  const lineFactor = typeof style.lineHeight === "number" ? style.lineHeight : 1.5;
  if (blocks === null) {
    return (
      <pre className="m-0 whitespace-pre-wrap break-words" style={style}>
        {text}
      </pre>
    );
  }
  return (
    <div className="plain-text-blocks" style={style}>
      {blocks.map((block, index) => (
        <pre
          key={index}
          className="m-0 whitespace-pre-wrap break-words"
          style={
            // The last block is always laid out: select-all ends at the last place laid out.
            printing || index === blocks.length - 1
              ? BLOCK_STYLE
              : { ...BLOCK_STYLE, contentVisibility: "auto", containIntrinsicSize: `auto ${guessedLines(block) * lineFactor}em` }
          }
        >
          {block}
        </pre>
      ))}
    </div>
  );
}
