// A folder far longer than the sidebar in the real program: the tree scrolls
// inside the sidebar, draws only the rows near the view, and the rows reached
// by scrolling or by the filter open like any other.
import assert from "node:assert/strict";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { click, doubleClick, findBy, openStoredFolder, rowOf, tabIds, treePaths, typeInto } from "./lib/workspace.mjs";

const COUNT = 600;
const name = (i) => `note-${String(i).padStart(3, "0")}.md`;

test("a long folder scrolls inside the sidebar and draws only the rows near the view", async (t) => {
  const files = {};
  for (let i = 0; i < COUNT; i++) files[`long/${name(i)}`] = `# Note ${i}\n`;
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/long`;
    await openStoredFolder(app, folder);
    await rowOf(app, `${folder}/${name(0)}`);

    const geometry = () =>
      app.execute(
        `const tree = document.querySelector('[role=tree]');
         return { rows: Number(tree.dataset.rows), drawn: tree.querySelectorAll('[data-path]').length,
                  height: tree.clientHeight, scrollHeight: tree.scrollHeight, windowHeight: innerHeight };`,
      );
    const before = await geometry();
    assert.equal(before.rows, COUNT);
    // The tree is its own scrolling box, no taller than the window.
    assert.ok(before.height > 0 && before.height < before.windowHeight, JSON.stringify(before));
    assert.ok(before.scrollHeight > before.height * 5, JSON.stringify(before));
    assert.ok(before.drawn < 150, `drew ${before.drawn} rows`);

    const last = `${folder}/${name(COUNT - 1)}`;
    assert.equal((await treePaths(app)).includes(last), false);
    await app.execute("const tree = document.querySelector('[role=tree]'); tree.scrollTop = tree.scrollHeight;");
    const row = await rowOf(app, last);
    // The last row lies inside the scrolled box, not below it.
    const inside = await app.execute(
      `const tree = document.querySelector('[role=tree]').getBoundingClientRect();
       const row = arguments[0].getBoundingClientRect();
       return row.top >= tree.top && row.bottom <= tree.bottom + 1;`,
      { "element-6066-11e4-a52e-4f735466cecf": row },
    );
    assert.equal(inside, true);
    assert.equal((await treePaths(app)).includes(`${folder}/${name(0)}`), false);
    await doubleClick(app, row);
    await waitUntil(async () => (await tabIds(app)).includes(last), { message: "a tab for the last note" });

    // The filter shortens the list; what it keeps is drawn from the top.
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"Toggle filter bar\"]');"));
    const field = await findBy(app, "return document.querySelector('input[placeholder^=\"Filter by name\"]');");
    await typeInto(app, field, "note-05?.md");
    const kept = Array.from({ length: 10 }, (_, i) => `${folder}/${name(50 + i)}`);
    await waitUntil(async () => JSON.stringify(await treePaths(app)) === JSON.stringify(kept), {
      message: "the ten notes the filter keeps",
    });
    assert.equal((await geometry()).rows, 10);
  });
});
