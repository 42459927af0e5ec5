// Edit mode in the real program: a folder opened through the folder dialog,
// a Markdown file edited in the code editor and saved with Ctrl+S and with the
// toolbar, the project reopened from the home screen with its tab, and going
// home with unsaved edits asking first.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { reloadPage, sleep, waitUntil, withApp } from "./lib/index.mjs";
import { openStoredFolder } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const END = "\uE010";
const ESCAPE = "\uE00C";

const has = (app, css) => app.execute("return document.querySelector(arguments[0]) !== null;", css);
const rowExists = (app, file) =>
  app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", file);
const doubleClickRow = (app, file) =>
  app.execute(
    `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
     row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));`,
    file,
  );
const tabIds = (app) => app.execute("return [...document.querySelectorAll('[role=tab]')].map((el) => el.dataset.tabId);");
const pageText = (app) => app.execute("return document.body.innerText;");
// The editor's text as it draws it (non-breaking spaces are its spaces).
const editorText = (app) =>
  app.execute(
    "return [...document.querySelectorAll('.monaco-editor .view-line')].sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top)).map((l) => l.textContent.replace(/\\u00a0/g, ' ')).join('\\n');",
  );
const saveEnabled = (app) => app.execute("const b = document.querySelector('[data-action=save]'); return b !== null && !b.disabled;");

async function pressOnPage(app, keys) {
  const body = await app.driver.findElement("body");
  await app.driver.sendKeys(body, keys);
}

// Types into the editor: a click on its text gives it the focus, then the keys
// go to the element that has it.
async function typeInEditor(app, keys) {
  await app.driver.click(await app.driver.findElement(".monaco-editor .view-lines"));
  await waitUntil(() => app.execute("return document.activeElement?.closest('.monaco-editor') != null;"), {
    message: "the editor to take the focus",
  });
  await pressInEditor(app, keys);
}

// Keys pressed while the editor has the focus, as a user saving or leaving would.
async function pressInEditor(app, keys) {
  const active = await app.driver.command("GET", app.driver.session("/element/active"));
  await app.driver.sendKeys(Object.values(active)[0], keys);
}

async function enterEditMode(app, expectedText) {
  await pressOnPage(app, `${CTRL}e${CTRL}`);
  await waitUntil(() => has(app, ".editor-toolbar"), { message: "the edit toolbar" });
  await waitUntil(async () => (await editorText(app)).includes(expectedText), { timeout: 60000, message: "the editor with the file's text" });
}

function dialogAnswers(answers) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "zunta-edit-")), "answers.json");
  fs.writeFileSync(file, JSON.stringify(answers));
  return file;
}
const dialogLog = (file) =>
  fs.existsSync(file + ".log")
    ? fs.readFileSync(file + ".log", "utf8").trim().split("\n").map((line) => JSON.parse(line))
    : [];

test("main road: open a folder through the dialog, edit a file, save it, and find the tab again from the home screen", async (t) => {
  const files = {
    "proj/readme.md": "# Readme\n\nfirst words\n",
    "proj/data.json": '{ "a": 1 }\n',
  };
  // The folder is known once the program's folders exist; the answer is written before the dialog opens.
  const answers = dialogAnswers([]);
  await withApp(t, { files, env: { ZUNTA_TEST_DIALOG_RESPONSES: answers } }, async (app) => {
    const folder = path.join(app.dirs.files, "proj");
    const readme = app.files["proj/readme.md"];
    fs.writeFileSync(answers, JSON.stringify([folder]));
    await app.execute("localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light' }, version: 21 }));");
    await reloadPage(app);

    await waitUntil(() => has(app, "[data-testid=folder-picker] .btn-primary"), { timeout: 20000, message: "the home screen" });
    await app.execute("document.querySelector('[data-testid=folder-picker] .btn-primary').click();");
    // A folder with more than Markdown in it asks which file types to show.
    await waitUntil(() => has(app, ".modal-footer .btn-primary"), { message: "the file-type dialog" });
    assert.deepEqual(
      await app.execute("return [...document.querySelectorAll('[data-extension]')].map((el) => el.dataset.extension).sort();"),
      ["json", "md"],
    );
    await app.execute("document.querySelector('.modal-footer .btn-primary').click();");
    assert.equal(dialogLog(answers)[0].command, "plugin:dialog|open");

    await waitUntil(() => rowExists(app, readme), { message: "the tree row of readme.md" });
    assert.equal(await rowExists(app, app.files["proj/data.json"]), false, "only the chosen types are listed");
    await doubleClickRow(app, readme);
    await waitUntil(async () => (await pageText(app)).includes("first words"), { message: "the document" });

    await enterEditMode(app, "first words");
    assert.equal(await saveEnabled(app), false, "nothing to save before typing");
    await typeInEditor(app, `${CTRL}${END}${CTRL}typed in the editor`);
    await waitUntil(() => saveEnabled(app), { message: "Save enabled by the edit" });
    assert.equal(fs.readFileSync(readme, "utf8"), files["proj/readme.md"], "nothing written before saving");

    await pressInEditor(app, `${CTRL}s${CTRL}`);
    await waitUntil(() => fs.readFileSync(readme, "utf8").includes("typed in the editor"), { message: "the file written by Ctrl+S" });
    assert.equal(fs.readFileSync(readme, "utf8"), "# Readme\n\nfirst words\ntyped in the editor");
    await waitUntil(async () => !(await saveEnabled(app)), { message: "the tab saved" });

    // Sent past the editor: there a first Escape may only close its word suggestions.
    await pressOnPage(app, ESCAPE);
    await waitUntil(async () => !(await has(app, ".monaco-editor")), { message: "edit mode left" });
    assert.equal(await has(app, ".editor-toolbar"), false);
    await waitUntil(async () => (await pageText(app)).includes("typed in the editor"), { message: "the saved text in the document" });

    // Everything the editor needed came from the page's own assets.
    const foreign = await app.execute(
      "return performance.getEntriesByType('resource').map((e) => e.name).filter((n) => !n.startsWith(location.protocol) && !n.startsWith('ipc:'));",
    );
    assert.deepEqual(foreign, []);

    await app.execute("document.querySelector('[title=\"Home menu\"]').click();");
    await waitUntil(() => has(app, "[data-project]"), { message: "the home screen with the project" });
    await app.execute("document.querySelector('[data-project]').click();");
    await waitUntil(async () => (await tabIds(app)).includes(readme), { message: "the tab restored from the session" });
    await waitUntil(async () => (await pageText(app)).includes("typed in the editor"), { message: "the restored tab's text" });
  });
});

test("the toolbar formats and saves; going home with unsaved edits asks, and no keeps the folder", async (t) => {
  const files = { "notes/page.md": "# Page\n\nplain\n" };
  const answers = dialogAnswers([false]);
  await withApp(t, { files, env: { ZUNTA_TEST_DIALOG_RESPONSES: answers } }, async (app) => {
    const page = app.files["notes/page.md"];
    await openStoredFolder(app, path.join(app.dirs.files, "notes"));
    await waitUntil(() => rowExists(app, page), { message: "the tree row of page.md" });
    await doubleClickRow(app, page);
    await waitUntil(async () => (await pageText(app)).includes("plain"), { message: "the document" });
    await enterEditMode(app, "plain");

    // Bold with no selection inserts a selected placeholder; typing replaces it.
    await typeInEditor(app, `${CTRL}${END}${CTRL}`);
    await app.execute("document.querySelector('[data-action=bold]').click();");
    await waitUntil(async () => (await editorText(app)).includes("**text**"), { message: "the bold placeholder" });
    await pressInEditor(app, "strong");
    await waitUntil(async () => (await editorText(app)).includes("**strong**"), { message: "the placeholder replaced" });
    // A heading marker goes to the start of the cursor's line.
    await app.execute("document.querySelector('[data-action=h2]').click();");
    await waitUntil(async () => (await editorText(app)).includes("## **strong**"), { message: "the heading prefix" });

    await app.execute("document.querySelector('[data-action=save]').click();");
    await waitUntil(() => fs.readFileSync(page, "utf8").includes("## **strong**"), { message: "the file written by Save" });
    assert.equal(fs.readFileSync(page, "utf8"), "# Page\n\nplain\n## **strong**");

    await typeInEditor(app, `${CTRL}${END}${CTRL} unsaved`);
    await waitUntil(() => saveEnabled(app), { message: "the new unsaved edit" });
    await app.execute("document.querySelector('[title=\"Home menu\"]').click();");
    await waitUntil(() => dialogLog(answers).length === 1, { message: "the question about unsaved edits" });
    const [question] = dialogLog(answers);
    assert.equal(question.command, "plugin:dialog|confirm");
    assert.match(question.args.message, /1 file has unsaved changes/);
    await sleep(300);
    assert.equal(await has(app, "[data-testid=folder-picker]"), false, "declining stays in the folder");
    assert.equal(await rowExists(app, page), true);
    assert.match(await editorText(app), /unsaved/);
    assert.equal(fs.readFileSync(page, "utf8"), "# Page\n\nplain\n## **strong**", "the unsaved edit is not written");
  });
});

test("the editor's language workers run from the page's own assets", async (t) => {
  const files = { "data/broken.json": '{ "a": 1,, }\n' };
  await withApp(t, { files }, async (app) => {
    const broken = app.files["data/broken.json"];
    await openStoredFolder(app, path.join(app.dirs.files, "data"));
    await waitUntil(() => rowExists(app, broken), { message: "the tree row of broken.json" });
    await doubleClickRow(app, broken);
    await waitUntil(async () => (await tabIds(app)).includes(broken), { message: "the tab" });
    await enterEditMode(app, '"a"');
    // Only the JSON worker finds the doubled comma.
    await waitUntil(() => has(app, ".monaco-editor .squiggly-error"), { timeout: 60000, message: "the JSON worker's error mark" });
    // The editor's icon font is one of the page's assets too.
    const iconFaces = await app.executeAsync(
      "const done = arguments[arguments.length - 1]; document.fonts.load('16px codicon').then((faces) => done(faces.map((f) => f.status)), (e) => done(String(e)));",
    );
    assert.deepEqual(iconFaces, ["loaded"]);
    // Not Markdown: no formatting buttons, but the layout switch, Save and exit.
    assert.equal(await has(app, "[data-action=bold]"), false);
    assert.equal(await has(app, "[data-view-mode=split]"), true);
    assert.equal(await has(app, "[data-action=exit]"), true);
  });
});

test("zebra striping marks every second line as the text grows", async (t) => {
  const files = { "z/one.md": "only line" };
  await withApp(t, { files }, async (app) => {
    const one = app.files["z/one.md"];
    await app.execute(
      `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light', editorZebraStriping: true }, version: 21 }));
       localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
      path.join(app.dirs.files, "z"),
    );
    await reloadPage(app);
    await waitUntil(() => rowExists(app, one), { message: "the tree row of one.md" });
    await doubleClickRow(app, one);
    await waitUntil(async () => (await tabIds(app)).includes(one), { message: "the tab" });
    await enterEditMode(app, "only line");
    const stripes = () => app.execute("return document.querySelectorAll('.monaco-editor .zebra-line').length;");
    assert.equal(await stripes(), 0, "a one-line text has no stripe");
    // Line feeds only: a word typed first could open suggestions that take the next Enter.
    await typeInEditor(app, `${CTRL}${END}${CTRL}\uE007\uE007\uE007`);
    await waitUntil(async () => (await editorText(app)).split("\n").length === 4, { message: "four lines" });
    await waitUntil(async () => (await stripes()) === 2, { message: "lines 2 and 4 striped" });
  });
});
