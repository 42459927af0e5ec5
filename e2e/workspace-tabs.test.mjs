// Tabs in the real program: a file opened from the tree, the project's tabs
// coming back when it is reopened from the home screen, and an unedited tab
// following its file when it changes on disk.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, doubleClickRow, openStoredFolder, openTreeFile, rowExists, tabIds } from "./lib/workspace.mjs";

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

// Where each tab stands against the strip's view, as the engine lays them out.
const stripLayout = (app) =>
  app.execute(`
    const strip = document.querySelector('.tab-strip');
    const view = strip.getBoundingClientRect();
    return {
      scrollLeft: strip.scrollLeft,
      overflows: strip.scrollWidth > strip.clientWidth + 1,
      tabs: [...strip.querySelectorAll('[role=tab]')].map((el) => {
        const r = el.getBoundingClientRect();
        const name = el.querySelector('.tab-name');
        return {
          id: el.dataset.tabId,
          active: el.classList.contains('active'),
          drawn: getComputedStyle(el).visibility === 'visible' && r.right > view.left && r.left < view.right,
          whole: r.left >= view.left - 0.5 && r.right <= view.right + 0.5,
          ellipsis: getComputedStyle(name).textOverflow === 'ellipsis' && name.scrollWidth > name.clientWidth,
        };
      }),
    };`);

const cutTabs = (layout) => layout.tabs.filter((tab) => tab.drawn && !tab.whole).map((tab) => tab.id);
const activeWhole = (layout) => layout.tabs.find((tab) => tab.active)?.whole === true;

// Smooth scrolls take their time on a busy machine: waits for the strip to
// come to a layout that `ok` accepts, and answers it.
async function stripWhere(app, ok, message) {
  let last = null;
  try {
    return await waitUntil(async () => {
      last = await stripLayout(app);
      return ok(last) ? last : null;
    }, { timeout: 15000, message });
  } catch (e) {
    throw new Error(`${e.message}; the strip: ${JSON.stringify(last)}`);
  }
}

test("overflowing tabs scroll whole, long names end in their own ellipsis, and the active tab stays in view", async (t) => {
  const names = Array.from({ length: 16 }, (_, i) => `path-and-diagram-of-the-release-${String(i + 1).padStart(2, "0")}.md`);
  const files = Object.fromEntries(names.map((name) => [`many/${name}`, `# ${name}\n`]));
  await withApp(t, { files }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/many`);
    const paths = names.map((name) => app.files[`many/${name}`]);
    for (const file of paths) await openTreeFile(app, file);

    const whole = (layout) => activeWhole(layout) && cutTabs(layout).length === 0 && layout.tabs.some((tab) => tab.drawn);
    let layout = await stripWhere(app, whole, "the last opened tab whole in view, no tab cut");
    assert.ok(layout.overflows, "sixteen long tabs overflow the strip");
    assert.ok(layout.tabs.every((tab) => tab.ellipsis), "each long name is cut by its own tab's ellipsis");
    assert.equal(layout.tabs.find((tab) => tab.active).id, paths.at(-1));

    // The first tab, far out of view: activated, the strip goes back to its start.
    await app.execute("document.querySelector('[role=tab]').click();");
    await stripWhere(app, (l) => l.tabs[0].active && l.scrollLeft === 0 && whole(l), "the first tab whole in view");

    // One in the middle, opened again from the tree.
    await doubleClickRow(app, paths[9]);
    await stripWhere(app, (l) => l.tabs[9].active && whole(l), "the tenth tab whole in view");

    // The arrows step by a fixed amount: what they leave at the edges is not drawn cut.
    for (let i = 0; i < 3; i++) {
      const before = (await stripLayout(app)).scrollLeft;
      await app.execute("document.querySelector('.tab-scroll-right').click();");
      await stripWhere(app, (l) => l.scrollLeft > before && cutTabs(l).length === 0, `the right arrow ${i + 1}`);
    }
    const before = (await stripLayout(app)).scrollLeft;
    await app.execute("document.querySelector('.tab-scroll-left').click();");
    await stripWhere(app, (l) => l.scrollLeft < before && cutTabs(l).length === 0, "the left arrow");
  });
});
