// An archive in the tree of the real program: opened as a read-only folder,
// a file inside it in a tab, and closed again with its extraction folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import {
  KEY,
  click,
  doubleClick,
  findBy,
  menuLabels,
  openStoredFolder,
  rightClick,
  rowOf,
  treeMenu,
  treePaths,
} from "./lib/workspace.mjs";

// A zip of {name: text, or {name: ...} for a zip inside}, written with Python's zipfile.
const ZIP_SCRIPT = `
import io, json, sys, zipfile
def build(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, value in entries.items():
            z.writestr(name, build(value) if isinstance(value, dict) else value)
    return out.getvalue()
open(sys.argv[1], "wb").write(build(json.loads(sys.argv[2])))
`;
function makeZip(file, entries) {
  execFileSync("python3", ["-c", ZIP_SCRIPT, file, JSON.stringify(entries)]);
}

test("an archive opens in the tree as a read-only folder and closes with its extraction folder", async (t) => {
  const files = { "shelf/readme.md": "# Shelf\n" };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/shelf`;
    const archive = `${folder}/bundle.zip`;
    makeZip(archive, {
      "top.md": "# Top\n",
      "inner/deep.md": "# Deep\n\ninside the archive\n",
      "inner/more/leaf.txt": "leaf\n",
      "inner/nested.zip": { "n.md": "# N\n" },
    });
    await openStoredFolder(app, folder);
    await rowOf(app, archive);
    assert.deepEqual(await treePaths(app), [archive, `${folder}/readme.md`]);
    const extracted = path.join(app.dirs.tmp, "zunta-archives");
    const expandedState = () =>
      app.execute("return [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]).getAttribute('aria-expanded');", archive);

    await click(app, await rowOf(app, archive));
    const inside = await waitUntil(
      async () => {
        const rows = await treePaths(app);
        return rows.length > 2 && rows;
      },
      { message: "the archive's entries" },
    );
    // The archive's rows follow it, folders first, all inside one extraction folder.
    assert.equal(inside[0], archive);
    const [innerRow, topRow] = inside.slice(1, 3);
    assert.equal(path.basename(innerRow), "inner");
    assert.equal(path.basename(topRow), "top.md");
    const dir = path.dirname(innerRow);
    assert.equal(path.dirname(dir), extracted);
    assert.deepEqual(inside, [archive, innerRow, topRow, `${folder}/readme.md`]);
    assert.equal(fs.readFileSync(path.join(dir, "inner/deep.md"), "utf8"), "# Deep\n\ninside the archive\n");
    assert.equal(await expandedState(), "true");

    // The nested folder opens like any folder; its file opens read-only.
    await click(app, await rowOf(app, innerRow));
    const deep = path.join(innerRow, "deep.md");
    await doubleClick(app, await rowOf(app, deep));
    await waitUntil(() => app.execute("return document.body.innerText.includes('inside the archive');"), {
      message: "the archived file's tab",
    });
    assert.deepEqual(await app.execute("return [...document.querySelectorAll('[role=tab]')].map((el) => el.dataset.tabId);"), [deep]);
    assert.equal(await app.execute("return document.querySelector('.tab-edit-toggle').disabled;"), true);

    // An archive inside the archive opens too, into a folder of its own beside the first.
    const nested = path.join(innerRow, "nested.zip");
    await click(app, await rowOf(app, nested));
    const nestedRows = await waitUntil(
      async () => {
        const rows = (await treePaths(app)).filter((p) => p.endsWith("/n.md"));
        return rows.length === 1 && rows;
      },
      { message: "the nested archive's entry" },
    );
    const nestedDir = path.dirname(nestedRows[0]);
    assert.equal(path.dirname(nestedDir), extracted);
    assert.notEqual(nestedDir, dir);

    // Inside the archive the menu offers nothing that changes files.
    await rightClick(app, await rowOf(app, deep));
    await findBy(app, "return document.querySelector('.context-menu');");
    assert.deepEqual(await menuLabels(app), [
      "Reveal in Explorer",
      "Copy full path",
      "Copy relative path",
      "Copy name",
      "Refresh tree",
    ]);
    await app.driver.sendKeys(await findBy(app, "return document.body;"), KEY.escape);
    await waitUntil(async () => (await app.execute("return document.querySelector('.context-menu');")) === null, {
      message: "the menu to close",
    });

    // Closing the archive removes its rows and its extraction folder.
    await click(app, await rowOf(app, archive));
    await waitUntil(async () => (await treePaths(app)).length === 2, { message: "the archive's rows to go" });
    assert.deepEqual(await treePaths(app), [archive, `${folder}/readme.md`]);
    assert.equal(fs.existsSync(dir), false);
    assert.equal(await expandedState(), "false");

    // A new reading of the tree while the archive is open keeps it open but
    // empty; the next click closes it, the one after extracts it again.
    await click(app, await rowOf(app, archive));
    await waitUntil(async () => (await treePaths(app)).includes(topRow), { message: "the archive open again" });
    await treeMenu(app, archive, "Refresh tree");
    await waitUntil(async () => (await treePaths(app)).length === 2, { message: "the refreshed tree" });
    assert.equal(await expandedState(), "true");
    await click(app, await rowOf(app, archive));
    await waitUntil(async () => (await expandedState()) === "false", { message: "the archive to close" });
    assert.equal(fs.existsSync(dir), false);
    await click(app, await rowOf(app, archive));
    await waitUntil(async () => (await treePaths(app)).includes(topRow), { message: "the archive extracted again" });
    // Its folders keep their open state.
    assert.ok((await treePaths(app)).includes(deep));
    assert.ok(fs.existsSync(dir));
  });
});
