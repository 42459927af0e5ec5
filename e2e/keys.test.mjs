// Every row of the main layout's shortcut table, pressed on the X server's
// keyboard (XTEST): the keys reach the page as a person's keyboard sends
// them, Shift+Tab as its own key (ISO_Left_Tab) among them.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { xkeys, xpoint, xtest } from "./lib/xinput.mjs";
import { activeTab, openStoredFolder, openTreeFile, tabIds } from "./lib/workspace.mjs";

const has = (app, css) => app.execute("return document.querySelector(arguments[0]) !== null;", css);
const tocOn = (app) => app.execute("return document.querySelector('.tab-toggles .tab-toggle:not(.tab-edit-toggle)')?.classList.contains('on') ?? null;");
const sidebarCollapsed = (app) => has(app, '[title="Expand sidebar"]');
const activate = (app, id) =>
  app.execute("[...document.querySelectorAll('[role=tab]')].find((el) => el.dataset.tabId === arguments[0]).click();", id);

test("each shortcut of the table works from the X keyboard", async (t) => {
  const files = {
    "keys/a.md": "# Alpha\n\nfirst file\n",
    "keys/b.md": "# Beta\n\nsecond file\n",
    "keys/c.md": "# Gamma\n\nthird file\n",
  };
  await withApp(t, { files }, async (app) => {
    const [a, b, c] = ["a", "b", "c"].map((n) => app.files[`keys/${n}.md`]);
    await openStoredFolder(app, `${app.dirs.files}/keys`);
    for (const file of [a, b, c]) await openTreeFile(app, file);
    // With no window manager the window under the pointer takes the keys.
    xpoint(app, { dx: 700, dy: 400 });

    const tocAtStart = await tocOn(app);
    const rows = [
      ["ctrl+Tab", "from the last tab to the first", async () => (await activeTab(app)) === a],
      ["ctrl+shift+Tab", "from the first tab to the last", async () => (await activeTab(app)) === c],
      ["ctrl+w", "closes the active tab", async () => !(await tabIds(app)).includes(c)],
      ["ctrl+shift+t", "reopens the closed tab", async () => (await tabIds(app)).includes(c)],
      ["ctrl+b", "collapses the sidebar", () => sidebarCollapsed(app)],
      ["ctrl+backslash", "expands it again", async () => !(await sidebarCollapsed(app))],
      ["ctrl+shift+e", "turns the table of contents over", async () => (await tocOn(app)) === !tocAtStart],
      ["ctrl+shift+f", "opens the search", async () => (await activeTab(app)) === "__search__"],
      ["ctrl+comma", "opens the settings", async () => (await activeTab(app)) === "__settings__"],
    ];
    for (const [chord, what, done] of rows) {
      xkeys(app, chord);
      await waitUntil(done, { timeout: 15000, message: `${chord} ${what}` });
    }

    // Edit mode, a save and leaving it, on a file.
    await activate(app, a);
    await waitUntil(async () => (await activeTab(app)) === a, { message: "a.md active" });
    xkeys(app, "ctrl+e");
    await waitUntil(() => has(app, ".monaco-editor .view-lines"), { timeout: 60000, message: "ctrl+e: the editor" });
    await waitUntil(() => app.execute("return document.querySelector('.monaco-editor .view-lines').textContent.replace(/\u00a0/g, ' ').includes('first file');"), {
      timeout: 60000,
      message: "the editor with the file's text",
    });
    // A click on the text gives the editor the focus, once it is ready to take it.
    await waitUntil(
      async () => {
        const r = await app.execute("const r = document.querySelector('.monaco-editor .view-lines').getBoundingClientRect(); return { x: r.left, y: r.top };");
        xpoint(app, { dx: Math.round(r.x) + 200, dy: Math.round(r.y) + 8, click: true });
        return app.execute("return document.activeElement?.closest('.monaco-editor') != null;");
      },
      { timeout: 30000, interval: 500, message: "the editor to take the focus" },
    );
    xtest(app, [{ keys: ["ctrl", "End"] }, { text: "\ntyped from the keyboard", delay: 0.01 }]);
    xkeys(app, "ctrl+s");
    await waitUntil(() => fs.readFileSync(a, "utf8").includes("typed from the keyboard"), {
      timeout: 15000,
      message: "ctrl+s: the file written",
    });
    // Escape from outside the editor, where a first one may only close its suggestions.
    await app.execute("document.activeElement?.blur();");
    xkeys(app, "Escape");
    await waitUntil(async () => !(await has(app, ".monaco-editor")), { timeout: 15000, message: "Escape: edit mode left" });
    assert.equal(fs.readFileSync(a, "utf8"), "# Alpha\n\nfirst file\n\ntyped from the keyboard");
  });
});
