// Structured edits in the real program: visiting the fields of an env file, a
// CRLF spreadsheet export and a CRLF subtitle file leaves the tab unmodified,
// and a changed value is saved with every other byte of the file as it was; an
// ignore rule switched off and on again, and a refused BibTeX edit, leave the
// file's bytes as they were.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { sleep, waitUntil, withApp } from "./lib/index.mjs";
import { click, doubleClickRow, findBy, KEY, openStoredFolder, rowExists } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const TAB = "\uE004";
const ENV = '# service\nexport API_TOKEN="xyz"\nGREETING="hello world"\nPORT=8080\n';
const CSV = '\uFEFFname,city\r\n"Smith, John",Springfield\r\nAnn,"Paris"\r\n';
const SRT = "7\r\n00:00:01,000 --> 00:00:02,500\r\n- Where were you?\r\n- Out.\r\n\r\n9\r\n00:00:03,000 --> 00:00:04,000\r\nNowhere.\r\n";

const saveEnabled = (app) => app.execute("return document.querySelector('[data-action=save]')?.disabled === false;");

async function editInSplit(app) {
  await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
  await click(app, await findBy(app, "return document.querySelector('[data-view-mode=split]');"));
}

/** Clicks every field of the preview pane in turn and leaves it with Tab. */
async function visitFields(app, selector) {
  const count = await app.execute("return document.querySelectorAll(arguments[0]).length;", selector);
  assert.ok(count > 0, `fields ${selector}`);
  for (let index = 0; index < count; index++) {
    const field = await findBy(app, "return document.querySelectorAll(arguments[0])[arguments[1]];", selector, index);
    await click(app, field);
    await app.driver.sendKeys(field, TAB);
  }
}

async function changeField(app, selector, index, typed) {
  const field = await findBy(app, "return document.querySelectorAll(arguments[0])[arguments[1]];", selector, index);
  await click(app, field);
  await app.driver.sendKeys(field, `${CTRL}a${CTRL}${typed}${KEY.enter}`);
}

async function save(app, file, before) {
  await waitUntil(() => saveEnabled(app), { message: "the tab to carry the edit" });
  await click(app, await findBy(app, "return document.querySelector('[data-action=save]');"));
  await waitUntil(() => fs.readFileSync(file, "utf8") !== before, { message: "the file written" });
  await click(app, await findBy(app, "return document.querySelector('[data-action=exit]');"));
}

test("visiting fields writes nothing and a changed value is saved in place", async (t) => {
  await withApp(t, { files: { "proj/.env": ENV, "proj/people.csv": CSV, "proj/episode.srt": SRT } }, async (app) => {
    const env = app.files["proj/.env"];
    const csv = app.files["proj/people.csv"];
    await openStoredFolder(app, `${app.dirs.files}/proj`);

    await waitUntil(() => rowExists(app, env), { message: "the tree row of .env" });
    await doubleClickRow(app, env);
    await waitUntil(() => app.execute("return document.querySelector('.ini-viewer') !== null;"), { message: "the env viewer" });
    await editInSplit(app);
    const values = ".ini-viewer input[aria-label=value]";
    await waitUntil(async () => (await app.execute("return document.querySelectorAll(arguments[0]).length;", values)) === 3, {
      message: "the env value fields",
    });
    await visitFields(app, ".ini-viewer input");
    await sleep(300);
    assert.equal(await saveEnabled(app), false, "a visit leaves the tab unmodified");
    await changeField(app, values, 1, "hello there world");
    await save(app, env, ENV);
    assert.equal(fs.readFileSync(env, "utf8"), '# service\nexport API_TOKEN="xyz"\nGREETING="hello there world"\nPORT=8080\n');

    await waitUntil(() => rowExists(app, csv), { message: "the tree row of people.csv" });
    await doubleClickRow(app, csv);
    await waitUntil(() => app.execute("return document.querySelector('.csv-table') !== null;"), { message: "the table" });
    await editInSplit(app);
    await waitUntil(() => app.execute("return document.querySelector('.csv-viewer input[aria-label=\"header 1\"]') !== null;"), {
      message: "the cell fields",
    });
    await visitFields(app, ".csv-table input");
    await sleep(300);
    assert.equal(await saveEnabled(app), false, "a visit leaves the table's tab unmodified");
    await changeField(app, '.csv-table input[aria-label="row 2 column 2"]', 0, "Lyon, FR");
    await save(app, csv, CSV);
    assert.equal(fs.readFileSync(csv, "utf8"), '\uFEFFname,city\r\n"Smith, John",Springfield\r\nAnn,"Lyon, FR"\r\n');

    const srt = app.files["proj/episode.srt"];
    await doubleClickRow(app, srt);
    await waitUntil(() => app.execute("return document.querySelector('.subtitle-table') !== null;"), { message: "the cue table" });
    await editInSplit(app);
    await waitUntil(() => app.execute("return document.querySelectorAll('.subtitle-table textarea').length === 2;"), { message: "the cue fields" });
    await visitFields(app, ".subtitle-table input, .subtitle-table textarea");
    await sleep(300);
    assert.equal(await saveEnabled(app), false, "a visit of multi-line cue texts leaves the tab unmodified");
    await changeField(app, ".subtitle-table input[aria-label=start]", 1, "00:00:03.250");
    await save(app, srt, SRT);
    assert.equal(fs.readFileSync(srt, "utf8"), SRT.replace("00:00:03,000", "00:00:03,250"));
  });
});

// A project's .gitignore (CRLF, headings, a rule switched off by hand) and a bibliography.
const GITIGNORE = "# Logs\r\nlogs\r\n*.log\r\n\r\n# Dependency directories\r\nnode_modules\r\n#vendor\r\n\r\n# Build output\r\ndist/\r\n";
const BIB = [
  "% references for the thesis",
  "@article{knuth1984,",
  "  title = {Literate Programming},",
  "  author = {Knuth, Donald E.},",
  "  year = 1984,",
  "}",
  "",
  '@book{lamport1994, title = "LaTeX: A Document Preparation System", year = {1994}}',
  "",
].join("\n");

const ruleSwitch = (app, pattern) =>
  findBy(
    app,
    "return [...document.querySelectorAll('.ignore-rule')].find((row) => row.querySelector('.rule-pattern').textContent === arguments[0])?.querySelector('[role=switch]');",
    pattern,
  );
const switchState = (app, pattern) =>
  app.execute(
    "return [...document.querySelectorAll('.ignore-rule')].find((row) => row.querySelector('.rule-pattern').textContent === arguments[0])?.dataset.enabled ?? null;",
    pattern,
  );

test("an ignore rule switched off and on again gives back the file's exact bytes; a BibTeX edit that breaks the file is refused", async (t) => {
  await withApp(t, { files: { "proj/.gitignore": GITIGNORE, "proj/refs.bib": BIB } }, async (app) => {
    const ignore = app.files["proj/.gitignore"];
    const bib = app.files["proj/refs.bib"];
    await openStoredFolder(app, `${app.dirs.files}/proj`);
    await waitUntil(() => rowExists(app, ignore), { message: "the tree row of .gitignore" });
    await doubleClickRow(app, ignore);
    await waitUntil(() => app.execute("return document.querySelector('.ignore-viewer') !== null;"), { message: "the ignore viewer" });
    // The rule switched off by hand reads as a rule, not as a heading.
    assert.equal(await switchState(app, "vendor"), "false");
    await editInSplit(app);

    await click(app, await ruleSwitch(app, "node_modules"));
    await waitUntil(async () => (await switchState(app, "node_modules")) === "false", { message: "node_modules switched off" });
    await save(app, ignore, GITIGNORE);
    const off = GITIGNORE.replace("\r\nnode_modules\r\n", "\r\n# node_modules\r\n");
    assert.equal(fs.readFileSync(ignore, "utf8"), off);

    await editInSplit(app);
    await waitUntil(async () => (await switchState(app, "node_modules")) === "false", { message: "node_modules read back as a switched-off rule" });
    await click(app, await ruleSwitch(app, "node_modules"));
    await waitUntil(async () => (await switchState(app, "node_modules")) === "true", { message: "node_modules switched on again" });
    await save(app, ignore, off);
    assert.equal(fs.readFileSync(ignore, "utf8"), GITIGNORE);

    await doubleClickRow(app, bib);
    await waitUntil(() => app.execute("return document.querySelector('.bib-table') !== null;"), { message: "the BibTeX table" });
    await editInSplit(app);
    await click(app, await findBy(app, "return [...document.querySelectorAll('.bib-entry')].find((row) => row.textContent.includes('knuth1984'))?.cells[2];"));
    await changeField(app, ".bib-detail input[aria-label=title]", 0, "Set {A");
    await waitUntil(() => app.execute("return document.querySelector('.bib-viewer [role=alert]')?.textContent ?? '';"), {
      message: "the refusal",
    });
    assert.match(await app.execute("return document.querySelector('.bib-viewer [role=alert]').textContent;"), /braces in this value do not balance/);
    await sleep(300);
    assert.equal(await saveEnabled(app), false, "a refused edit leaves the tab unmodified");
    assert.equal(fs.readFileSync(bib, "utf8"), BIB);
  });
});
