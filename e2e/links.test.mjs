// Links inside converted documents in the real program: a click on a link to
// another file of the folder opens it in a tab, a web or mail link reaches the
// desktop's handler, and the window itself never navigates: the page is not
// reloaded and a tab with unsaved edits keeps them.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { recordingDesktop } from "./lib/desktop.mjs";
import { inFrame, zip } from "./lib/epub.mjs";
import { sleep, waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, click, findBy, openStoredFolder, openTreeFile } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const END = "\uE010";

const FILES = {
  "notes/todo.org": [
    "#+TITLE: Week",
    "* TODO Plan",
    "See [[plans/next.org][the next plan]], [[https://orgmode.org/manual/][the manual]] or [[mailto:ann@example.org][Ann]].",
    "",
  ].join("\n"),
  "notes/plans/next.org": "* Next\nThe next plan.\n",
  "notes/guide.adoc": ["= Guide", ":toc:", "", "Start with link:setup.adoc[the setup page].", ""].join("\n"),
  "notes/setup.adoc": "= Setup\n\nInstall it.\n",
  "notes/index.rst": ["Index", "=====", "", "Read `the changes <changes.rst>`_ first.", ""].join("\n"),
  "notes/changes.rst": "Changes\n=======\n\nNone yet.\n",
};

const openFile = (app, rel) => openTreeFile(app, app.files[rel]);

const showTab = (app, id) => app.execute("document.querySelector(`[role=tab][data-tab-id='${arguments[0]}']`).click();", id);

// A real click on the link with this text inside the viewer.
async function clickLink(app, viewer, text) {
  const link = await findBy(
    app,
    "return [...document.querySelectorAll(arguments[0] + ' a')].find((a) => a.textContent.trim() === arguments[1]) ?? null;",
    viewer,
    text,
  );
  await click(app, link);
}

// Set before a click; a reload or a navigation of the window would lose it.
const mark = (app) => app.execute("window.__beforeClick = 'still here';");
const stillMarked = (app) => app.execute("return window.__beforeClick === 'still here';");
const modified = (app, id) => app.execute("return document.querySelector(`[role=tab][data-tab-id='${arguments[0]}']`)?.classList.contains('modified') ?? null;", id);

test("links in Org, AsciiDoc and reStructuredText documents open their files in tabs and never move the window", async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-links-desktop-"));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const desktop = recordingDesktop(root);
  await withApp(t, { files: FILES, env: desktop.env }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "notes"));
    const href = await app.execute("return location.href;");

    // AsciiDoc first, with an unsaved edit made in its source field beside the editor.
    const guide = await openFile(app, "notes/guide.adoc");
    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await click(app, await findBy(app, "return document.querySelector('[data-view-mode=split]');"));
    const source = await findBy(app, "return document.querySelector('.asciidoc-viewer textarea[aria-label=source]');");
    await click(app, source);
    await app.driver.sendKeys(source, `${CTRL}${END}${CTRL}Unsaved line.`);
    await app.execute("document.activeElement?.blur();");
    await waitUntil(() => modified(app, guide), { message: "the guide's tab carrying the edit" });
    await waitUntil(() => app.execute("return [...document.querySelectorAll('.asciidoc-viewer a')].some((a) => a.textContent === 'the setup page');"), {
      message: "the preview's link",
    });

    await mark(app);
    await clickLink(app, ".asciidoc-viewer", "the setup page");
    const setup = app.files["notes/setup.adoc"];
    await waitUntil(async () => (await activeTab(app)) === setup, { message: "the setup page's tab" });
    assert.equal(await stillMarked(app), true, "the page was not reloaded");
    assert.equal(await app.execute("return location.href;"), href);
    assert.equal(await modified(app, guide), true, "the guide keeps its unsaved edit");
    await showTab(app, guide);
    await waitUntil(() => app.execute("return document.querySelector('.asciidoc-viewer')?.innerText.includes('Unsaved line.') ?? false;"), {
      message: "the guide's edited text shown again",
    });
    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);

    // Org: a file link, a web link and a mail link.
    const todo = await openFile(app, "notes/todo.org");
    await mark(app);
    await clickLink(app, ".org-viewer", "the next plan");
    const next = app.files["notes/plans/next.org"];
    await waitUntil(async () => (await activeTab(app)) === next, { message: "the next plan's tab" });
    assert.equal(await stillMarked(app), true, "the page was not reloaded");
    await showTab(app, todo);
    await clickLink(app, ".org-viewer", "the manual");
    await clickLink(app, ".org-viewer", "Ann");
    await waitUntil(() => desktop.opened().length === 2, { message: "the web and mail links at the desktop's handler" });
    assert.deepEqual(desktop.opened(), ["https://orgmode.org/manual/", "mailto:ann@example.org"]);
    assert.equal(await stillMarked(app), true);
    assert.equal(await activeTab(app), todo);

    // reStructuredText.
    await openFile(app, "notes/index.rst");
    await mark(app);
    await clickLink(app, ".rst-viewer", "the changes");
    const changes = app.files["notes/changes.rst"];
    await waitUntil(async () => (await activeTab(app)) === changes, { message: "the changes' tab" });
    await sleep(300);
    assert.equal(await stillMarked(app), true, "the page was not reloaded");
    assert.equal(await app.execute("return location.href;"), href);
    assert.equal(await modified(app, guide), true, "the guide still keeps its unsaved edit");
  });
});

const chapter = (title, body) =>
  `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>${title}</title></head><body><h1>${title}</h1>${body}</body></html>`;

const BOOK = zip({
  mimetype: "application/epub+zip",
  "META-INF/container.xml":
    '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
  "OEBPS/content.opf":
    '<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">urn:test:links</dc:identifier><dc:title>Linked Book</dc:title><dc:language>en</dc:language></metadata><manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/><item id="c1" href="text/ch1.xhtml" media-type="application/xhtml+xml"/><item id="c2" href="text/ch2.xhtml" media-type="application/xhtml+xml"/><item id="c3" href="text/ch3.xhtml" media-type="application/xhtml+xml"/></manifest><spine><itemref idref="c1"/><itemref idref="c2"/><itemref idref="c3"/></spine></package>',
  "OEBPS/nav.xhtml":
    '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body><nav epub:type="toc"><ol><li><a href="text/ch1.xhtml">One</a></li><li><a href="text/ch2.xhtml">Two</a></li><li><a href="text/ch3.xhtml">Three</a></li></ol></nav></body></html>',
  "OEBPS/text/ch1.xhtml": chapter(
    "One",
    '<p>Opening words. Skip <a id="to-end" href="ch3.xhtml#end">to the end</a>, read <a id="to-site" href="https://example.org/book">the site</a> or <a id="to-mail" href="mailto:author@example.org">write</a>.</p>',
  ),
  "OEBPS/text/ch2.xhtml": chapter("Two", "<p>Middle words.</p>"),
  "OEBPS/text/ch3.xhtml": chapter(
    "Three",
    `${"<p>Filler paragraph of the last chapter.</p>".repeat(60)}<p id="end">The very last words.</p><p><a id="to-start" href="../text/ch1.xhtml">Back to the start</a></p>`,
  ),
});

test("links inside an EPUB book show their target in the book, outside links reach the desktop, no frame leaves the book", async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-links-book-"));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const desktop = recordingDesktop(root);
  await withApp(t, { files: { "shelf/linked.epub": BOOK }, env: desktop.env }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "shelf"));
    await openFile(app, "shelf/linked.epub");
    // The chapter's frame has an origin of its own: only the driver reaches into it.
    const frameState = async () => ({
      text: await inFrame(app, ".epub-book iframe", "return document.body?.innerText ?? '';").catch(() => ""),
      origin: await inFrame(app, ".epub-book iframe", "return String(origin);").catch(() => null),
      frames: await app.execute("return document.querySelectorAll('.epub-book iframe').length;"),
    });
    await waitUntil(async () => (await frameState()).text.includes("Opening words"), { timeout: 20000, message: "the first chapter" });
    await mark(app);
    // The frame runs no script of the book: a script put into the chapter is refused.
    await inFrame(app, ".epub-book iframe", `const script = document.createElement('script');
      script.textContent = 'document.title = "book script ran";';
      document.head.appendChild(script);`);
    await sleep(200);
    assert.notEqual(await inFrame(app, ".epub-book iframe", "return document.title;"), "book script ran", "a script inside the chapter does not run");

    // Real clicks inside the chapter's frame.
    const clickInBook = async (id) => {
      const frame = await app.driver.findElement(".epub-book iframe");
      await app.driver.command("POST", app.driver.session("/frame"), { id: { "element-6066-11e4-a52e-4f735466cecf": frame } });
      try {
        await app.driver.click(await app.driver.findElement(`#${id}`));
      } finally {
        await app.driver.command("POST", app.driver.session("/frame/parent"), {});
      }
    };
    await clickInBook("to-site");
    await clickInBook("to-mail");
    await waitUntil(() => desktop.opened().length === 2, { message: "the outside links at the desktop's handler" });
    assert.deepEqual(desktop.opened(), ["https://example.org/book", "mailto:author@example.org"]);
    assert.match((await frameState()).text, /Opening words/, "the chapter stays shown");

    await clickInBook("to-end");
    await waitUntil(async () => (await frameState()).text.includes("The very last words."), { timeout: 10000, message: "the linked chapter in the book" });
    await waitUntil(() => app.execute("return document.querySelector('.toc-sidebar [data-current]')?.textContent === 'Three';"), { message: "the bar naming the new chapter" });
    const end = await waitUntil(
      async () => {
        const top = await inFrame(app, ".epub-book iframe", "return document.getElementById('end').getBoundingClientRect().top;");
        return app.execute(`const frame = document.querySelector('.epub-book iframe');
          const box = document.querySelector('.epub-book').closest('.themed-content').getBoundingClientRect();
          const at = frame.getBoundingClientRect().top + arguments[0];
          return at >= box.top && at < box.bottom ? at : null;`, top);
      },
      { message: "the link's target scrolled into view" },
    );
    assert.ok(end !== null);
    let state = await frameState();
    assert.equal(state.origin, "null", "the chapter has an origin of its own");
    assert.equal(state.frames, 1);
    assert.equal(await stillMarked(app), true, "the page was not reloaded");

    await clickInBook("to-start");
    await waitUntil(async () => (await frameState()).text.includes("Opening words"), { timeout: 10000, message: "back to the first chapter" });
    state = await frameState();
    assert.equal(state.origin, "null");
    assert.equal(await stillMarked(app), true);
  });
});

test("a Markdown link is followed only inside the folder, on its real path, and one file keeps one tab", async (t) => {
  const files = {
    "proj/README.md": [
      "# Project",
      "",
      "See [other](other.md), [again](./sub/../other.md), [escaped](%2e%2e/outside/outside.md),",
      "[up](../outside/outside.md) and [linked](away.md).",
      "",
    ].join("\r\n"),
    "proj/other.md": "# Other\n\nOther words.\n",
    "proj/sub/keep.md": "kept\n",
    "proj/reset-1.md": "# Reset one\n",
    "proj/reset-2.md": "# Reset two\n",
    "outside/outside.md": "# Outside\n\nSecret words.\n",
  };
  await withApp(t, { files }, async (app) => {
    fs.symlinkSync("../outside/outside.md", path.join(app.dirs.files, "proj/away.md"));
    await openStoredFolder(app, path.join(app.dirs.files, "proj"));
    const readme = app.files["proj/README.md"];
    const tabs = () => app.execute("return [...document.querySelectorAll('[role=tab]')].map((tab) => tab.dataset.tabId);");
    const HREFS = { other: "other.md", again: "./sub/../other.md", escaped: "%2e%2e/outside/outside.md", up: "../outside/outside.md", linked: "away.md" };
    const clickShownLink = (label) =>
      app.execute("document.querySelector(`.themed-content .markdown-preview:not([aria-busy]) a[href='${arguments[0]}']`).click();", HREFS[label]);
    const backToReadme = async () => {
      await showTab(app, readme);
      await waitUntil(() => app.execute("return [...document.querySelectorAll('.markdown-preview a')].some((a) => a.textContent === 'linked');"), {
        message: "the README's links",
      });
    };
    await openFile(app, "proj/README.md");
    await backToReadme();

    await clickShownLink("other");
    const other = app.files["proj/other.md"];
    await waitUntil(async () => (await activeTab(app)) === other, { message: "the other file's tab" });
    await backToReadme();
    await clickShownLink("again");
    await waitUntil(async () => (await activeTab(app)) === other, { message: "the same tab again" });
    assert.deepEqual(await tabs(), [readme, other], "one file, one tab");

    // Escaped dots are a name inside the folder, which does not exist.
    await backToReadme();
    await clickShownLink("escaped");
    await waitUntil(async () => (await app.execute("return document.body.innerText;")).includes("Failed to read file"), { message: "the read failure" });
    assert.deepEqual(await tabs(), [readme, other]);

    for (const [reset, label] of [["proj/reset-1.md", "up"], ["proj/reset-2.md", "linked"]]) {
      await openFile(app, reset);
      await backToReadme();
      await clickShownLink(label);
      await waitUntil(async () => (await app.execute("return document.body.innerText;")).includes("This link leads outside the opened folder, so it was not opened."), {
        message: `the refusal of ${label}`,
      });
    }
    const opened = await tabs();
    assert.equal(opened.length, 4);
    assert.ok(opened.every((id) => !id.includes("outside") && !id.includes("%2e")), opened.join(", "));
    assert.equal(await app.execute("return document.body.innerText.includes('Secret words.');"), false);
  });
});
