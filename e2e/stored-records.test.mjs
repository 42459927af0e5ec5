// Damaged stored records in the real program: the page starts, shows the
// valid rest and never lands on the crash screen.
import assert from "node:assert/strict";
import test from "node:test";

import { startApp, waitForPage, waitUntil } from "./lib/index.mjs";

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
