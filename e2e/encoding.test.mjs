// Files whose bytes are not UTF-8: a Latin-1 text opens read-only and keeps
// its bytes through an attempted edit and Ctrl+S; DOS text art reads as drawn.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { openStoredFolder } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const END = "\uE010";

const openRow = (app, file) =>
  app.execute(
    `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
     if (!row) return false;
     row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
     return true;`,
    file,
  );

// An old README as a Windows editor saved it: Latin-1 letters, CRLF.
const LATIN1 = Buffer.from("Caf\xe9 cr\xe8me\r\nna\xefve r\xe9sum\xe9\r\n", "latin1");
// A release note's frame in code page 437: ╔══════╗ / ║ ▓▒░ ║ / ╚══════╝.
const CP437 = Buffer.from([
  0xc9, ...Array(6).fill(0xcd), 0xbb, 0x0d, 0x0a,
  0xba, 0x20, 0xb2, 0xb1, 0xb0, 0x20, 0x20, 0xba, 0x0d, 0x0a,
  0xc8, ...Array(6).fill(0xcd), 0xbc, 0x0d, 0x0a,
  ...Buffer.from("  GROUP release, cr\x88me br\x96l\x82e\r\n", "latin1"),
]);

test("a Latin-1 file opens read-only with the notice, and an edit and Ctrl+S leave its bytes as they were", async (t) => {
  const files = { "old/readme.txt": LATIN1, "old/utf8.txt": "Café crème\n" };
  await withApp(t, { files }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "old"));
    const readme = app.files["old/readme.txt"];
    await waitUntil(() => openRow(app, readme), { message: "the tree row" });
    await waitUntil(async () => (await app.execute("return document.body.innerText;")).includes("cr\uFFFDme"), { message: "the text as read" });

    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await waitUntil(() => app.execute("return document.querySelector('[data-testid=encoding-notice]')?.textContent ?? null;"), {
      timeout: 60000,
      message: "the notice in the edit toolbar",
    });
    assert.equal(
      await app.execute("return document.querySelector('[data-testid=encoding-notice]').textContent;"),
      "This file is not UTF-8 text: its encoding cannot be kept, so it opens read-only.",
    );
    await waitUntil(() => app.execute("return document.querySelector('.monaco-editor .view-lines')?.textContent.includes('me') ?? false;"), {
      timeout: 60000,
      message: "the editor with the text",
    });
    await app.driver.click(await app.driver.findElement(".monaco-editor .view-lines"));
    const active = await app.driver.command("GET", app.driver.session("/element/active"));
    await app.driver.sendKeys(Object.values(active)[0], `${CTRL}${END}${CTRL}typed over`);
    await app.driver.sendKeys(Object.values(active)[0], `${CTRL}s${CTRL}`);
    // The editor answers the typing with its read-only message.
    await waitUntil(() => app.execute("return document.querySelector('.monaco-editor-overlaymessage') !== null;"), { message: "the read-only message" });
    assert.ok(!(await app.execute("return document.querySelector('.monaco-editor .view-lines').textContent;")).includes("typed"));
    assert.equal(await app.execute("return document.querySelector('[data-action=save]').disabled;"), true);
    assert.deepEqual(fs.readFileSync(readme), LATIN1, "the file's bytes are untouched");

    // A UTF-8 file beside it edits as ever.
    await app.driver.sendKeys(await app.driver.findElement("body"), "\uE00C");
    await waitUntil(() => openRow(app, app.files["old/utf8.txt"]), { message: "the UTF-8 row" });
    await waitUntil(async () => (await app.execute("return document.body.innerText;")).includes("Café crème"), { message: "the UTF-8 text" });
    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await waitUntil(() => app.execute("return document.querySelector('.editor-toolbar') !== null;"), { message: "the toolbar" });
    assert.equal(await app.execute("return document.querySelector('[data-testid=encoding-notice]');"), null);
  });
});

test("an NFO of code page 437 bytes shows its box characters under the code page notice", async (t) => {
  const files = { "rel/GROUP.NFO": CP437, "rel/plain.nfo": "╔══╗ drawn in UTF-8\n" };
  await withApp(t, { files }, async (app) => {
    await openStoredFolder(app, path.join(app.dirs.files, "rel"));
    await waitUntil(() => openRow(app, app.files["rel/GROUP.NFO"]), { message: "the tree row" });
    const text = await waitUntil(() => app.execute("return document.querySelector('.nfo-text')?.textContent ?? null;"), {
      message: "the art view",
    });
    assert.equal(text, "╔══════╗\r\n║ ▓▒░  ║\r\n╚══════╝\r\n  GROUP release, crême brûlée\r\n");
    assert.match(await app.execute("return document.querySelector('.nfo-notice').textContent;"), /CP437/);
    await waitUntil(() => openRow(app, app.files["rel/plain.nfo"]), { message: "the UTF-8 row" });
    await waitUntil(async () => (await app.execute("return document.querySelector('.nfo-text')?.textContent;")) === "╔══╗ drawn in UTF-8\n", {
      message: "UTF-8 art as it is",
    });
  });
});
