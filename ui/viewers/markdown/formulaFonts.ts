import katex from "katex";

// The first formula and the first emphasis, code and link laid out in a document cost far more
// than the ones after them (50 to 100 ms for the first paragraph of a cold page, against 3 ms
// later): the engine sets each font up at each size on its first use. A small sample per font
// laid out in a hidden box of the document's own container, each in a task of its own, moves
// that cost out of the task that puts the document's first blocks on the page; the box goes
// after the last sample.
const SAMPLES: ReadonlyArray<() => string> = [
  () => `<p><strong>b</strong> <em>i</em> <code>c</code> <a href="#">l</a> <input type="checkbox" disabled></p>`,
  // The formulas' main font (digits, operators), then the math italic, then the large operators.
  () => katex.renderToString("1+2", { throwOnError: false }),
  () => katex.renderToString("x_i", { throwOnError: false }),
  () => katex.renderToString("\\sum", { throwOnError: false }),
  () => katex.renderToString("\\int_0^1 \\frac{1}{2}", { displayMode: true, throwOnError: false }),
];
// Fetched and decoded before the samples are laid out, so no sample waits on them.
const FONTS = ["1em KaTeX_Main", "italic 1em KaTeX_Math", "1em KaTeX_Size1", "1em KaTeX_Size2"];

const warmed = new WeakSet<Document>();

/**
 * Sets the fonts of a document's text and formulas up ahead in `container`, the element the
 * document is shown in, a font per task, once per page. A view about to show formulas calls it
 * while it has time to spare (waiting for its render); called again, it does nothing. The answer
 * stops it and takes its box away at once, for a view whose document is whole.
 */
export function warmFormulaFonts(container: HTMLElement): () => void {
  const page = container.ownerDocument;
  if (warmed.has(page)) return () => {};
  warmed.add(page);
  let stopped = false;
  const box = page.createElement("div");
  box.setAttribute("aria-hidden", "true");
  box.style.cssText = "position:absolute;top:0;left:-10000px;width:400px;visibility:hidden;pointer-events:none";
  let next = 0;
  const step = () => {
    if (stopped || !container.isConnected) return;
    if (next === SAMPLES.length) {
      setTimeout(() => box.remove(), 0);
      return;
    }
    const sample = page.createElement("div");
    sample.innerHTML = SAMPLES[next++]();
    if (!box.isConnected) container.append(box);
    box.append(sample);
    box.getBoundingClientRect();
    setTimeout(step, 0);
  };
  const fonts = page.fonts as FontFaceSet | undefined;
  if (fonts?.load) Promise.all(FONTS.map((font) => fonts.load(font))).then(step, step);
  else setTimeout(step, 0);
  return () => {
    stopped = true;
    box.remove();
  };
}
