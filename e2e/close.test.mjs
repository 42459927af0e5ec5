// Closing a window from the window system (its close button, Alt+F4, the
// taskbar) asks what the title bar's close asks; a page that does not answer
// gets the shell's own question.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { sleep, waitForPage, waitUntil, withApp } from "./lib/index.mjs";
import { dialogAnswers, openHomeScreen, openStoredFolder } from "./lib/workspace.mjs";
import { programWindows, requestClose } from "./lib/windowsystem.mjs";

const CTRL = "\uE009";
const END = "\uE010";

const has = (app, css) => app.execute("return document.querySelector(arguments[0]) !== null;", css);

async function editFile(app, file, words) {
  await app.execute(
    `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
     row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));`,
    file,
  );
  await waitUntil(async () => (await app.execute("return document.body.innerText;")).includes("first words"), { message: "the document" });
  await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
  await waitUntil(() => app.execute("return document.querySelector('.monaco-editor .view-lines')?.textContent.includes('words') ?? false;"), {
    timeout: 60000,
    message: "the editor with the file's text",
  });
  await app.driver.click(await app.driver.findElement(".monaco-editor .view-lines"));
  await waitUntil(() => app.execute("return document.activeElement?.closest('.monaco-editor') != null;"), { message: "the editor's focus" });
  const active = await app.driver.command("GET", app.driver.session("/element/active"));
  await app.driver.sendKeys(Object.values(active)[0], `${CTRL}${END}${CTRL}${words}`);
  await waitUntil(() => app.execute("const b = document.querySelector('[data-action=save]'); return b !== null && !b.disabled;"), {
    message: "the tab modified",
  });
}

test("a close from the window system with an unsaved tab asks first; declined, the edits stay; accepted, the window closes", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = { "proj/readme.md": "# Readme\n\nfirst words\n" };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const readme = app.files["proj/readme.md"];
    await openStoredFolder(app, path.join(app.dirs.files, "proj"));
    await waitUntil(() => app.execute("return document.querySelector('[data-path]') !== null;"), { message: "the tree" });
    await editFile(app, readme, " and more");

    dialogs.queue(false);
    requestClose(app);
    await waitUntil(() => dialogs.calls().length === 1, { message: "the question" });
    const [asked] = dialogs.calls();
    assert.equal(asked.command, "plugin:dialog|confirm");
    assert.match(asked.args.message, /1 file has unsaved changes/);
    // Declined: nothing closes, and the shell does not ask in the page's stead later.
    await sleep(4000);
    assert.equal(dialogs.calls().length, 1);
    assert.equal(app.exitInfo(), null);
    assert.equal(programWindows(app).length, 1);
    assert.ok(await app.execute("const b = document.querySelector('[data-action=save]'); return b !== null && !b.disabled;"), "the edit is still there");
    assert.equal(fs.readFileSync(readme, "utf8"), files["proj/readme.md"]);

    dialogs.queue(true);
    requestClose(app);
    const { status } = await app.waitForExit(15000);
    assert.equal(status, 0);
    assert.equal(dialogs.calls().length, 2);
    assert.equal(fs.readFileSync(readme, "utf8"), files["proj/readme.md"], "the unsaved edit is not written");
    assert.ok(!dialogs.calls().some((c) => c.command === "close"), "the page answered itself");
  });
});

test("a page that does not answer a close request in time gets the shell's own question", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  await withApp(t, { env: dialogs.env }, async (app) => {
    await openHomeScreen(app);
    const hang = (ms) => app.execute("const ms = arguments[0]; setTimeout(() => { const end = Date.now() + ms; while (Date.now() < end); }, 50);", ms);

    dialogs.queue(false);
    await hang(9000);
    await sleep(1000);
    const window = requestClose(app);
    await waitUntil(() => dialogs.calls().length === 1, { timeout: 10000, message: "the shell's question" });
    assert.deepEqual(dialogs.calls()[0].args.label, "main");
    assert.equal(dialogs.calls()[0].command, "close");
    assert.match(dialogs.calls()[0].args.message, /not responding/);
    // Declined: the window stays, and the page that comes back does not close it either.
    await sleep(8000);
    await waitForPage(app);
    assert.equal(app.exitInfo(), null);
    assert.deepEqual(programWindows(app), [window]);

    dialogs.queue(true);
    await hang(9000);
    await sleep(1000);
    requestClose(app, window);
    const { status } = await app.waitForExit(20000);
    assert.equal(status, 0);
    assert.equal(dialogs.calls().length, 2);
  });
});

test("a further window answers its own close request: with nothing unsaved it closes at once and the main window stays", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  await withApp(t, { env: dialogs.env }, async (app) => {
    await openHomeScreen(app);
    const before = programWindows(app);
    await app.execute("document.querySelector('.titlebar-btn[aria-label=\"New Window\"]').click();");
    const further = await waitUntil(() => programWindows(app).find((id) => !before.includes(id)), { timeout: 30000, message: "the further window shown" });
    requestClose(app, further);
    await waitUntil(() => programWindows(app).length === 1, { message: "the further window closed" });
    assert.deepEqual(programWindows(app), before);
    assert.deepEqual(dialogs.calls(), [], "nothing to ask about");
    assert.equal(app.exitInfo(), null);
  });
});
