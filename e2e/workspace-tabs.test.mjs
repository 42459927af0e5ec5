// Tabs in the real program: a file opened from the tree, the project's tabs
// coming back when it is reopened from the home screen, and an unedited tab
// following its file when it changes on disk.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, doubleClickRow, openStoredFolder, rowExists, tabIds } from "./lib/workspace.mjs";

const pageText = (app) => app.execute("return document.body.innerText;");

test("a file opened from the tree comes back with the project's session", async (t) => {
  const files = { "notes/readme.md": "# Notes\n\nfirst words\n", "notes/todo.md": "# Todo\n\nbuy milk\n" };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/notes`;
    const readme = app.files["notes/readme.md"];
    const todo = app.files["notes/todo.md"];
    await openStoredFolder(app, folder);
    await waitUntil(() => rowExists(app, readme), { message: "the tree row of readme.md" });

    await doubleClickRow(app, readme);
    await waitUntil(async () => (await tabIds(app)).includes(readme), { message: "a tab for readme.md" });
    await doubleClickRow(app, todo);
    await waitUntil(async () => (await tabIds(app)).length === 2, { message: "a second tab" });
    assert.deepEqual(await tabIds(app), [readme, todo]);
    assert.equal(await activeTab(app), todo);
    await waitUntil(async () => (await pageText(app)).includes("buy milk"), { message: "the document of todo.md" });
    // A second open of an open file only activates its tab.
    await doubleClickRow(app, readme);
    await waitUntil(async () => (await activeTab(app)) === readme, { message: "readme.md active again" });
    assert.equal((await tabIds(app)).length, 2);

    await app.execute("document.querySelector('[title=\"Home menu\"]').click();");
    await waitUntil(() => app.execute("return document.querySelector('[data-project]') !== null;"), {
      message: "the home screen with the project",
    });
    const saved = await app.execute("return JSON.parse(localStorage.getItem('zunta-projects')).state.projects[0].session;");
    assert.deepEqual(
      saved.tabs.map((tab) => tab.id),
      [readme, todo],
    );
    assert.equal(saved.activeTabId, readme);
    assert.equal("content" in saved.tabs[0], false, "saved tabs carry no file text");

    // Changed while the project was closed: the restored tab shows the file as it is now.
    fs.writeFileSync(readme, "# Notes\n\nwritten while away\n");
    await app.execute("document.querySelector('[data-project]').click();");
    await waitUntil(async () => (await tabIds(app)).length === 2, { message: "the restored tabs" });
    assert.deepEqual(await tabIds(app), [readme, todo]);
    assert.equal(await activeTab(app), readme);
    await waitUntil(async () => (await pageText(app)).includes("written while away"), {
      message: "the restored tab read afresh",
    });
  });
});

test("an unedited tab follows its file when it changes on disk", async (t) => {
  const files = { "watched/page.md": "# Page\n\nold line\n" };
  await withApp(t, { files }, async (app) => {
    const page = app.files["watched/page.md"];
    await openStoredFolder(app, `${app.dirs.files}/watched`);
    await waitUntil(() => rowExists(app, page), { message: "the tree row of page.md" });
    await doubleClickRow(app, page);
    await waitUntil(async () => (await pageText(app)).includes("old line"), { message: "the document" });
    // The watcher starts with the sidebar: a new file's row in the tree shows it listens.
    const probe = `${app.dirs.files}/watched/probe.md`;
    fs.writeFileSync(probe, "probe");
    await waitUntil(() => rowExists(app, probe), { message: "the tree row of a file made after the start" });
    fs.writeFileSync(page, "# Page\n\nnew line from disk\n");
    await waitUntil(async () => (await pageText(app)).includes("new line from disk"), {
      timeout: 10000,
      message: "the tab to show the new text",
    });
    assert.deepEqual(await tabIds(app), [page]);
  });
});
