// The workspace's tree in the real program: folders opened through the folder
// dialog and the file-type dialog, the tree's own actions, changes on disk.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import test from "node:test";

import { reloadPage, waitUntil, withApp } from "./lib/index.mjs";
import {
  KEY,
  click,
  consoleErrors,
  dialogAnswers,
  doubleClick,
  elementArg,
  fillInput,
  findBy,
  menuLabels,
  openHomeScreen,
  openStoredFolder,
  recordConsoleErrors,
  rightClick,
  rowOf,
  treeMenu,
  treePaths,
  typeInto,
} from "./lib/workspace.mjs";

const selectFolderButton = (app) =>
  findBy(app, "return [...document.querySelectorAll('button.btn-primary')].find((b) => b.textContent === 'Select Folder') ?? null;");

test("the folder dialog: cancelled, a folder gone before its scan, folders of simple types and empty ones opened at once", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = { "plain/a.md": "# A\n", "plain/pics/b.png": "not really a png", "plain/notes.txt": "text\n" };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const folder = `${app.dirs.files}/plain`;
    const gone = `${app.dirs.files}/gone`;
    await openHomeScreen(app);
    const errorBox = () => app.execute("return document.querySelector('[data-testid=folder-picker] [role=alert]')?.textContent ?? null;");
    const buttonReady = async () => !(await app.execute("return arguments[0].disabled;", elementArg(await selectFolderButton(app))));

    // Cancelled: nothing changes.
    dialogs.queue(null);
    await click(app, await selectFolderButton(app));
    await waitUntil(() => dialogs.calls().length === 1, { message: "the folder dialog" });
    await waitUntil(buttonReady, { message: "the button to be ready again" });
    assert.equal(await errorBox(), null);
    assert.equal(await app.execute("return document.querySelector('[data-project]');"), null);

    // A folder that is gone before it is scanned: the fixed text, not the
    // command's own, and the project stays listed.
    dialogs.queue(gone);
    await click(app, await selectFolderButton(app));
    await waitUntil(async () => (await errorBox()) === "Error selecting folder", { message: "the error text" });
    assert.deepEqual(await app.execute("return [...document.querySelectorAll('[data-project]')].map((el) => el.dataset.project);"), [gone]);
    // Opened from the list it says so in the interface language.
    await click(app, await findBy(app, "return document.querySelector('[data-project]');"));
    await waitUntil(async () => (await errorBox()) === 'The folder "gone" no longer exists or cannot be accessed.', {
      message: "the folder-not-found text",
    });

    dialogs.queue(folder);
    await click(app, await selectFolderButton(app));
    await waitUntil(async () => (await treePaths(app)).includes(app.files["plain/a.md"]), { message: "the tree" });
    assert.deepEqual(await treePaths(app), [`${folder}/pics`, app.files["plain/a.md"], app.files["plain/notes.txt"]]);
    assert.equal(await app.execute("return document.querySelector('[role=dialog]');"), null);
    const asked = { command: "plugin:dialog|open", args: { options: { directory: true, multiple: false, title: "Select a folder" } } };
    assert.deepEqual(dialogs.calls(), [asked, asked, asked]);

    // A folder with nothing to count is simple too.
    fs.mkdirSync(`${app.dirs.files}/blank`);
    await click(app, await findBy(app, "return document.querySelector('[title=\"Home menu\"]');"));
    dialogs.queue(`${app.dirs.files}/blank`);
    await click(app, await selectFolderButton(app));
    await waitUntil(() => app.execute("return document.querySelector('.sidebar h2')?.textContent === 'blank';"), {
      message: "the empty folder open",
    });
    assert.deepEqual(await treePaths(app), []);
    assert.equal(await app.execute("return document.querySelector('[role=dialog]');"), null);
  });
});

const fileTypeDialog = () => "return document.querySelector('[role=dialog] .modal-content');";
const ticked = (app) =>
  app.execute(
    "return [...document.querySelectorAll('[role=dialog] [data-extension]')].filter((row) => row.querySelector('input').checked).map((row) => row.dataset.extension);",
  );
const dialogButton = (app, label) =>
  findBy(app, "return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === arguments[0] || b.getAttribute('aria-label') === arguments[0]) ?? null;", label);

test("a folder of other types asks for its file types, and its project keeps the choice", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = {
    "mixed/readme.md": "# Readme\n",
    "mixed/config.json": "{}\n",
    "mixed/tool.py": "print(1)\n",
    "mixed/docs/guide.md": "# Guide\n",
    "mixed/Makefile": "all:\n",
  };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const folder = `${app.dirs.files}/mixed`;
    const [readme, config, tool, makefile] = ["readme.md", "config.json", "tool.py", "Makefile"].map((f) => `${folder}/${f}`);
    await openHomeScreen(app);
    dialogs.queue(folder);
    await click(app, await selectFolderButton(app));
    await findBy(app, fileTypeDialog());
    // Only the simple types are ticked at first.
    assert.deepEqual(await ticked(app), ["md"]);
    // A file without an extension is listed as plain text.
    assert.equal(
      await app.execute("return document.querySelector('[role=dialog] [data-category=text] [data-extension=\"\"]')?.textContent.split(/\\d/)[0] ?? null;"),
      ".(no extension)",
    );
    assert.deepEqual(await treePaths(app), [], "nothing opens before the choice");

    await click(app, await dialogButton(app, "Select all"));
    await click(app, await findBy(app, "return document.querySelector('[role=dialog] [data-extension=json] input');"));
    assert.deepEqual((await ticked(app)).sort(), ["", "md", "py"]);
    await click(app, await dialogButton(app, "Confirm"));
    await waitUntil(async () => (await treePaths(app)).includes(readme), { message: "the filtered tree" });
    assert.deepEqual(await treePaths(app), [`${folder}/docs`, makefile, readme, tool]);
    const stored = await app.execute("return JSON.parse(localStorage.getItem('zunta-projects')).state.projects[0];");
    assert.equal(stored.path, folder);
    assert.deepEqual(stored.fileTypeFilter.enabledExtensions.sort(), ["", "md", "py"]);

    // Back home and in again from the recent list: no dialog, the same filter.
    await click(app, await findBy(app, "return document.querySelector('[title=\"Home menu\"]');"));
    await click(app, await findBy(app, "return document.querySelector('[data-project]');"));
    await waitUntil(async () => (await treePaths(app)).includes(readme), { message: "the tree reopened" });
    assert.deepEqual(await treePaths(app), [`${folder}/docs`, makefile, readme, tool]);
    assert.equal(await app.execute("return document.querySelector('[role=dialog]');"), null);
    assert.ok(!(await treePaths(app)).includes(config));

    // Chosen again through the folder dialog: the stored choice is preselected,
    // and closing the dialog opens nothing.
    await click(app, await findBy(app, "return document.querySelector('[title=\"Home menu\"]');"));
    dialogs.queue(folder);
    await click(app, await selectFolderButton(app));
    await findBy(app, fileTypeDialog());
    assert.deepEqual((await ticked(app)).sort(), ["", "md", "py"]);
    await click(app, await dialogButton(app, "Close"));
    await waitUntil(async () => !(await app.execute(fileTypeDialog())), { message: "the dialog to close" });
    assert.ok(await app.execute("return document.querySelector('[data-testid=folder-picker]') !== null;"));
    assert.deepEqual(dialogs.left(), []);
  });
});

const tabIds = (app) => app.execute("return [...document.querySelectorAll('[role=tab]')].map((el) => el.dataset.tabId);");
const inlineInput = (app) => findBy(app, "return document.querySelector('.inline-rename-input');");
const noInlineInput = (app) =>
  waitUntil(async () => (await app.execute("return document.querySelector('.inline-rename-input');")) === null, {
    message: "the inline input to close",
  });

// Opens a folder of mixed types with the preselected (simple) types only, so
// the tree is filtered and hides empty folders.
async function openFiltered(app, dialogs, folder, firstRow) {
  await openHomeScreen(app);
  dialogs.queue(folder);
  await click(app, await selectFolderButton(app));
  await findBy(app, fileTypeDialog());
  await click(app, await dialogButton(app, "Confirm"));
  await waitUntil(async () => (await treePaths(app)).includes(firstRow), { message: "the tree" });
}

test("the tree's menu creates, renames and deletes entries", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = { "work/a.md": "# A\n", "work/docs/b.md": "# B\n", "work/tool.py": "print(1)\n" };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const folder = `${app.dirs.files}/work`;
    const docs = `${folder}/docs`;
    await openFiltered(app, dialogs, folder, `${folder}/a.md`);
    assert.deepEqual(await treePaths(app), [docs, `${folder}/a.md`]);
    await recordConsoleErrors(app);

    // A new folder inside a collapsed folder: the folder opens and the new,
    // empty folder shows although the tree hides empty folders.
    await treeMenu(app, docs, "New folder");
    const folderInput = await inlineInput(app);
    assert.equal(await app.execute("return document.querySelector('.inline-rename-input').placeholder;"), "folder name...");
    await typeInto(app, folderInput, "empty" + KEY.enter);
    await waitUntil(async () => (await treePaths(app)).includes(`${docs}/empty`), { message: "the new folder's row" });
    assert.ok(fs.statSync(`${docs}/empty`).isDirectory());
    assert.deepEqual(await treePaths(app), [docs, `${docs}/empty`, `${docs}/b.md`, `${folder}/a.md`]);
    await noInlineInput(app);

    // A new file next to a top-level file: the name is trimmed, the file is
    // made empty and opens in a tab.
    await treeMenu(app, `${folder}/a.md`, "New file");
    await typeInto(app, await inlineInput(app), "  fresh.md  " + KEY.enter);
    const fresh = `${folder}/fresh.md`;
    await waitUntil(async () => (await tabIds(app)).includes(fresh), { message: "a tab for the new file" });
    assert.equal(fs.readFileSync(fresh, "utf8"), "");
    assert.ok((await treePaths(app)).includes(fresh));
    await noInlineInput(app);

    // Escape creates nothing.
    await treeMenu(app, `${folder}/a.md`, "New file");
    await typeInto(app, await inlineInput(app), "never.md" + KEY.escape);
    await noInlineInput(app);
    assert.equal(fs.existsSync(`${folder}/never.md`), false);

    // Rename selects the name without its extension, so typing replaces it;
    // the open tab follows the file.
    await treeMenu(app, fresh, "Rename");
    const renameInput = await inlineInput(app);
    assert.deepEqual(
      await app.execute("const el = document.querySelector('.inline-rename-input'); return [el.value, el.selectionStart, el.selectionEnd];"),
      ["fresh.md", 0, 5],
    );
    await typeInto(app, renameInput, "renamed" + KEY.enter);
    const renamed = `${folder}/renamed.md`;
    await waitUntil(async () => (await treePaths(app)).includes(renamed), { message: "the renamed row" });
    assert.equal(fs.existsSync(fresh), false);
    assert.ok(fs.existsSync(renamed));
    assert.ok(!(await treePaths(app)).includes(fresh));
    assert.deepEqual(await tabIds(app), [renamed]);

    // Delete asks first: declined, nothing happens; accepted, the file and its tab go.
    dialogs.queue(false);
    await treeMenu(app, renamed, "Delete");
    await waitUntil(() => dialogs.left().length === 0, { message: "the confirmation to be asked" });
    const asked = dialogs.calls().at(-1);
    assert.equal(asked.command, "plugin:dialog|confirm");
    assert.equal(asked.args.message, 'Are you sure you want to delete the file "renamed.md"?');
    assert.equal(asked.args.title, "Confirm deletion");
    assert.equal(asked.args.kind, "warning");
    assert.ok(fs.existsSync(renamed));

    dialogs.queue(true);
    await treeMenu(app, renamed, "Delete");
    await waitUntil(async () => !(await treePaths(app)).includes(renamed), { message: "the row to go" });
    assert.equal(fs.existsSync(renamed), false);
    assert.deepEqual(await tabIds(app), []);

    // A folder goes with everything in it.
    dialogs.queue(true);
    await treeMenu(app, docs, "Delete");
    await waitUntil(async () => !(await treePaths(app)).includes(docs), { message: "the folder's row to go" });
    assert.equal(dialogs.calls().at(-1).args.message, 'Are you sure you want to delete the folder "docs"?');
    assert.equal(fs.existsSync(docs), false);
    assert.deepEqual(await treePaths(app), [`${folder}/a.md`]);
    // Every action went through once: a second commit of an input would have
    // failed and said so on the console.
    assert.deepEqual(await consoleErrors(app), []);
  });
});

// What the program put on the X clipboard.
const clipboard = (app) =>
  execFileSync("xclip", ["-o", "-selection", "clipboard"], { env: { ...process.env, DISPLAY: app.env.DISPLAY }, timeout: 5000 }).toString();

test("the tree's copy entries put the path, the relative path and the name on the clipboard; the menu stays inside the window", async (t) => {
  const files = { "proj/top.md": "# Top\n", "proj/sub/deeper/note.md": "# Note\n" };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/proj`;
    const note = app.files["proj/sub/deeper/note.md"];
    await openStoredFolder(app, folder);
    await click(app, await rowOf(app, `${folder}/sub`));
    await click(app, await rowOf(app, `${folder}/sub/deeper`));
    await rowOf(app, note);
    const cases = [
      ["Copy full path", note, note],
      ["Copy relative path", note, "sub/deeper/note.md"],
      ["Copy relative path", app.files["proj/top.md"], "top.md"],
      ["Copy name", note, "note.md"],
      ["Copy full path", `${folder}/sub`, `${folder}/sub`],
    ];
    for (const [label, row, expected] of cases) {
      await treeMenu(app, row, label);
      await waitUntil(() => clipboard(app) === expected, { message: `${label} of ${row} to give ${expected}` });
    }

    // A menu asked for at the bottom right corner stays 4 px inside the window.
    await app.execute(
      `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
       row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: innerWidth - 2, clientY: innerHeight - 2 }));`,
      note,
    );
    await findBy(app, "return document.querySelector('.context-menu');");
    const edges = await app.execute(
      "const r = document.querySelector('.context-menu').getBoundingClientRect(); return [innerWidth - r.right, innerHeight - r.bottom, r.left > 0, r.top > 0];",
    );
    assert.deepEqual(edges, [4, 4, true, true]);
  });
});

const treeShows = (app, expected) => async () => JSON.stringify(await treePaths(app)) === JSON.stringify(expected);

// The watcher starts with the sidebar, maybe after the first rows are drawn: a
// write that must be seen is made again until the tree shows it, slower than
// the half second of quiet that a change needs before it is announced.
const writeUntilShown = (app, write, expected, what) =>
  waitUntil(
    async () => {
      if (await treeShows(app, expected)()) return true;
      write();
      return false;
    },
    { timeout: 20000, interval: 1500, message: what + " to show in the tree" },
  );

test("files created, renamed and removed on disk reach the tree without a click", async (t) => {
  const files = { "live/first.md": "# First\n" };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/live`;
    await openStoredFolder(app, folder);
    await rowOf(app, `${folder}/first.md`);
    const steps = [
      ["a new file", () => fs.writeFileSync(`${folder}/second.md`, "# Second\n"), [`${folder}/first.md`, `${folder}/second.md`]],
      ["a rename", () => fs.renameSync(`${folder}/second.md`, `${folder}/moved.md`), [`${folder}/first.md`, `${folder}/moved.md`]],
      [
        "a new folder with a file",
        () => {
          fs.mkdirSync(`${folder}/extra`);
          fs.writeFileSync(`${folder}/extra/inside.md`, "# Inside\n");
        },
        [`${folder}/extra`, `${folder}/first.md`, `${folder}/moved.md`],
      ],
      ["a removal", () => fs.rmSync(`${folder}/first.md`), [`${folder}/extra`, `${folder}/moved.md`]],
    ];
    const [first, ...rest] = steps;
    await writeUntilShown(app, first[1], first[2], first[0]);
    for (const [what, change, expected] of rest) {
      change();
      await waitUntil(treeShows(app, expected), { timeout: 15000, message: what + " to show in the tree" });
    }
    // The new folder holds what was written into it.
    await click(app, await rowOf(app, `${folder}/extra`));
    await rowOf(app, `${folder}/extra/inside.md`);
  });
});

test("the filter bar narrows the tree by name", async (t) => {
  const files = {
    "many/README.txt": "readme\n",
    "many/a.b.md": "# a.b\n",
    "many/axb.md": "# axb\n",
    "many/NOTES.MD": "# notes\n",
    "many/deep/er/still/hit.md": "# hit\n",
    "many/other/plain.txt": "plain\n",
  };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/many`;
    await openStoredFolder(app, folder);
    await rowOf(app, `${folder}/axb.md`);
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"Toggle filter bar\"]');"));
    const field = await findBy(app, "return document.querySelector('input[placeholder^=\"Filter by name\"]');");
    const rel = async () => (await treePaths(app)).map((p) => p.slice(folder.length + 1));
    const cases = [
      // Folders stay while something below them matches, collapsed as they were.
      ["*.md", ["deep", "a.b.md", "axb.md", "NOTES.MD"]],
      ["a.b*", ["a.b.md"]],
      ["readme*", ["README.txt"]],
      ["a?b.md", ["a.b.md", "axb.md"]],
      ["", ["deep", "other", "a.b.md", "axb.md", "NOTES.MD", "README.txt"]],
    ];
    for (const [pattern, expected] of cases) {
      await app.execute("arguments[0].select();", await app.execute("return document.querySelector('input[placeholder^=\"Filter by name\"]');"));
      await typeInto(app, field, pattern === "" ? "\uE003" : pattern);
      await waitUntil(async () => JSON.stringify(await rel()) === JSON.stringify(expected), {
        message: `the rows for ${JSON.stringify(pattern)} to be ${JSON.stringify(expected)}`,
      });
    }
    // Opening a folder under the filter shows only the matching branch.
    await typeInto(app, field, "hit*");
    await waitUntil(async () => JSON.stringify(await rel()) === JSON.stringify(["deep"]), { message: "only the deep branch" });
    // Rows answer the keyboard as buttons do.
    await typeInto(app, await rowOf(app, `${folder}/deep`), KEY.enter);
    await typeInto(app, await rowOf(app, `${folder}/deep/er`), " ");
    await typeInto(app, await rowOf(app, `${folder}/deep/er/still`), KEY.enter);
    await waitUntil(async () => (await rel()).includes("deep/er/still/hit.md"), { message: "the match three levels down" });
    assert.deepEqual(await rel(), ["deep", "deep/er", "deep/er/still", "deep/er/still/hit.md"]);
  });
});

test("a click opens the preview tab, a click on another file replaces it, a double click or a second click keeps the file", async (t) => {
  const files = { "tabs/one.md": "# One\n\nfirst file\n", "tabs/two.md": "# Two\n\nsecond file\n", "tabs/three.md": "# Three\n" };
  await withApp(t, { files }, async (app) => {
    const [one, two, three] = [app.files["tabs/one.md"], app.files["tabs/two.md"], app.files["tabs/three.md"]];
    await openStoredFolder(app, `${app.dirs.files}/tabs`);
    const tabs = () =>
      app.execute("return [...document.querySelectorAll('[role=tab]')].map((el) => [el.dataset.tabId, !!el.querySelector('.tab-name.italic')]);");
    const showsTabs = (expected, message) =>
      waitUntil(async () => JSON.stringify(await tabs()) === JSON.stringify(expected), { message });
    await click(app, await rowOf(app, one));
    await showsTabs([[one, true]], "a preview tab of one.md");
    await click(app, await rowOf(app, two));
    await showsTabs([[two, true]], "two.md in the preview tab");

    // The previewed file renamed in the tree stays the preview, so the next
    // click still replaces it.
    await treeMenu(app, two, "Rename");
    await typeInto(app, await findBy(app, "return document.querySelector('.inline-rename-input');"), "deux" + KEY.enter);
    const deux = `${app.dirs.files}/tabs/deux.md`;
    await showsTabs([[deux, true]], "the preview tab following the rename");
    await click(app, await rowOf(app, three));
    await showsTabs([[three, true]], "three.md in the preview tab");

    await doubleClick(app, await rowOf(app, one));
    await showsTabs([[three, true], [one, false]], "one.md in a tab of its own");
    // The document's text is laid out with the frame after its tab shows.
    await waitUntil(() => app.execute("return document.body.innerText.includes('first file');"), { message: "one.md's text shown" });
    // A second click on the previewed file keeps it.
    await click(app, await rowOf(app, three));
    await showsTabs([[three, false], [one, false]], "three.md kept as a normal tab");
  });
});

test("the filter bar shows hidden entries, and the sidebar's file types change the project's filter", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = { "side/a.md": "# A\n", "side/tool.py": "print(1)\n", "side/data.json": "{}\n", "side/sub/x.py": "x = 1\n" };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const folder = `${app.dirs.files}/side`;
    fs.mkdirSync(`${folder}/empty`);
    await openFiltered(app, dialogs, folder, `${folder}/a.md`);
    const rows = () =>
      app.execute(
        "return [...document.querySelectorAll('[data-path]')].map((el) => el.dataset.path.slice(arguments[0].length + 1) + (el.style.fontStyle === 'italic' ? ' (hidden)' : ''));",
        folder,
      );
    const showsRows = (expected, message) =>
      waitUntil(async () => JSON.stringify(await rows()) === JSON.stringify(expected), { message });
    await showsRows(["a.md"], "only the Markdown file");

    // The open filter bar shows what the filter hides, marked as hidden.
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"Toggle filter bar\"]');"));
    await showsRows(["sub (hidden)", "a.md", "data.json (hidden)", "tool.py (hidden)"], "the hidden entries");

    // Unhiding an extension adds it to the project's filter.
    await treeMenu(app, `${folder}/tool.py`, "Show .py files (unhide)");
    await showsRows(["sub", "a.md", "data.json (hidden)", "tool.py"], "the Python files shown");
    const filterOf = () =>
      app.execute("return JSON.parse(localStorage.getItem('zunta-projects')).state.projects.find((p) => p.path === arguments[0]).fileTypeFilter.enabledExtensions;", folder);
    assert.deepEqual(await filterOf(), ["md", "py"]);
    // Refresh tree reads the tree without hidden entries, the bar still open.
    await treeMenu(app, `${folder}/a.md`, "Refresh tree");
    await showsRows(["sub", "a.md", "tool.py"], "the hidden entries gone");

    // The file-type dialog of the sidebar starts from the project's filter; its
    // empty-folders switch holds at once.
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"File types\"]');"));
    await findBy(app, fileTypeDialog());
    assert.deepEqual((await ticked(app)).sort(), ["md", "py"]);
    await click(app, await findBy(app, "return document.querySelector('[role=dialog] .modal-footer label input');"));
    await waitUntil(
      () => app.execute("return JSON.parse(localStorage.getItem('zunta-settings')).state.showEmptyFolders === true;"),
      { message: "the empty-folders setting to be saved" },
    );
    await click(app, await findBy(app, "return document.querySelector('[role=dialog] [data-extension=md] input');"));
    await click(app, await dialogButton(app, "Confirm"));
    await waitUntil(async () => JSON.stringify(await filterOf()) === JSON.stringify(["py"]), { message: "the new filter" });

    // With the bar closed the tree shows only the chosen types, empty folders included.
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"Close filter\"]');"));
    await showsRows(["empty", "sub", "tool.py"], "the Python files and the empty folder");
  });
});

test("the tree's compare entries make a pending compare tab and complete it in place", async (t) => {
  const files = { "cmp/a.md": "# A\n\nleft side\n", "cmp/b.md": "# B\n\nright side\n", "cmp/c.md": "# C\n" };
  await withApp(t, { files }, async (app) => {
    const [a, b, c] = ["a.md", "b.md", "c.md"].map((f) => app.files[`cmp/${f}`]);
    await openStoredFolder(app, `${app.dirs.files}/cmp`);
    await doubleClick(app, await rowOf(app, c));
    const tabs = () =>
      app.execute("return [...document.querySelectorAll('[role=tab]')].map((el) => [el.dataset.tabId, el.querySelector('.tab-name').textContent]);");
    await waitUntil(async () => (await tabs()).length === 1, { message: "the tab of c.md" });

    await rightClick(app, await rowOf(app, a));
    await findBy(app, "return document.querySelector('.context-menu');");
    assert.ok(!(await menuLabels(app)).some((l) => l.startsWith("Compare with")), "nothing to compare with yet");
    await app.driver.sendKeys(await findBy(app, "return document.body;"), KEY.escape);
    await treeMenu(app, a, "Select for compare");
    await waitUntil(async () => (await tabs()).length === 2, { message: "the pending compare tab" });
    assert.deepEqual((await tabs())[1], [`diff-pending:${a}`, "a.md ↔ ..."]);

    // Not offered on the selected file itself.
    await rightClick(app, await rowOf(app, a));
    await findBy(app, "return document.querySelector('.context-menu');");
    assert.ok(!(await menuLabels(app)).some((l) => l.startsWith("Compare with")));
    await app.driver.sendKeys(await findBy(app, "return document.body;"), KEY.escape);

    await treeMenu(app, b, 'Compare with "a.md"');
    await waitUntil(async () => (await tabs())[1]?.[0] === `diff:${a}:${b}`, { message: "the completed compare tab" });
    assert.deepEqual(await tabs(), [
      [c, "c.md"],
      [`diff:${a}:${b}`, "a.md ↔ b.md"],
    ]);

    // The selection is used up.
    await rightClick(app, await rowOf(app, c));
    await findBy(app, "return document.querySelector('.context-menu');");
    assert.ok(!(await menuLabels(app)).some((l) => l.startsWith("Compare with")));
  });
});

test("the folder is watched again after the sidebar comes back and after another folder opens", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = { "first/one.md": "# One\n", "second/two.md": "# Two\n" };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const [first, second] = [`${app.dirs.files}/first`, `${app.dirs.files}/second`];
    await openStoredFolder(app, first);
    await writeUntilShown(app, () => fs.writeFileSync(`${first}/new.md`, "# New\n"), [`${first}/new.md`, `${first}/one.md`], "a file in the first folder");

    // Another folder, through the home screen.
    await click(app, await findBy(app, "return document.querySelector('[title=\"Home menu\"]');"));
    dialogs.queue(second);
    await click(app, await selectFolderButton(app));
    await waitUntil(treeShows(app, [`${second}/two.md`]), { message: "the second folder's tree" });
    await writeUntilShown(app, () => fs.writeFileSync(`${second}/b.md`, "# B\n"), [`${second}/b.md`, `${second}/two.md`], "a file in the second folder");

    // While the sidebar is collapsed nothing is drawn; expanded again it reads
    // the tree afresh and watches once more.
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"Collapse sidebar\"]');"));
    await waitUntil(async () => (await treePaths(app)).length === 0, { message: "the sidebar to collapse" });
    fs.writeFileSync(`${second}/c.md`, "# C\n");
    await click(app, await findBy(app, "return document.querySelector('[aria-label=\"Expand sidebar\"]');"));
    await waitUntil(treeShows(app, [`${second}/b.md`, `${second}/c.md`, `${second}/two.md`]), { message: "the tree read on expanding" });
    await writeUntilShown(
      app,
      () => fs.writeFileSync(`${second}/d.md`, "# D\n"),
      [`${second}/b.md`, `${second}/c.md`, `${second}/d.md`, `${second}/two.md`],
      "a file written after expanding",
    );
  });
});

test("the home screen lists projects with their times, stars and removes them without opening, and returns to the session", async (t) => {
  const files = { "alpha/a.md": "# A\n", "beta/b.md": "# B\n\nfrom the session\n", "gamma/c.md": "# C\n" };
  await withApp(t, { files }, async (app) => {
    const [alpha, beta, gamma] = ["alpha", "beta", "gamma"].map((n) => `${app.dirs.files}/${n}`);
    const hour = 3600 * 1000;
    const project = (path, ago, session) => ({
      id: path,
      path,
      name: path.split("/").pop(),
      lastOpenedAt: Date.now() - ago,
      isFavorite: false,
      fileTypeFilter: null,
      ...(session ? { session } : {}),
    });
    const session = {
      tabs: [
        { id: `${beta}/b.md`, path: `${beta}/b.md`, name: "b.md" },
        { id: "settings", path: "", name: "Settings", type: "settings" },
      ],
      activeTabId: `${beta}/b.md`,
      editingTabId: null,
      editorViewMode: "raw",
      expandedFolders: [],
    };
    await reloadPage(
      app,
      `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light' }, version: 21 }));
       localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: null, sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: arguments[1] }, version: 0 }));
       localStorage.setItem('zunta-projects', JSON.stringify({ state: { projects: arguments[0] }, version: 2 }));`,
      [project(alpha, 2 * hour), project(beta, 3 * 24 * hour, session), project(gamma, 40 * 24 * hour)],
      beta,
    );
    await findBy(app, "return document.querySelector('[data-project]');");
    // The times show from 40rem up; the window takes its working size after the first paint.
    await waitUntil(() => app.execute("return innerWidth >= 640;"), { message: "the window at its working size" });
    const sections = () =>
      app.execute(
        `return [...document.querySelectorAll('[data-project]')].reduce((out, card) => {
           const heading = card.closest('section')?.querySelector('h3')?.textContent ?? '';
           const last = out[out.length - 1];
           const entry = card.innerText.split('\\n').filter(Boolean);
           if (last && last[0] === heading) last[1].push(entry); else out.push([heading, [entry]]);
           return out;
         }, []);`,
      );
    assert.deepEqual(await sections(), [
      [
        "Recent",
        [
          ["alpha", alpha, "2 hours ago"],
          ["beta", beta, "3 days ago"],
          ["gamma", gamma, "1 month ago"],
        ],
      ],
    ]);
    const onHome = () => app.execute("return document.querySelector('[data-testid=folder-picker]') !== null;");
    const cardButton = (path, label) =>
      findBy(app, "return document.querySelector('[data-project=\"' + arguments[0] + '\"] [aria-label=\"' + arguments[1] + '\"]');", path, label);

    await click(app, await cardButton(gamma, "Add to favorites"));
    await waitUntil(async () => (await sections())[0]?.[0] === "Favorites", { message: "the favourites section" });
    assert.deepEqual(
      (await sections()).map(([heading, cards]) => [heading, cards.map((c) => c[0])]),
      [
        ["Favorites", ["gamma"]],
        ["Recent", ["alpha", "beta"]],
      ],
    );
    assert.ok(await onHome(), "starring opens nothing");

    await click(app, await cardButton(alpha, "Remove from history"));
    await waitUntil(async () => !(await app.execute("return document.querySelector('[data-project=\"' + arguments[0] + '\"]');", alpha)), {
      message: "alpha to leave the list",
    });
    assert.ok(await onHome(), "removing opens nothing");
    const stored = await app.execute("return JSON.parse(localStorage.getItem('zunta-projects')).state.projects.map((p) => [p.name, p.isFavorite]);");
    assert.deepEqual(stored.sort(), [
      ["beta", false],
      ["gamma", true],
    ]);

    // The settings tab of the session counts for nothing.
    const back = await findBy(
      app,
      "return [...document.querySelectorAll('button')].find((b) => b.textContent.startsWith('Return to session')) ?? null;",
    );
    assert.equal(await app.execute("return arguments[0].textContent;", elementArg(back)), "Return to session (1 open tab)");
    await click(app, back);
    await waitUntil(() => app.execute("return document.body.innerText.includes('from the session');"), { message: "the restored tab" });
    assert.deepEqual(await treePaths(app), [`${beta}/b.md`]);
  });
});

test("names with spaces, signs and letters outside ASCII open, are created and renamed", async (t) => {
  const names = ["100% done #1?.md", "café naïve.md", "a&b=c+d.md", "日本語.md", "quote's \"x\".md"];
  const files = Object.fromEntries(names.map((name, i) => [`odd/${name}`, `# Title\n\nbody number ${i}\n`]));
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/odd`;
    await openStoredFolder(app, folder);
    await rowOf(app, `${folder}/${names[0]}`);
    await recordConsoleErrors(app);
    for (const [i, name] of names.entries()) {
      await doubleClick(app, await rowOf(app, `${folder}/${name}`));
      await waitUntil(() => app.execute("return document.body.innerText.includes(arguments[0]);", `body number ${i}`), {
        message: `the text of ${name}`,
      });
    }
    await treeMenu(app, `${folder}/${names[1]}`, "New file");
    let input = await inlineInput(app);
    await fillInput(app, input, "Ünïcødé ñ.md");
    await typeInto(app, input, KEY.enter);
    await waitUntil(() => fs.existsSync(`${folder}/Ünïcødé ñ.md`), { message: "the new file on disk" });
    await treeMenu(app, `${folder}/Ünïcødé ñ.md`, "Rename");
    input = await inlineInput(app);
    await fillInput(app, input, "ça & là.md");
    await typeInto(app, input, KEY.enter);
    await waitUntil(async () => (await treePaths(app)).includes(`${folder}/ça & là.md`), { message: "the renamed row" });
    assert.ok(fs.existsSync(`${folder}/ça & là.md`));
    assert.equal(fs.existsSync(`${folder}/Ünïcødé ñ.md`), false);
    assert.ok(fs.existsSync(`${folder}/${names[3]}`));
    assert.deepEqual(await consoleErrors(app), []);
  });
});

test("two windows watch their folders side by side", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  const files = { "left/l.md": "# L\n", "right/r.md": "# R\n" };
  await withApp(t, { files, env: dialogs.env }, async (app) => {
    const [left, right] = [`${app.dirs.files}/left`, `${app.dirs.files}/right`];
    await openStoredFolder(app, left);
    await writeUntilShown(app, () => fs.writeFileSync(`${left}/one.md`, "# 1\n"), [`${left}/l.md`, `${left}/one.md`], "a file on the left");

    const mainHandle = await app.driver.windowHandle();
    await click(app, await findBy(app, "return document.querySelector('.titlebar-controls .titlebar-btn');"));
    const handles = await waitUntil(async () => {
      const all = await app.driver.windowHandles();
      return all.length === 2 && all;
    }, { message: "a second window" });
    await app.driver.switchToWindow(handles.find((h) => h !== mainHandle));
    await findBy(app, "return document.querySelector('[data-testid=folder-picker]');");
    dialogs.queue(right);
    await click(app, await selectFolderButton(app));
    await waitUntil(treeShows(app, [`${right}/r.md`]), { message: "the second window's tree" });
    await writeUntilShown(app, () => fs.writeFileSync(`${right}/two.md`, "# 2\n"), [`${right}/r.md`, `${right}/two.md`], "a file on the right");

    // The second window's watcher took nothing from the first's.
    await app.driver.switchToWindow(mainHandle);
    fs.writeFileSync(`${left}/three.md`, "# 3\n");
    await waitUntil(treeShows(app, [`${left}/l.md`, `${left}/one.md`, `${left}/three.md`]), {
      timeout: 15000,
      message: "the first window to see its folder change",
    });
  });
});

test("a change on disk leaves a tab with unsaved edits as it is, and the tree still follows", async (t) => {
  const files = { "kept/page.md": "# Page\n\nold line\n" };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/kept`;
    const page = app.files["kept/page.md"];
    await openStoredFolder(app, folder);
    await doubleClick(app, await rowOf(app, page));
    await waitUntil(() => app.execute("return document.body.innerText.includes('old line');"), { message: "the document" });
    await click(app, await findBy(app, "return document.querySelector('.tab-edit-toggle:not([disabled])');"));
    // The editor draws its spaces as non-breaking ones.
    const lines = "return [...document.querySelectorAll('.monaco-editor .view-line')].map((l) => l.textContent.replace(/\\u00a0/g, ' ')).join('\\n');";
    await waitUntil(async () => (await app.execute(lines)).includes("old line"), { timeout: 60000, message: "the editor" });
    await click(app, await findBy(app, "return document.querySelector('.monaco-editor .view-lines');"));
    await waitUntil(() => app.execute("return document.activeElement?.closest('.monaco-editor') != null;"), {
      message: "the editor to take the focus",
    });
    await typeInto(app, await findBy(app, "return document.activeElement;"), "typed ");
    await waitUntil(async () => (await app.execute(lines)).includes("typed"), { message: "the edit" });

    await writeUntilShown(
      app,
      () => {
        fs.writeFileSync(page, "# Page\n\nchanged on disk\n");
        fs.writeFileSync(`${folder}/added.md`, "# Added\n");
      },
      [`${folder}/added.md`, page],
      "the new file",
    );
    const text = await app.execute(lines);
    assert.ok(text.includes("typed") && !text.includes("changed on disk"), text);
  });
});
