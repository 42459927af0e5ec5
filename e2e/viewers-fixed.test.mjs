// Fixed views in the real program: a picture, a PDF, an EPUB book and a
// notebook opened from the tree are drawn by their viewers. The PDF worker and
// everything the book needs come from the program's own files.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { openStoredFolder } from "./lib/workspace.mjs";
import { pngFile } from "./lib/png.mjs";
import { inFrame } from "./lib/epub.mjs";

/** A red RGB picture of the given size. */
const png = (width, height) => pngFile(width, height, () => [255, 0, 0]);

/** A PDF of two pages, each with a filled blue square and no fonts. */
function pdf() {
  const page = (contents) => `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents ${contents} 0 R >>`;
  const stream = "0 0 1 rg 20 20 160 160 re f";
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
    page(5),
    page(5),
    `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
  ];
  let text = "%PDF-1.4\n";
  const offsets = [];
  objects.forEach((body, index) => {
    offsets.push(text.length);
    text += `${index + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) text += `${String(offset).padStart(10, "0")} 00000 n \n`;
  text += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(text, "latin1");
}

/** An EPUB 3 book of two chapters with a navigation document, zipped by python3. */
function epub() {
  const chapter = (title, words) =>
    `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>${title}</title></head><body><h1>${title}</h1><p>${words}</p><script>window.parent.document.title = "book script ran";</script></body></html>`;
  const entries = {
    mimetype: "application/epub+zip",
    "META-INF/container.xml":
      '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
    "OEBPS/content.opf":
      '<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">urn:test:book</dc:identifier><dc:title>Test Book Title</dc:title><dc:language>en</dc:language></metadata><manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/><item id="c1" href="ch1.xhtml" media-type="application/xhtml+xml" properties="scripted"/><item id="c2" href="ch2.xhtml" media-type="application/xhtml+xml"/></manifest><spine><itemref idref="c1"/><itemref idref="c2"/></spine></package>',
    "OEBPS/nav.xhtml":
      '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body><nav epub:type="toc"><ol><li><a href="ch1.xhtml">First Chapter</a></li><li><a href="ch2.xhtml">Second Chapter</a></li></ol></nav></body></html>',
    "OEBPS/ch1.xhtml": chapter("First Chapter", "opening words of the book"),
    "OEBPS/ch2.xhtml": chapter("Second Chapter", "closing words of the book"),
  };
  const script = `
import io, json, sys, zipfile
entries = json.load(sys.stdin)
out = io.BytesIO()
with zipfile.ZipFile(out, "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), entries.pop("mimetype"), compress_type=zipfile.ZIP_STORED)
    for name, text in entries.items():
        z.writestr(name, text, compress_type=zipfile.ZIP_DEFLATED)
sys.stdout.buffer.write(out.getvalue())
`;
  return execFileSync("python3", ["-c", script], { input: JSON.stringify(entries) });
}

const NOTEBOOK = JSON.stringify({
  nbformat: 4,
  nbformat_minor: 5,
  metadata: { kernelspec: { display_name: "Python 3", language: "python" } },
  cells: [
    { cell_type: "markdown", metadata: {}, source: ["# Notebook heading\n", "Some prose."] },
    {
      cell_type: "code",
      execution_count: 3,
      metadata: {},
      source: ["total = 6 * 7\n", "print(total)"],
      outputs: [
        { output_type: "stream", name: "stdout", text: ["42\n"] },
        { output_type: "display_data", metadata: {}, data: { "text/html": "<b>bold output</b><script>window.parent.document.title = 'notebook script ran';</script>" } },
      ],
    },
  ],
});

const openFromTree = async (app, path) => {
  await waitUntil(
    () => app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", path),
    { message: `the tree row of ${path}` },
  );
  await app.execute(
    `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
     row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));`,
    path,
  );
  await waitUntil(() => app.execute("return document.querySelector('[role=tab].active')?.dataset.tabId === arguments[0];", path), {
    message: `the tab of ${path}`,
  });
};

test("pictures, PDF files, EPUB books and notebooks open in their viewers", async (t) => {
  const files = {
    "shelf/red.png": png(3, 2),
    "shelf/squares.pdf": pdf(),
    "shelf/book.epub": epub(),
    "shelf/analysis.ipynb": NOTEBOOK,
  };
  await withApp(t, { files }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/shelf`);
    const title = await app.execute("return document.title;");

    // The picture, decoded by the web view: its pixel size is shown once it has loaded.
    await openFromTree(app, app.files["shelf/red.png"]);
    await waitUntil(() => app.execute("return document.querySelector('[data-testid=image-size]')?.textContent === '3 x 2px';"), {
      message: "the picture's size",
    });

    // The PDF: parsed in the worker from the program's files, both pages reachable, the page drawn.
    await openFromTree(app, app.files["shelf/squares.pdf"]);
    await waitUntil(() => app.execute("return document.querySelector('[data-testid=pdf-navigation]')?.textContent.includes('/ 2') ?? false;"), {
      timeout: 20000,
      message: "the PDF's page count",
    });
    // Without a worker pdf.js would parse on the page's own thread, leaving its worker module loaded here.
    assert.equal(await app.execute("return typeof globalThis.pdfjsWorker;"), "undefined", "pdf.js parses in its worker");
    const bluePixel = () =>
      app.execute(`const canvas = document.querySelector('.react-pdf__Page canvas');
        if (!canvas || canvas.width === 0) return false;
        const [r, g, b] = canvas.getContext('2d').getImageData(Math.floor(canvas.width / 2), Math.floor(canvas.height / 2), 1, 1).data;
        return r < 50 && g < 50 && b > 200;`);
    await waitUntil(bluePixel, { timeout: 20000, message: "the blue square drawn on the first page" });
    await app.execute("document.querySelector('[title=\"Next page\"]').click();");
    await waitUntil(() => app.execute("return document.querySelector('[aria-label=Page]').value === '2';"), { message: "page 2" });

    // The book: title and contents reported to the panel, chapters followed, its scripts never run.
    await openFromTree(app, app.files["shelf/book.epub"]);
    // The chapter's frame has an origin of its own: read through the driver.
    const bookText = () => inFrame(app, ".epub-book iframe", "return document.body?.innerText ?? '';").catch(() => "");
    await waitUntil(async () => (await bookText()).includes("opening words"), { timeout: 20000, message: "the first chapter" });
    await waitUntil(() => app.execute("return document.body.innerText.includes('Test Book Title');"), { message: "the book title" });
    const tocRows = await app.execute("return [...document.querySelectorAll('.toc-sidebar li button')].map((b) => b.textContent);");
    assert.deepEqual(tocRows, ["First Chapter", "Second Chapter"]);
    await waitUntil(() => app.execute("return document.querySelector('.toc-sidebar [data-current]')?.textContent === 'First Chapter';"), {
      message: "the current chapter marked",
    });
    await app.execute("document.querySelector('[title=\"Next chapter\"]').click();");
    await waitUntil(async () => (await bookText()).includes("closing words"), { timeout: 10000, message: "the second chapter" });
    await waitUntil(() => app.execute("return document.querySelector('[title=\"Next chapter\"]').disabled;"), { message: "at the end" });
    await app.execute("[...document.querySelectorAll('.toc-sidebar li button')].find((b) => b.textContent === 'First Chapter').click();");
    await waitUntil(async () => (await bookText()).includes("opening words"), { timeout: 10000, message: "back to the first chapter" });

    // The notebook: cells drawn, stored HTML shown in a frame that runs nothing.
    await openFromTree(app, app.files["shelf/analysis.ipynb"]);
    await waitUntil(() => app.execute("return document.querySelector('[data-testid=notebook-summary]')?.textContent === 'Python 3 · 2 cells';"), {
      message: "the notebook header",
    });
    // The output's frame is made as it comes near the view.
    await waitUntil(() => app.execute("return document.querySelector('[data-notebook-cell] iframe') !== null;"), { message: "the notebook output's frame" });
    const notebook = await app.execute(`return {
      heading: document.querySelector('[data-notebook-cell] h1')?.textContent,
      strips: [...document.querySelectorAll('[data-notebook-cell] [data-notebook-strip]')].map((d) => d.textContent),
      text: document.querySelector('[data-notebook-cell]:nth-child(2)')?.innerText,
      frame: document.querySelector('[data-notebook-cell] iframe')?.getAttribute('srcdoc'),
      sandbox: document.querySelector('[data-notebook-cell] iframe')?.getAttribute('sandbox'),
    };`);
    assert.equal(notebook.heading, "Notebook heading");
    assert.deepEqual(notebook.strips, ["Markdown", "[In 3]Code"]);
    assert.match(notebook.text, /print\(total\)[\s\S]*42/);
    // The output as stored, its script allowed to run in an origin of its own.
    assert.equal(notebook.frame, "<b>bold output</b><script>window.parent.document.title = 'notebook script ran';</script>");
    assert.equal(notebook.sandbox, "allow-scripts");
    assert.equal(await app.execute("return document.title;"), title, "no script of the book or the notebook reached the page");
  });
});

test("a long notebook shows its first cells at once and a far cell once scrolled to", async (t) => {
  // Long enough to be read in the notebook worker and handed to the page in parts.
  const cells = Array.from({ length: 400 }, (_, i) =>
    i % 2 === 0
      ? { cell_type: "markdown", metadata: {}, source: [`## Part ${i}\n`, "\n", "Words of the part.\n".repeat(8)] }
      : {
          cell_type: "code",
          execution_count: i,
          metadata: {},
          source: [`value_${i} = ${i}\n`, "print(value)\n".repeat(12)],
          outputs: [{ output_type: "stream", name: "stdout", text: [`printed ${i}\n`, "a row of the printed table\n".repeat(30)] }],
        },
  );
  const long = JSON.stringify({ metadata: { kernelspec: { display_name: "Python 3", language: "python" } }, nbformat: 4, nbformat_minor: 5, cells }, null, 1);
  assert.ok(long.length > 256 * 1024);
  await withApp(t, { files: { "shelf/long.ipynb": long } }, async (app) => {
    await openStoredFolder(app, app.dirs.files + "/shelf");
    await openFromTree(app, app.files["shelf/long.ipynb"]);
    const state = () =>
      app.execute(`const drawn = [...document.querySelectorAll('[data-notebook-cell]:not([data-notebook-pending])')];
        const last = [...document.querySelectorAll('[data-notebook-group]')].at(-1)?.lastElementChild;
        return { summary: document.querySelector('[data-testid=notebook-summary]')?.textContent ?? '', first: drawn[0]?.textContent ?? '', drawn: drawn.length,
          last: last && last.matches('[data-notebook-cell]:not([data-notebook-pending])') ? last.textContent : null };`);
    await waitUntil(async () => (await state()).first.includes("Part 0"), { message: "the first cell" });
    const before = await state();
    assert.equal(before.summary, "Python 3 · 400 cells");
    assert.equal(before.last, null, "the last cell waits until it comes near the view");
    assert.ok(before.drawn < 40);
    await app.execute("document.querySelector('[data-notebook-scroller]').scrollTop = 1e9;");
    await waitUntil(async () => (await state()).last?.includes("printed 399"), { message: "the last cell, scrolled to" });
    assert.ok((await state()).drawn < 100, "the cells between are still waiting");
  });
});
