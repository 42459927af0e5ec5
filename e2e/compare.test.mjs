// The compare view and the viewer menu in the real program: two files compared
// from the tree's menu and shown in the diff editor side by side and inline,
// then the document area's own menu choosing two files, searching, editing and
// printing.
import assert from "node:assert/strict";
import test from "node:test";

import { draftFixtures } from "../bench/docview/fixtures.mjs";
import { waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, click, doubleClickRow, findBy, menuLabels, openStoredFolder, rightClick, tabIds, treeMenu } from "./lib/workspace.mjs";

const FILES = {
  "cmp/a.txt": "one\ntwo\nthree\n",
  "cmp/b.txt": "one\nTWO changed\nthree\nfour added\n",
  "cmp/notes.md": "# Notes\n\nhello world\n",
};

// The lines a diff side draws, top to bottom (non-breaking spaces are its spaces).
const sideText = (app, side) =>
  app.execute(
    `const root = document.querySelector('.monaco-diff-editor .editor.' + arguments[0]);
     if (!root) return null;
     return [...root.querySelectorAll('.view-line')].sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top)).map((l) => l.textContent.replace(/\\u00a0/g, ' ')).join('\\n');`,
    side,
  );
// Share of the diff editor's width the second side takes: about half side by side, all of it inline.
const modifiedShare = (app) =>
  app.execute(
    `const whole = document.querySelector('.monaco-diff-editor')?.getBoundingClientRect().width ?? 0;
     const side = document.querySelector('.monaco-diff-editor .editor.modified')?.getBoundingClientRect().width ?? 0;
     return whole > 0 ? side / whole : null;`,
  );

// Short texts come back from the editor's worker at once: the status must go all the same.
const statusGone = (app, message) =>
  waitUntil(() => app.execute("return document.querySelector('.monaco-diff-editor .view-line') !== null && !document.querySelector('[data-diff-comparing]');"), {
    timeout: 60000,
    message,
  });

async function viewerMenu(app, label) {
  await rightClick(app, await findBy(app, "return document.getElementById('zunta-print-content') ?? document.querySelector('.diff-viewer-editor');"));
  if (label === undefined) return;
  const item = await findBy(app, "return [...document.querySelectorAll('.context-menu-item')].find((el) => el.textContent === arguments[0]) ?? null;", label);
  await click(app, item);
}

test("two files compared from the tree, and the viewer menu's entries", async (t) => {
  await withApp(t, { files: FILES }, async (app) => {
    const folder = `${app.dirs.files}/cmp`;
    const [a, b, notes] = ["a.txt", "b.txt", "notes.md"].map((name) => `${folder}/${name}`);
    await openStoredFolder(app, folder);

    await treeMenu(app, a, "Select for compare");
    await waitUntil(async () => (await activeTab(app)) === `diff-pending:${a}`, { message: "the pending compare tab" });
    await waitUntil(() => app.execute("return document.body.innerText.includes('to complete the comparison');"), { message: "the waiting page" });

    await treeMenu(app, b, 'Compare with "a.txt"');
    const diffId = `diff:${a}:${b}`;
    await waitUntil(async () => (await activeTab(app)) === diffId, { message: "the compare tab" });
    assert.ok(!(await tabIds(app)).includes(`diff-pending:${a}`), "the pending tab became the comparison");
    await waitUntil(async () => (await sideText(app, "modified"))?.includes("four added"), { timeout: 60000, message: "the diff editor's second side" });
    assert.equal(await sideText(app, "original"), "one\ntwo\nthree\n");
    assert.match(await sideText(app, "modified"), /TWO changed/);
    assert.ok(await app.execute("return document.querySelectorAll('.monaco-diff-editor .line-insert, .monaco-diff-editor .char-insert').length > 0;"), "the changes are marked");
    assert.ok((await modifiedShare(app)) < 0.7, "side by side at first");
    await statusGone(app, "the status gone after the tree's comparison");

    await click(app, await findBy(app, "return [...document.querySelectorAll('.view-switch button')].find((b) => b.textContent === 'Inline') ?? null;"));
    await waitUntil(async () => (await modifiedShare(app)) > 0.9, { message: "the inline layout" });

    // The menu of a compare tab holds only what applies to it.
    await viewerMenu(app);
    assert.deepEqual(await menuLabels(app), ["Reveal in Explorer", "Reload"]);
    await app.execute("document.querySelector('.context-menu-backdrop').click();");

    // The viewer menu keeps a selection of its own.
    await doubleClickRow(app, notes);
    await waitUntil(async () => (await activeTab(app)) === notes, { message: "the notes tab" });
    await viewerMenu(app);
    assert.deepEqual(await menuLabels(app), ["Edit", "Reveal in Explorer", "Search selection", "Select for compare", "Reload", "Print"]);
    await app.execute("document.querySelector('.context-menu-backdrop').click();");
    await viewerMenu(app, "Select for compare");
    await waitUntil(async () => (await activeTab(app)) === `diff-pending:${notes}`, { message: "the menu's pending tab" });
    await doubleClickRow(app, a);
    await waitUntil(async () => (await activeTab(app)) === a, { message: "the first file's tab" });
    await viewerMenu(app, 'Compare with "notes.md"');
    const menuDiff = `diff:${notes}:${a}`;
    await waitUntil(async () => (await activeTab(app)) === menuDiff, { message: "the comparison from the viewer menu" });
    assert.ok(!(await tabIds(app)).includes(`diff-pending:${notes}`));
    await waitUntil(async () => (await sideText(app, "original"))?.includes("hello world"), { timeout: 60000, message: "the notes as the first side" });
    await statusGone(app, "the status gone after the menu's comparison, the worker already running");

    // Search selection with nothing selected searches the file's name.
    await doubleClickRow(app, notes);
    await waitUntil(async () => (await activeTab(app)) === notes, { message: "the notes tab again" });
    await viewerMenu(app, "Search selection");
    await waitUntil(async () => (await activeTab(app)) === "__search__", { message: "the search tab" });
    await waitUntil(() => app.execute("return [...document.querySelectorAll('input')].some((i) => i.value === 'notes.md');"), { message: "the query" });

    // Print goes to the page's print; the print rules leave the print column alone visible.
    await doubleClickRow(app, notes);
    await waitUntil(async () => (await activeTab(app)) === notes, { message: "the notes tab for printing" });
    await app.execute("window.__printed = 0; window.print = () => { window.__printed += 1; };");
    await viewerMenu(app, "Print");
    await waitUntil(() => app.execute("return window.__printed === 1;"), { message: "the page's print" });
    const printRule = await app.execute(
      `for (const sheet of document.styleSheets) for (const rule of sheet.cssRules)
         if (rule.media && [...rule.media].includes('print') && rule.cssText.includes('zunta-print-content')) return rule.cssText;
       return null;`,
    );
    assert.match(printRule ?? "", /visibility: hidden !important/);

    // Edit enters edit mode.
    await viewerMenu(app, "Edit");
    await waitUntil(() => app.execute("return document.querySelector('.editor-toolbar') !== null;"), { message: "edit mode" });
  });
});

test("two long files: the compare view says it is comparing until the differences are marked", async (t) => {
  const files = Object.fromEntries(Object.entries(draftFixtures()).map(([name, text]) => [`long/${name}`, text]));
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/long`;
    const [a, b] = ["draft1.txt", "draft2.txt"].map((name) => `${folder}/${name}`);
    await openStoredFolder(app, folder);
    await treeMenu(app, a, "Select for compare");
    await waitUntil(async () => (await activeTab(app)) === `diff-pending:${a}`, { message: "the pending compare tab" });
    // Whatever the status says, from the moment the comparison is asked for.
    await app.execute(
      `window.__comparing = [];
       new MutationObserver(() => {
         const status = document.querySelector('[data-diff-comparing]');
         if (status && window.__comparing[window.__comparing.length - 1] !== status.textContent) window.__comparing.push(status.textContent);
       }).observe(document.body, { childList: true, subtree: true, characterData: true });
       window.__asked = performance.now();`,
    );
    await treeMenu(app, b, 'Compare with "draft1.txt"');
    const marked = await waitUntil(
      () =>
        app.execute(
          `const marks = document.querySelectorAll('.monaco-diff-editor .line-insert, .monaco-diff-editor .char-insert').length;
           return marks > 0 && !document.querySelector('[data-diff-comparing]') ? { marks, ms: performance.now() - window.__asked } : null;`,
        ),
      { timeout: 120000, message: "the differences marked and the status gone" },
    );
    t.diagnostic(`differences of two ${Math.round(files["long/draft1.txt"].length / 1024)} KB files marked ${Math.round(marked.ms)} ms after the comparison was asked for`);
    assert.deepEqual(await app.execute("return window.__comparing;"), ["Comparing…"]);
    assert.equal(await app.execute("return document.querySelector('.diff-viewer-editor').hasAttribute('aria-busy');"), false);
  });
});
