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
import { sleep, waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, click, doubleClickRow, findBy, openStoredFolder, rowExists } from "./lib/workspace.mjs";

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

async function openFile(app, rel) {
  const file = app.files[rel];
  await waitUntil(() => rowExists(app, file), { timeout: 15000, message: `the tree row of ${rel}` });
  await doubleClickRow(app, file);
  await waitUntil(async () => (await activeTab(app)) === file, { timeout: 15000, message: `the tab of ${rel}` });
  return file;
}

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
