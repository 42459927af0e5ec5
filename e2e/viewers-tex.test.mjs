// The LaTeX viewer in the real program: a .tex file from a stored folder shown
// with its headings and typeset formulas, the preamble and comments hidden, and
// a heading edited in the preview pane of the split layout reaching the editor.
import assert from "node:assert/strict";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { click, doubleClickRow, findBy, openStoredFolder, rowExists } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const ENTER = "\uE007";

const DOC = [
  "\\documentclass{article}",
  "\\usepackage{amsmath}",
  "\\title{Notes on {Sums}}",
  "\\begin{document}",
  "\\maketitle",
  "\\section{Introduction} % draft",
  "The sum $a^2+b^2$ is \\textbf{positive}.",
  "",
  "\\begin{align*}",
  "  x &= 1 \\\\",
  "  y &= 2",
  "\\end{align*}",
  "\\subsection*{Details}",
  "\\[ \\int_0^1 x\\,dx = \\frac{1}{2} \\]",
  "\\end{document}",
  "",
].join("\n");

const headings = (app) =>
  app.execute("return [...document.querySelectorAll('.tex-viewer .tex-heading')].map((el) => [el.tagName, el.innerText.trim()]);");
// The editor's text as it draws it (non-breaking spaces are its spaces).
const editorText = (app) =>
  app.execute(
    "return [...document.querySelectorAll('.monaco-editor .view-line')].sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top)).map((l) => l.textContent.replace(/\\u00a0/g, ' ')).join('\\n');",
  );

test("a LaTeX file shows its headings and typeset formulas, and a heading edited beside the editor reaches its text", async (t) => {
  await withApp(t, { files: { "paper/notes.tex": DOC } }, async (app) => {
    const file = app.files["paper/notes.tex"];
    await openStoredFolder(app, `${app.dirs.files}/paper`);
    await waitUntil(() => rowExists(app, file), { message: "the tree row of notes.tex" });
    await doubleClickRow(app, file);

    await waitUntil(async () => (await headings(app)).length === 3, { timeout: 30000, message: "the LaTeX viewer's headings" });
    assert.deepEqual(await headings(app), [
      ["H1", "Notes on {Sums}"],
      ["H3", "Introduction"],
      ["H4", "Details"],
    ]);
    const shown = await app.execute(
      `const body = document.querySelector('.tex-viewer .format-body');
       const display = [...body.querySelectorAll('.tex-math .katex-display')];
       const inline = body.querySelector('.tex-text .katex');
       return {
         tag: document.querySelector('.tex-viewer .viewer-tag').innerText,
         display: display.map((el) => el.querySelector('annotation').textContent),
         drawn: display.every((el) => el.querySelector('.katex-html').getBoundingClientRect().height > 10),
         font: getComputedStyle(body.querySelector('.katex-html .mord')).fontFamily,
         inline: inline ? inline.querySelector('annotation').textContent : null,
         bold: body.querySelector('.tex-text strong')?.innerText,
         text: body.innerText,
       };`,
    );
    assert.equal(shown.tag, "LATEX");
    assert.deepEqual(shown.display, ["\\begin{aligned}\n  x &= 1 \\\\\n  y &= 2\n\\end{aligned}", "\\int_0^1 x\\,dx = \\frac{1}{2}"]);
    assert.equal(shown.drawn, true, "the formulas are laid out");
    assert.match(shown.font, /KaTeX/);
    assert.equal(shown.inline, "a^2+b^2");
    assert.equal(shown.bold, "positive");
    for (const hidden of ["documentclass", "usepackage", "maketitle", "draft", "$"]) assert.equal(shown.text.includes(hidden), false, hidden);
    // KaTeX's fonts and styles came from the page's own assets.
    const foreign = await app.execute(
      "return performance.getEntriesByType('resource').map((e) => e.name).filter((n) => !n.startsWith(location.protocol) && !n.startsWith('ipc:'));",
    );
    assert.deepEqual(foreign, []);

    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await click(app, await findBy(app, "return document.querySelector('[data-view-mode=split]');"));
    await waitUntil(async () => (await editorText(app)).includes("\\section{Introduction}"), { timeout: 60000, message: "the editor with the file's text" });
    const field = await findBy(
      app,
      "return [...document.querySelectorAll('.tex-viewer input[aria-label=heading]')].find((el) => el.value === 'Introduction') ?? null;",
    );
    await click(app, field);
    await app.driver.sendKeys(field, `${CTRL}a${CTRL}Overview${ENTER}`);
    await waitUntil(async () => (await editorText(app)).includes("\\section{Overview} % draft"), { message: "the edited heading in the editor" });
    const text = await editorText(app);
    assert.equal(text.includes("\\section{Introduction}"), false);
    assert.match(text, /\\subsection\*\{Details\}/);
    assert.equal(await app.execute("return document.querySelector('[data-action=save]')?.disabled === false;"), true, "the tab carries the edit");
  });
});
