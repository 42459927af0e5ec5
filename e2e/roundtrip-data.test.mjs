// A data file edited in the tree of the real program: leaving a field untouched
// leaves the tab unmodified, and one edit saved with Ctrl+S changes only that
// value's bytes on disk (indentation, a big integer, no final line break).
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { click, findBy, KEY, openStoredFolder, doubleClickRow, rowExists } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const MANIFEST = '{\n    "name": "widget",\n    "version": "2.3.0",\n    "id": 12345678901234567890,\n    "ratio": 3.0\n}';

const field = (label) => `return document.querySelector('input[aria-label="${label}"]');`;
const saveEnabled = (app) => app.execute("return document.querySelector('[data-action=save]')?.disabled === false;");

test("a tree edit saved with Ctrl+S rewrites only that value; a visited field writes nothing", async (t) => {
  await withApp(t, { files: { "data/package.json": MANIFEST } }, async (app) => {
    const file = app.files["data/package.json"];
    await openStoredFolder(app, `${app.dirs.files}/data`);
    await waitUntil(() => rowExists(app, file), { message: "the tree row of package.json" });
    await doubleClickRow(app, file);
    await waitUntil(() => app.execute("return document.querySelectorAll('.data-tree-row').length === 4;"), { message: "the tree of package.json" });

    const enterEditMode = async () => {
      await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
      await click(app, await findBy(app, "return document.querySelector('[data-view-mode=split]');"));
      return findBy(app, field("id"));
    };
    const id = await enterEditMode();

    // The big integer as written; a visit by Enter, by a click elsewhere and by Escape
    // (which also leaves edit mode) changes nothing.
    assert.equal(await app.execute("return arguments[0].value;", { "element-6066-11e4-a52e-4f735466cecf": id }), "12345678901234567890");
    await click(app, id);
    await app.driver.sendKeys(id, KEY.enter);
    await click(app, await findBy(app, field("name name")));
    await click(app, id);
    const ratio = await findBy(app, field("ratio"));
    await click(app, ratio);
    await app.driver.sendKeys(ratio, KEY.escape);
    await waitUntil(() => app.execute("return document.querySelector('.editor-toolbar') === null;"), { message: "edit mode left by Escape" });
    await enterEditMode();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await saveEnabled(app), false, "a visit leaves the tab unmodified");
    assert.equal(fs.readFileSync(file, "utf8"), MANIFEST);

    const version = await findBy(app, field("version"));
    await click(app, version);
    await app.driver.sendKeys(version, `${CTRL}a${CTRL}2.4.0${KEY.enter}`);
    await waitUntil(() => saveEnabled(app), { message: "the tab to carry the edit" });
    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}s${CTRL}`);
    await waitUntil(() => fs.readFileSync(file, "utf8").includes("2.4.0"), { message: "the file written by Ctrl+S" });
    assert.equal(fs.readFileSync(file, "utf8"), MANIFEST.replace('"2.3.0"', '"2.4.0"'));
  });
});
