// Fast typing into the real editor while the machine is busy: keys sent as a
// keyboard sends them (XTEST, through the X server) and text committed as one
// input event as input methods do, then Ctrl+S, and the bytes on disk are
// exactly the file's own plus what was typed: a byte-order mark kept, CRLF
// kept, nothing doubled, nothing added at the end.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { openStoredFolder, openTreeFile } from "./lib/workspace.mjs";
import { xpoint, xtest } from "./lib/xinput.mjs";

const CTRL = "\uE009";
const BOM = "\uFEFF";

const README = `# zunta-sample

A small tool that reads local folders.

## Building

    make
    make test

## Changes

- 0.2.0: the tree keeps its place
- 0.1.0: first release
`;

const CONFIG_CRLF = [
  "; settings of the sample, written on Windows",
  "[server]",
  'name = "main # not a comment"',
  "port=8080 ; the port",
  "",
  "[paths]",
  "data = C:\\data\\zunta",
  "",
].join("\r\n");

// Busy loops for the length of a test, each ended by its pid.
function burnCpu(t, count = 4, seconds = 240) {
  const children = [];
  for (let i = 0; i < count; i += 1) {
    children.push(
      spawn(process.execPath, ["-e", `const end = Date.now() + ${seconds * 1000}; while (Date.now() < end) {}`], { stdio: "ignore" }),
    );
  }
  t.after(() => {
    for (const child of children) if (child.exitCode === null) process.kill(child.pid, "SIGKILL");
  });
}

const has = (app, css) => app.execute("return document.querySelector(arguments[0]) !== null;", css);
const editorFocused = (app) => app.execute("return document.activeElement?.closest('.monaco-editor') != null;");
const saveEnabled = (app) => app.execute("const b = document.querySelector('[data-action=save]'); return b !== null && !b.disabled;");
const editorText = (app) =>
  app.execute(
    "return [...document.querySelectorAll('.monaco-editor .view-line')].sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top)).map((l) => l.textContent.replace(/\\u00a0/g, ' ')).join('\\n');",
  );

async function enterEditMode(app, expectedText) {
  await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
  await waitUntil(() => has(app, ".editor-toolbar"), { timeout: 30000, message: "the edit toolbar" });
  await waitUntil(async () => (await editorText(app)).includes(expectedText), { timeout: 60000, message: "the editor with the file's text" });
}

// Opens the file from its folder's tree and edits it in the split view.
async function openInSplitView(app, file, expectedText) {
  await openStoredFolder(app, path.dirname(file));
  await openTreeFile(app, file);
  await enterEditMode(app, expectedText);
  await app.execute("document.querySelector('[data-view-mode=split]').click();");
  await waitUntil(() => has(app, ".markdown-editor-wrap .monaco-editor"), { timeout: 30000, message: "the editor in the split view" });
}

// Puts the pointer on the start of the editor's first line and clicks there,
// as a user does: the X server then gives the keys to the window under the pointer.
async function clickIntoEditor(app) {
  const at = await app.execute(
    `const line = document.querySelector('.monaco-editor .view-line');
     const r = line.getBoundingClientRect();
     return { x: r.left + 1, y: r.top + r.height / 2, scale: window.devicePixelRatio || 1 };`,
  );
  // A click that lands while the view is still being laid out may miss the editor: click again.
  for (let attempt = 1; ; attempt += 1) {
    xpoint(app, { dx: Math.round(at.x * at.scale), dy: Math.round(at.y * at.scale), click: true });
    try {
      await waitUntil(() => editorFocused(app), { timeout: 5000, message: "the editor to take the focus from the click" });
      break;
    } catch (error) {
      if (attempt === 4) throw error;
    }
  }
  // The click may land right of a short line's first character on a slow paint.
  xtest(app, [{ keys: ["ctrl", "Home"] }]);
}

// Commits text as one input event in the editor's focused text area, the way
// an input method hands over what was composed.
const commitAsInputMethod = (app, text) =>
  app.execute(
    `const area = document.activeElement;
     if (!area || !area.closest('.monaco-editor')) return false;
     return document.execCommand('insertText', false, arguments[0]);`,
    text,
  );

async function typeAndSave(app, file, { lines, committed }) {
  const before = fs.readFileSync(file);
  await clickIntoEditor(app);
  for (const line of lines) xtest(app, [{ text: line, delay: 0 }]);
  // The keys are queued in the X server and the engine: the committed text goes after them, as it would for a user.
  const squeezed = (text) => text.replace(/\s+/g, "");
  await waitUntil(async () => squeezed(await editorText(app)).includes(squeezed(lines.at(-1))), {
    timeout: 60000,
    message: "the typed keys in the editor",
  });
  assert.equal(await commitAsInputMethod(app, committed), true, "the engine took the committed text");
  xtest(app, [{ text: ".", delay: 0 }]);
  await waitUntil(() => saveEnabled(app), { timeout: 20000, message: "Save enabled by the typing" });
  xtest(app, [{ keys: ["ctrl", "s"] }]);
  await waitUntil(() => !fs.readFileSync(file).equals(before), { timeout: 30000, message: "the file written by Ctrl+S" });
  await waitUntil(async () => !(await saveEnabled(app)), { timeout: 30000, message: "the tab saved" });
  return fs.readFileSync(file);
}

const CASES = [
  {
    name: "a text file with a UTF-8 mark",
    rel: "bom.txt",
    text: `${BOM}bom line\nsecond\n`,
    shown: "bom line",
    lines: ["Zebra, typed fast! One, two, three; four. Done!\n", "Another line, typed at once.\n"],
    committed: "Committed as one event, ünïcödé",
    expected: `${BOM}Zebra, typed fast! One, two, three; four. Done!\nAnother line, typed at once.\nCommitted as one event, ünïcödé.bom line\nsecond\n`,
  },
  {
    name: "a plain README in the split view",
    rel: "README.md",
    text: README,
    shown: "zunta-sample",
    // The preview redrawn beside the editor on every key adds to the load.
    mode: "split",
    lines: ["Typed quickly, on a busy machine.\n", "Nothing doubled, nothing lost.\n"],
    committed: "Committed at once: ",
    expected: `Typed quickly, on a busy machine.\nNothing doubled, nothing lost.\nCommitted at once: .${README}`,
  },
  {
    name: "a CRLF configuration file with comments and quotes",
    rel: "settings.ini",
    text: CONFIG_CRLF,
    shown: "settings of the sample",
    lines: ["; typed first\n", "; typed second\n"],
    committed: "; committed ",
    expected: `; typed first\r\n; typed second\r\n; committed .${CONFIG_CRLF}`,
  },
];

for (const c of CASES) {
  test(`fast typing on a busy machine into ${c.name} saves exactly what was typed`, async (t) => {
    burnCpu(t);
    await withApp(t, { files: { [`docs/${c.rel}`]: c.text } }, async (app) => {
      const file = app.files[`docs/${c.rel}`];
      await openStoredFolder(app, path.join(app.dirs.files, "docs"));
      await openTreeFile(app, file);
      await enterEditMode(app, c.shown);
      if (c.mode) {
        await app.execute("document.querySelector(`[data-view-mode=${arguments[0]}]`).click();", c.mode);
        await waitUntil(() => has(app, `.markdown-editor-wrap .monaco-editor`), { timeout: 30000, message: `the editor in the ${c.mode} view` });
        await waitUntil(async () => (await editorText(app)).includes(c.shown), { timeout: 60000, message: "the text in the new editor" });
      }
      const saved = await typeAndSave(app, file, c);
      assert.equal(saved.toString("utf8"), c.expected);
      assert.deepEqual(saved, Buffer.from(c.expected, "utf8"), "the bytes on disk");
    });
  });
}

// Keys from the driver, sent straight to the editor's text area as automation
// does: the driver first puts the area's caret at the end of the page of text
// the area holds, which the editor does not follow; each key must still go in
// once, at the editor's cursor. Three rounds of typing, saving and leaving edit
// mode, the mark kept through all of them.
test("keys from the driver into a file with a UTF-8 mark go in once each, at the cursor, round after round", async (t) => {
  burnCpu(t);
  const text = `${BOM}bom line\nsecond\n`;
  await withApp(t, { files: { "docs/bom.txt": text } }, async (app) => {
    const file = app.files["docs/bom.txt"];
    await openStoredFolder(app, path.join(app.dirs.files, "docs"));
    await openTreeFile(app, file);
    for (let round = 1; round <= 3; round += 1) {
      const before = fs.readFileSync(file);
      await enterEditMode(app, "bom line");
      const area = await app.driver.findElement(".monaco-editor textarea");
      await app.driver.sendKeys(area, "Z");
      await waitUntil(() => saveEnabled(app), { timeout: 20000, message: "Save enabled by the typing" });
      await app.driver.sendKeys(area, `${CTRL}s${CTRL}`);
      await waitUntil(() => !fs.readFileSync(file).equals(before), { timeout: 30000, message: `the file written in round ${round}` });
      const expected = `${BOM}${"Z".repeat(round)}bom line\nsecond\n`;
      assert.equal(fs.readFileSync(file, "utf8"), expected, `the text on disk after round ${round}`);
      assert.deepEqual(fs.readFileSync(file), Buffer.from(expected, "utf8"), `the bytes on disk after round ${round}`);
      await waitUntil(async () => !(await saveEnabled(app)), { timeout: 30000, message: "the tab saved" });
      await app.driver.sendKeys(await app.driver.findElement("body"), "\uE00C");
      await waitUntil(async () => !(await has(app, ".monaco-editor")), { timeout: 30000, message: "edit mode left" });
    }
  });
});

// A long document edited beside its preview: the preview is rendered again once the typing
// pauses, and until the new render is whole the old one stays, so the reader's place in it holds.
test("typing into a long document in the split view keeps the preview whole and where the reader was", async (t) => {
  const sections = Array.from({ length: 500 }, (_, n) =>
    [`## <a name="s-${n}"></a>Section ${n}`, "", `Words of section ${n}, enough of them to wrap over the column once at least, with \`code\` and *emphasis*.`, "", "    indented code", "    of section " + n, "", `| a | b |\n|---|---|\n| ${n} | ${n * 2} |`].join("\n"),
  );
  const text = `# Long guide\n\n${sections.join("\n\n")}\n`;
  await withApp(t, { files: { "docs/long.md": text } }, async (app) => {
    const file = app.files["docs/long.md"];
    await openInSplitView(app, file, "Long guide");
    const whole = "return document.querySelector('.markdown-preview[aria-busy]') === null && document.querySelector('.markdown-preview .md-slice') !== null;";
    await waitUntil(() => app.execute(whole), { timeout: 120000, message: "the preview whole" });
    // The reader's place in the preview, far down.
    const place = await app.execute(`
      const column = document.querySelector('.markdown-preview').closest('.themed-content');
      column.scrollTop = column.scrollHeight / 2;
      return { top: column.scrollTop, height: column.scrollHeight };`);
    assert.ok(place.top > 20000, `the preview is long (${place.height} px)`);
    // Watched in every frame from before the first key until the edit's render is whole.
    await app.execute(`
      const column = document.querySelector('.markdown-preview').closest('.themed-content');
      window.__lowest = { top: column.scrollTop, height: column.scrollHeight };
      const watch = () => {
        window.__lowest = { top: Math.min(window.__lowest.top, column.scrollTop), height: Math.min(window.__lowest.height, column.scrollHeight) };
        if (!window.__stopWatch) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);`);
    await clickIntoEditor(app);
    for (const line of ["Edited at the top, typed fast. ", "More of it."]) xtest(app, [{ text: line, delay: 0 }]);
    // A line the editor wraps is two of its view lines.
    await waitUntil(async () => (await editorText(app)).replace(/\s+/g, "").includes("Moreofit."), { timeout: 60000, message: "the typed keys in the editor" });
    await waitUntil(() => app.execute(whole), { timeout: 120000, message: "the edited preview whole" });
    const lowest = await app.execute("window.__stopWatch = true; return window.__lowest;");
    assert.ok(lowest.height > place.height * 0.95, `the preview kept its length (${lowest.height} of ${place.height} px)`);
    assert.ok(Math.abs(lowest.top - place.top) < 2, `the preview kept the reader's place (${lowest.top}, was ${place.top})`);
    // The edit is in it, at the top.
    await app.execute("document.querySelector('.markdown-preview').closest('.themed-content').scrollTop = 0;");
    await waitUntil(
      () => app.execute("return document.querySelector('.markdown-preview p')?.textContent === 'Edited at the top, typed fast. More of it.# Long guide';"),
      { timeout: 30000, message: "the edit at the top of the preview" },
    );
    xtest(app, [{ keys: ["ctrl", "s"] }]);
    await waitUntil(() => fs.readFileSync(file, "utf8") !== text, { timeout: 30000, message: "the file written by Ctrl+S" });
    assert.equal(fs.readFileSync(file, "utf8"), `Edited at the top, typed fast. More of it.${text}`);
  });
});

test("typing into a long YAML file beside its tree: the tree follows once the typing pauses, and an edit in it keeps every key", async (t) => {
  const entries = Array.from({ length: 3000 }, (_, n) => `greeting_${n}: "Hello, reader ${n}" # shown on page ${n % 40}\nfarewell_${n}: 'Goodbye ${n}'`);
  const text = `# Messages of the site, in English.\n${entries.join("\n")}\n`;
  await withApp(t, { files: { "site/messages.yaml": text } }, async (app) => {
    const file = app.files["site/messages.yaml"];
    await openInSplitView(app, file, "Messages of the site");
    const field = (name) => app.execute("return document.querySelector(`input[aria-label='${arguments[0]}']`)?.value ?? null;", name);
    await waitUntil(async () => (await field("greeting_0")) === "Hello, reader 0", { timeout: 60000, message: "the tree beside the editor" });
    await clickIntoEditor(app);
    xtest(app, [{ keys: ["ctrl", "Home"] }, { text: "title: Typed in the editor\n", delay: 0 }]);
    await waitUntil(async () => (await field("title")) === "Typed in the editor", { timeout: 60000, message: "the typed member in the tree" });
    // Changed in the tree with the keyboard, then more typed in the editor and saved.
    const at = await app.execute("const r = document.querySelector(`input[aria-label='title']`).getBoundingClientRect(); return { x: r.left + 4, y: r.top + r.height / 2, scale: window.devicePixelRatio || 1 };");
    xpoint(app, { dx: Math.round(at.x * at.scale), dy: Math.round(at.y * at.scale), click: true });
    await waitUntil(() => app.execute("return document.activeElement?.getAttribute('aria-label') === 'title';"), { timeout: 10000, message: "the tree's field focused" });
    xtest(app, [{ keys: ["ctrl", "a"] }, { text: "Changed in the tree", delay: 0 }, { keys: ["Return"] }]);
    await waitUntil(async () => (await editorText(app)).startsWith("title: Changed in the tree"), { timeout: 30000, message: "the tree's edit in the editor" });
    await clickIntoEditor(app);
    xtest(app, [{ keys: ["ctrl", "End"] }, { text: "footer: Typed last\n", delay: 0 }, { keys: ["ctrl", "s"] }]);
    const expected = `title: Changed in the tree\n${text}footer: Typed last\n`;
    await waitUntil(() => fs.readFileSync(file, "utf8") === expected, { timeout: 30000, message: "the file written by Ctrl+S with every key" });
    assert.equal(await field("title"), "Changed in the tree");
  });
});
