// The data viewers in the real program: a CSV file as a table, a JSON file
// as a tree with its secret masked, a JSON value edited in the preview pane,
// TOML's date forms, parse errors with their place, and a multi-line env secret.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { click, doubleClickRow, elementArg, findBy, openStoredFolder, openTreeFile, rowExists } from "./lib/workspace.mjs";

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

// Realistic data files: a release manifest with TOML's lower-case date forms, files that break
// part-way, and a deployment env file holding a private key quoted over several lines.
const PEM_LINES = [
  "MIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lgOEePzNm0tRgeLezV6ffAt0gun",
  "VTLw7onLRnrq0/IzW7yWR7QkrmBL7jTKEn5u+qKhbwKfBstIs+bMY2Zkp18gnTxK",
];
const dataFiles = {
  "data/release.toml": [
    "\uFEFF# release manifest",
    'name = "zunta"',
    "released = 1987-07-05T17:45:00z",
    "[build]",
    "started = 1987-07-05t17:40:00.123456Z",
    "",
  ].join("\r\n"),
  "data/package.json": '{\n  "name": "app",\n  "version": ,\n  "private": true\n}\n',
  "data/compose.yaml": "services:\n  web:\n    image: nginx\n   ports: [80]\n",
  "data/Cargo.toml": '[package]\nname = "app"\nname = "again"\n',
  "data/late.toml": 'released = 1987-07-05T17:45:00z\nname = = "x"\n',
  "data/.env": ["# deployment", "APP_NAME='zunta demo'", `PRIVATE_KEY="-----BEGIN RSA PRIVATE KEY-----`, ...PEM_LINES, '-----END RSA PRIVATE KEY-----"', "PORT=8080", ""].join("\n"),
};

test("a TOML file with lower-case date forms opens with its values, broken data files name the line and column, and a multi-line env secret stays masked", async (t) => {
  await withApp(t, { files: dataFiles }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/data`);
    const open = (name) => openTreeFile(app, app.files[`data/${name}`]);
    // The place shown in the header of this file's viewer (other tabs may keep theirs).
    const placeShown = (name) =>
      app.execute(
        "return [...document.querySelectorAll('.tree-parse-error-at')].find((el) => el.closest('.viewer-bar')?.querySelector('.viewer-file-name')?.textContent === arguments[0])?.textContent ?? null;",
        name,
      );

    await open("release.toml");
    await waitUntil(async () => (await treeRows(app)).some(([path]) => path === "released"), { message: "the values of release.toml" });
    const rows = Object.fromEntries(await treeRows(app));
    assert.match(rows.released, /1987-07-05T17:45:00/);
    assert.match(rows["build.started"], /1987-07-05t17:40:00\.123456Z/);
    assert.equal(await app.execute("return document.querySelector('.tree-parse-error');"), null);

    for (const [name, place] of [
      ["package.json", "Line 3, column 14, at “,”"],
      ["compose.yaml", /^Line 4, column \d+/],
      ["Cargo.toml", /^Line 3, column 1/],
      // A lower-case date before the fault does not hide where the fault is.
      ["late.toml", /^Line 2, column/],
    ]) {
      await open(name);
      await waitUntil(async () => (await placeShown(name)) !== null, { message: `the parse error of ${name}` });
      const shown = await placeShown(name);
      if (typeof place === "string") assert.equal(shown, place);
      else assert.match(shown, place);
    }

    await open(".env");
    await waitUntil(() => app.execute("return document.querySelectorAll('.ini-viewer .kv-entry').length === 3;"), { message: "the three env entries" });
    const text = await app.execute("return document.body.innerText;");
    for (const line of PEM_LINES) assert.ok(!text.includes(line), "no line of the key in clear");
    assert.equal(await app.execute("return document.querySelectorAll('.ini-viewer .kv-value [data-masked=hidden]').length;"), 1);
  });
});

// A lock file of a large project, and a message catalogue of 20,000 names with one repeated at
// its end: both long enough to be read off the page.
const lockPackages = Array.from(
  { length: 6000 },
  (_, n) => `  /pkg-${n}@${n % 9}.${n % 13}.0:\n    resolution: {integrity: sha512-${"Qm9v".repeat(21)}==}\n    engines: {node: '>=14'}\n    dependencies:\n      dep-a: 1.0.${n % 7}\n    dev: false\n`,
);
const longYamlFiles = {
  "data/pnpm-lock.yaml": `lockfileVersion: '6.0'\n\nsettings:\n  autoInstallPeers: true\n\npackages:\n\n${lockPackages.join("\n")}`,
  "data/messages.yaml": `${Array.from({ length: 20000 }, (_, n) => `msg_${n}: "Message ${n}"`).join("\n")}\nmsg_17: "Again"\n`,
};

test("a long lock file opens as a tree, and a catalogue of 20,000 names says where a name repeats", async (t) => {
  await withApp(t, { files: longYamlFiles }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/data`);
    await openTreeFile(app, app.files["data/pnpm-lock.yaml"]);
    await waitUntil(async () => (await treeRows(app)).some(([path, text]) => path === "lockfileVersion" && text.includes("6.0")), { timeout: 60000, message: "the lock file's tree" });
    assert.ok((await treeRows(app)).some(([path]) => path === "packages"));
    assert.equal(await app.execute("return document.querySelector('.tree-reading');"), null);

    await openTreeFile(app, app.files["data/messages.yaml"]);
    await waitUntil(() => app.execute("return document.querySelector('.tree-parse-error-at')?.textContent ?? null;"), { timeout: 60000, message: "the repeated name's place" });
    assert.match(await app.execute("return document.querySelector('.tree-parse-error-at').textContent;"), /^Line 20001, column 1/);
  });
});
