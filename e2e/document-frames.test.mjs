// What a document's frame can reach in the real program: no notebook output,
// book chapter or scripted HTML page can ask for the print dialog, however it
// tries; a book chapter has an origin of its own, away from the page's storage
// and the command channel; and a chapter whose DTD declares an entity bomb
// shows at once, unexpanded, while the window keeps answering.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { book, inFrame } from "./lib/epub.mjs";
import { waitUntil, withApp } from "./lib/index.mjs";
import { dialogAnswers, findBy, click, openStoredFolder, openTreeFile } from "./lib/workspace.mjs";

// Tries every road to the print handler: directly, from a timer, from a nested
// frame, and through the parent's print(); notes whether it saw the handler.
// Whatever print() calls do, the dialog's log tells whether one got through.
const PRINT_ATTEMPTS = `(() => {
  const tries = [];
  const attempt = (where, win) => {
    try {
      const handler = win.webkit && win.webkit.messageHandlers && win.webkit.messageHandlers.zuntaPrint;
      tries.push(where + ": " + (handler ? "handler" : "none"));
      if (handler) handler.postMessage(null);
    } catch (error) { tries.push(where + ": refused"); }
    try { win.print(); } catch (error) {}
    try { win.parent.print(); tries.push(where + ": parent asked"); } catch (error) { tries.push(where + ": parent refused"); }
  };
  attempt("frame", window);
  let ticks = 0;
  const timer = setInterval(() => { attempt("timer", window); if (++ticks === 3) clearInterval(timer); }, 50);
  const nested = document.createElement("iframe");
  nested.srcdoc = "<p>nested</p>";
  nested.onload = () => { try { attempt("nested", nested.contentWindow); } catch (error) { tries.push("nested: unreachable"); } };
  document.body.appendChild(nested);
  window.__printTries = tries;
  return tries;
})();`;

const NOTEBOOK = JSON.stringify({
  nbformat: 4,
  nbformat_minor: 5,
  metadata: {},
  cells: [
    {
      cell_type: "code",
      execution_count: 1,
      metadata: {},
      source: "show()",
      outputs: [{ output_type: "display_data", metadata: {}, data: { "text/html": `<p id="out">output</p><script>${PRINT_ATTEMPTS}</script>` } }],
    },
  ],
});

const PAGE = `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Report</title></head>\n<body><h1>Quarterly report</h1>\n<p>Figures below.</p>\n<script>${PRINT_ATTEMPTS}</script></body></html>\n`;

const chapter = (title, body) =>
  `<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>${title}</title></head><body><h1>${title}</h1>${body}</body></html>`;

const BOOK = book("Plain Book", {
  "c1.xhtml": chapter("Opening", `<p>First words.</p><script>document.title = "book script ran";</script>`),
  "c2.xhtml": chapter("Second", "<p>Second words.</p>"),
});

// Ten entities, each the one before ten times: expanded, ten billion characters.
const BOMB_CHAPTER = [
  '<?xml version="1.0" encoding="utf-8"?>',
  "<!DOCTYPE html [",
  '  <!ENTITY e0 "lol">',
  ...Array.from({ length: 9 }, (_, i) => `  <!ENTITY e${i + 1} "${`&e${i};`.repeat(10)}">`),
  "]>",
  '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Bomb</title></head><body><p>&e9;</p></body></html>',
].join("\n");

const startHeartbeat = (app) =>
  app.execute(`clearInterval(window.__beatTimer);
    window.__beat = { last: performance.now(), worst: 0 };
    window.__beatTimer = setInterval(() => { const now = performance.now(); window.__beat.worst = Math.max(window.__beat.worst, now - window.__beat.last); window.__beat.last = now; }, 20);`);
const worstPause = (app) => app.execute("return window.__beat.worst;");

const printCalls = (answers) => answers.calls().filter((call) => call.command === "print");

test("no notebook output, book chapter or scripted HTML page reaches the print dialog; the page itself still does", { timeout: 180000 }, async (t) => {
  const answers = dialogAnswers();
  t.after(() => answers.remove());
  // Cancelled answers: a print request that got through would show in the log, never as a window.
  answers.queue(...Array.from({ length: 20 }, () => ({})));
  const files = { "docs/out.ipynb": NOTEBOOK, "docs/report.html": PAGE, "docs/plain.epub": BOOK };
  await withApp(t, { files, env: answers.env }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "docs"));

    await openTreeFile(app, app.files["docs/out.ipynb"]);
    const notebookTries = await waitUntil(
      () => inFrame(app, "iframe[title='Output 0']", "return window.__printTries && window.__printTries.some((t) => t.startsWith('nested')) && window.__printTries.length >= 9 ? window.__printTries : null;").catch(() => null),
      { timeout: 20000, message: "the notebook output's attempts" },
    );
    assert.ok(notebookTries.every((entry) => /: (none|refused|parent refused|parent asked|unreachable)$/.test(entry)), notebookTries.join(", "));

    await openTreeFile(app, app.files["docs/report.html"]);
    await click(app, await findBy(app, "return document.querySelector('.html-viewer input[type=checkbox]');"));
    const pageTries = await waitUntil(
      () => inFrame(app, "iframe.html-frame", "return window.__printTries && window.__printTries.length >= 9 ? window.__printTries : null;").catch(() => null),
      { timeout: 20000, message: "the scripted page's attempts" },
    );
    assert.ok(pageTries.every((entry) => /: (none|refused|parent refused|parent asked|unreachable)$/.test(entry)), pageTries.join(", "));

    await openTreeFile(app, app.files["docs/plain.epub"]);
    await waitUntil(() => inFrame(app, ".epub-book iframe", "return document.body?.innerText.includes('First words.') ?? false;").catch(() => false), {
      timeout: 20000,
      message: "the book's first chapter",
    });
    // As a script that got past the cleaning would.
    await inFrame(app, ".epub-book iframe", PRINT_ATTEMPTS);
    const bookTries = await waitUntil(() => inFrame(app, ".epub-book iframe", "return window.__printTries.length >= 9 ? window.__printTries : null;"), {
      message: "the chapter's attempts",
    });
    assert.ok(bookTries.every((entry) => /: (none|refused|parent refused|parent asked|unreachable)$/.test(entry)), bookTries.join(", "));

    assert.deepEqual(printCalls(answers), [], "a document frame reached the print dialog");
    // The page's own print still reaches it: the log above would have shown any other.
    await app.execute("window.print();");
    await waitUntil(() => printCalls(answers).length === 1, { message: "the page's own print request" });
  });
});

test("a book chapter runs in an origin of its own: the page, its storage and the command channel refuse it", async (t) => {
  await withApp(t, { files: { "docs/plain.epub": BOOK } }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "docs"));
    const target = path.join(app.dirs.files, "written-by-chapter.txt");
    await app.execute("localStorage.setItem('zunta-frame-probe', 'page only');");
    await openTreeFile(app, app.files["docs/plain.epub"]);
    await waitUntil(() => inFrame(app, ".epub-book iframe", "return document.body?.innerText.includes('First words.') ?? false;").catch(() => false), {
      timeout: 20000,
      message: "the book's first chapter",
    });
    // The book's own script did not run.
    assert.notEqual(await inFrame(app, ".epub-book iframe", "return document.title;"), "book script ran");
    // A script that runs anyway, as the driver runs this one, finds nothing of the page.
    const report = await inFrame(
      app,
      ".epub-book iframe",
      `return (async () => {
        const report = { origin: String(origin) };
        try { report.storage = String(localStorage.getItem('zunta-frame-probe')); } catch { report.storage = 'refused'; }
        try { report.page = parent.document.title; } catch { report.page = 'refused'; }
        try {
          const reply = await fetch('ipc://localhost/' + encodeURIComponent('plugin:fs|write_text_file'), {
            method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ path: arguments[0], contents: 'written' }),
          });
          report.channel = 'answered ' + reply.status;
        } catch { report.channel = 'refused'; }
        return report;
      })();`,
      target,
    );
    t.diagnostic(JSON.stringify(report));
    assert.equal(report.origin, "null");
    assert.equal(report.storage, "refused");
    assert.equal(report.page, "refused");
    assert.notEqual(report.channel, "answered 200");
    assert.equal(fs.existsSync(target), false, "the chapter wrote a file through the command channel");
    // The same command from the page itself is carried out.
    assert.equal((await app.invoke("plugin:fs|write_text_file", { path: target, contents: "page" })).status, 200);
  });
});

test("a chapter declaring an entity bomb shows the book, or its error view, within a second, the window answering", { timeout: 120000 }, async (t) => {
  const bombBook = book("Bomb Book", { "c1.xhtml": BOMB_CHAPTER, "c2.xhtml": chapter("Later", "<p>Later words.</p>") });
  await withApp(t, { files: { "docs/bomb.epub": bombBook, "docs/plain.epub": BOOK } }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "docs"));
    // The reader's code is loaded once with a plain book.
    await openTreeFile(app, app.files["docs/plain.epub"]);
    await waitUntil(() => inFrame(app, ".epub-book iframe", "return document.body?.innerText.includes('First words.') ?? false;").catch(() => false), {
      timeout: 20000,
      message: "the plain book",
    });
    await startHeartbeat(app);
    const started = Date.now();
    await openTreeFile(app, app.files["docs/bomb.epub"]);
    const outcome = await waitUntil(
      () =>
        app.execute(`const texts = [...document.querySelectorAll('p, span, div')].map((el) => el.textContent);
          if (texts.includes('Failed to load EPUB')) return 'error view';
          const frame = document.querySelector('.epub-book iframe');
          return frame && frame.srcdoc.includes('Bomb') && !texts.includes('Loading EPUB...') ? 'book' : null;`),
      { timeout: 20000, interval: 20, message: "the book's error view or the book" },
    );
    const shownAfter = Date.now() - started;
    const pause = await worstPause(app);
    t.diagnostic(`${outcome} after ${shownAfter} ms; longest pause ${Math.round(pause)} ms`);
    assert.ok(shownAfter < 1000, `shown after ${shownAfter} ms`);
    assert.ok(pause < 250, `the page paused for ${Math.round(pause)} ms`);
    if (outcome === "book") {
      const text = await inFrame(app, ".epub-book iframe", "return document.documentElement.textContent.length;");
      assert.ok(text < 10000, `the chapter expanded to ${text} characters`);
    }
  });
});
