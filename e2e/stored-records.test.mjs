// Damaged stored records in the real program: the page starts, shows the
// valid rest and never lands on the crash screen. A settings file written by an
// editor with a byte-order mark, or copied out of local storage, imports.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { reloadPage, startApp, waitForPage, waitUntil, withApp } from "./lib/index.mjs";
import { click, dialogAnswers, findBy } from "./lib/workspace.mjs";

const crashed = (app) => app.execute("return document.body.textContent.includes('Something went wrong');");

// Writes the records, then restarts the program on the same data, as the next start would.
async function restartWith(first, records) {
  await first.execute(
    `for (const [key, text] of Object.entries(arguments[0])) localStorage.setItem(key, text);`,
    records,
  );
  const dirs = first.dirs;
  try {
    // A clean exit writes local storage out, as a user's quit does.
    await first.driver.closeWindow().catch(() => {});
    assert.equal((await first.waitForExit()).status, 0);
  } finally {
    await first.stop({ keepDirs: true });
  }
  const app = await startApp({ analytics: false, dirs, waitForPage: false });
  await waitForPage(app);
  return app;
}

const settings = JSON.stringify({ state: { onboardingCompleted: true, themeMode: "light", language: "en" }, version: 21 });

test("a damaged projects record at start opens the home screen with the valid projects", async () => {
  const first = await startApp({ analytics: false, files: { "good/README.md": "# Good\n", "also/notes.md": "notes\n" } });
  const good = first.dirs.files + "/good";
  const also = first.dirs.files + "/also";
  const project = (path, extra = {}) => ({ id: path, path, name: path.split("/").pop(), lastOpenedAt: Date.now(), isFavorite: false, fileTypeFilter: null, ...extra });
  const projects = [
    project(good, { session: { tabs: [null, { id: `${good}/README.md`, path: `${good}/README.md`, name: "README.md" }], activeTabId: null, editingTabId: null, editorViewMode: "raw", expandedFolders: [] } }),
    { ...project("/bad/path"), path: { a: 1 } },
    { ...project("/bad/name"), name: { a: 1 } },
    project(also, { lastOpenedAt: "x", isFavorite: "yes", fileTypeFilter: "md", session: { tabs: "x" } }),
    null,
    [1, 2],
  ];
  const app = await restartWith(first, {
    "zunta-settings": settings,
    "zunta-storage": JSON.stringify({ state: { selectedFolder: null, sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: good }, version: 0 }),
    "zunta-projects": JSON.stringify({ state: { projects }, version: 2 }),
  });
  try {
    const listed = await waitUntil(
      () => app.execute("const rows = [...document.querySelectorAll('[data-project]')]; return rows.length ? rows.map((r) => r.getAttribute('data-project')) : null;"),
      { message: "the listed projects" },
    );
    assert.deepEqual(listed.sort(), [also, good].sort());
    assert.equal(await crashed(app), false);
    // The session with a null tab still counts its one readable tab, and opens it.
    const label = await app.execute("return [...document.querySelectorAll('button')].map((b) => b.textContent).find((t) => t.startsWith('Return to session')) ?? null;");
    assert.equal(label, "Return to session (1 open tab)");
    await app.execute("[...document.querySelectorAll('button')].find((b) => b.textContent.startsWith('Return to session')).click();");
    const tabs = await waitUntil(
      () => app.execute("const t = [...document.querySelectorAll('[data-tab-id]')].map((e) => e.dataset.tabId); return t.length ? t : null;"),
      { message: "the restored tab" },
    );
    assert.deepEqual(tabs, [`${good}/README.md`]);
    assert.equal(await crashed(app), false);
  } finally {
    await app.stop();
  }
});

test("a stored folder whose session is damaged reopens with its readable tabs", async () => {
  const first = await startApp({ analytics: false, files: { "docs/a.md": "# A\n", "docs/b.md": "# B\n" } });
  const docs = first.dirs.files + "/docs";
  const session = {
    tabs: [{ path: `${docs}/a.md`, name: { x: 1 } }, "x", { id: 3, path: `${docs}/b.md`, name: "b.md" }, { path: 7 }],
    activeTabId: ["x"],
    editingTabId: "z",
    editorViewMode: 5,
    expandedFolders: null,
  };
  const app = await restartWith(first, {
    "zunta-settings": settings,
    "zunta-storage": JSON.stringify({ state: { selectedFolder: docs, sidebarWidth: "wide", sidebarCollapsed: "no", lastSessionFolder: { a: 1 } }, version: 0 }),
    "zunta-projects": JSON.stringify({ state: { projects: [{ id: docs, path: docs, name: "docs", lastOpenedAt: null, isFavorite: 1, fileTypeFilter: [], session }] }, version: 2 }),
  });
  try {
    const tabs = await waitUntil(
      () => app.execute("const t = [...document.querySelectorAll('[data-tab-id]')].map((e) => e.dataset.tabId); return t.length === 2 ? t : null;"),
      { message: "the two readable tabs" },
    );
    assert.deepEqual(tabs, [`${docs}/a.md`, `${docs}/b.md`]);
    assert.equal(await crashed(app), false);
  } finally {
    await app.stop();
  }
});

test("settings import: a byte-order mark, a stored record with its wrapper, and a file without settings", async (t) => {
  const dialogs = dialogAnswers();
  try {
    await withApp(t, { analytics: false, env: dialogs.env, files: { "proj/readme.md": "# hi" } }, async (app) => {
      await reloadPage(
        app,
        `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light', language: 'en', lastUpdateCheck: new Date().toISOString() }, version: 21 }));
         localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
        path.join(app.dirs.files, "proj"),
      );
      const body = await findBy(app, "return document.querySelector('[data-path]') && document.body;");
      await app.driver.sendKeys(body, "\uE009,\uE009");
      await findBy(app, "return document.querySelector('[data-testid=settings-content]');");
      const stored = () => app.execute("return JSON.parse(localStorage.getItem('zunta-settings')).state;");
      const importFile = async (name, bytes) => {
        const file = path.join(app.dirs.files, name);
        fs.writeFileSync(file, bytes);
        dialogs.queue(file);
        await click(app, await findBy(app, "return document.querySelector('[data-testid=settings-menu-button]');"));
        await click(app, await findBy(app, "return [...document.querySelectorAll('[role=menuitem]')].find((el) => el.textContent.trim() === 'Import settings') ?? null;"));
      };

      await importFile("bom.json", Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('{\r\n  "fontSize": 19\r\n}\r\n')]));
      await waitUntil(async () => (await stored()).fontSize === 19, { message: "the font size of the file with a byte-order mark" });

      const record = JSON.stringify({ state: { ...(await stored()), fontSize: 21, tocWidth: 300 }, version: 21 });
      await importFile("record.json", record);
      await waitUntil(async () => (await stored()).fontSize === 21, { message: "the font size of the stored record" });
      assert.equal((await stored()).tocWidth, 300);

      await importFile("none.json", JSON.stringify({ theme: "dark", size: 3 }));
      const alert = await findBy(app, "return [...document.querySelectorAll('[role=alert]')].find((el) => el.textContent.includes('holds no settings')) ?? null;");
      assert.equal(await app.execute("return arguments[0].textContent.trim();", { "element-6066-11e4-a52e-4f735466cecf": alert }), "This file holds no settings");
      assert.equal((await stored()).fontSize, 21);
    });
  } finally {
    dialogs.remove();
  }
});
