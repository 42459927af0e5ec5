// The data viewers in the real program: a CSV file as a table, a JSON file
// as a tree with its secret masked, and a JSON value edited in the preview pane.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { click, doubleClickRow, elementArg, findBy, openStoredFolder, rowExists } from "./lib/workspace.mjs";

const files = {
  "data/people.csv": 'name,city,age\r\nAda,"London, UK",36\r\nBob,Paris,9\r\nCy,Rome,100\r\n',
  "data/config.json": JSON.stringify({ server: { host: "localhost", port: 8080 }, password: "s3cret-pass", tags: ["a", "b"] }, null, 4),
};

const tableText = (app) =>
  app.execute(
    `const table = document.querySelector('.csv-table');
     if (!table) return null;
     return [...table.querySelectorAll('tr')].filter((row) => row.cells.length > 1).map((row) => [...row.cells].map((cell) => cell.innerText.replace(/[↕↑↓]/g, '').trim()));`,
  );
const treeRows = (app) =>
  app.execute("return [...document.querySelectorAll('.data-tree-row')].map((row) => [row.dataset.treePath, row.innerText.replace(/\\s+/g, ' ').trim()]);");

test("a CSV file opens as a table and a JSON file as a tree with its secret masked", async (t) => {
  await withApp(t, { files }, async (app) => {
    const csv = app.files["data/people.csv"];
    const json = app.files["data/config.json"];
    await openStoredFolder(app, `${app.dirs.files}/data`);
    await waitUntil(() => rowExists(app, csv), { message: "the tree row of people.csv" });

    await doubleClickRow(app, csv);
    await waitUntil(async () => (await tableText(app))?.length === 4, { message: "the table of people.csv" });
    assert.deepEqual(await tableText(app), [
      ["#", "name", "city", "age"],
      ["1", "Ada", "London, UK", "36"],
      ["2", "Bob", "Paris", "9"],
      ["3", "Cy", "Rome", "100"],
    ]);
    assert.equal(await app.execute("return document.querySelector('.viewer-bar .csv-count').textContent;"), "3 rows × 3 columns");
    // A click on a heading sorts the ages as numbers.
    const ageHeading = await findBy(app, "return document.querySelectorAll('th.csv-head')[2];");
    await click(app, ageHeading);
    await waitUntil(async () => (await tableText(app))[1][3] === "9", { message: "the table sorted by age" });
    assert.deepEqual((await tableText(app)).slice(1).map((row) => row[3]), ["9", "36", "100"]);
    assert.match(await app.execute("return arguments[0].textContent;", elementArg(ageHeading)), /↑/);

    await doubleClickRow(app, json);
    await waitUntil(async () => (await treeRows(app)).length > 0, { message: "the tree of config.json" });
    assert.deepEqual(
      (await treeRows(app)).map(([path]) => path),
      ["server", "server.host", "server.port", "password", "tags", "tags.0", "tags.1"],
    );
    const rows = Object.fromEntries(await treeRows(app));
    assert.match(rows["server.host"], /^host ?: ?"localhost"/);
    assert.match(rows["server.port"], /8080/);
    assert.doesNotMatch(rows.password, /s3cret/);
    assert.match(rows.password, /•{11}/);
    assert.equal(await app.execute("return document.body.innerText.includes('s3cret-pass');"), false);

    // Switched off, the value shows in clear.
    await click(app, await findBy(app, "return document.querySelector('.viewer-bar button[title=\"Mask secrets\"]');"));
    await waitUntil(async () => Object.fromEntries(await treeRows(app)).password.includes('"s3cret-pass"'), {
      message: "the password in clear",
    });

    // The graph draws one box per object or array.
    await click(app, await findBy(app, "return [...document.querySelectorAll('.view-switch button')].find((b) => b.textContent === 'Graph');"));
    await waitUntil(async () => (await app.execute("return document.querySelectorAll('.json-graph-box').length;")) === 3, {
      message: "the graph's boxes",
    });
  });
});

test("a JSON value edited in the preview pane of the split layout reaches the editor and the file", async (t) => {
  const CTRL = "\uE009";
  const ENTER = "\uE007";
  await withApp(t, { files }, async (app) => {
    const json = app.files["data/config.json"];
    await openStoredFolder(app, `${app.dirs.files}/data`);
    await waitUntil(() => rowExists(app, json), { message: "the tree row of config.json" });
    await doubleClickRow(app, json);
    await waitUntil(async () => (await treeRows(app)).length > 0, { message: "the tree of config.json" });

    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await click(app, await findBy(app, "return document.querySelector('[data-view-mode=split]');"));
    // The tree's controls move to the edit toolbar.
    await waitUntil(() => app.execute("return document.querySelector('.editor-toolbar')?.innerText.includes('Mask secrets') ?? false;"), {
      message: "the tree's controls in the edit toolbar",
    });
    const port = await findBy(app, "return document.querySelector('input[aria-label=\"server.port\"]');");
    await click(app, port);
    await app.driver.sendKeys(port, `${CTRL}a${CTRL}9090${ENTER}`);
    await waitUntil(() => app.execute("return document.querySelector('[data-action=save]')?.disabled === false;"), {
      message: "the tab to carry the edit",
    });
    await click(app, await findBy(app, "return document.querySelector('[data-action=save]');"));
    await waitUntil(() => fs.readFileSync(json, "utf8").includes('"port": 9090'), { message: "the file written" });
    // Written in place: only the value's digits change, the four-space indentation stays.
    assert.equal(fs.readFileSync(json, "utf8"), files["data/config.json"].replace('"port": 8080', '"port": 9090'));
  });
});
