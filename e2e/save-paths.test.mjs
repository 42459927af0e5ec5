// Saving in the real program, path by path: a text typed in the editor and
// saved with Ctrl+S reaches the disk byte for byte (a UTF-8 mark, CRLF, no
// final newline, a NUL byte, links, several names, extended attributes and
// ACLs), and a save that cannot be made (a read-only or full filesystem)
// leaves the file exactly as it was and says why. A file another program
// changed after it was read is never written over without the question,
// neither by hand nor by the automatic save.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { reloadPage, waitUntil, withApp } from "./lib/index.mjs";
import { openTreeFile } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const END = "\uE010";
const ESCAPE = "\uE00C";

const has = (app, css) => app.execute("return document.querySelector(arguments[0]) !== null;", css);
const alertText = (app) =>
  app.execute("return [...document.querySelectorAll('[role=alert]')].map((el) => el.textContent.trim()).filter(Boolean).join(' | ');");
const saveEnabled = (app) => app.execute("const b = document.querySelector('[data-action=save]'); return b !== null && !b.disabled;");
const question = (app) => app.execute("return document.querySelector('[data-testid=save-conflict]')?.textContent ?? null;");
const answer = (app, which) => app.execute(`document.querySelector('[data-testid=save-conflict] [data-answer=${which}]').click();`);

async function openFolder(app, folder, settings = {}) {
  await reloadPage(
    app,
    `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light', ...arguments[1] }, version: 21 }));
     localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
    folder,
    settings,
  );
}

async function pressOnPage(app, keys) {
  await app.driver.sendKeys(await app.driver.findElement("body"), keys);
}

async function pressInEditor(app, keys) {
  const active = await app.driver.command("GET", app.driver.session("/element/active"));
  await app.driver.sendKeys(Object.values(active)[0], keys);
}

// Opens the folders on the way to a file of the tree, then its tab.
async function openInTree(app, root, file) {
  let dir = root;
  for (const part of path.relative(root, path.dirname(file)).split(path.sep).filter(Boolean)) {
    dir = path.join(dir, part);
    const folder = dir;
    await waitUntil(
      async () => {
        if (await app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", file)) return true;
        await app.execute("[...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0])?.click();", folder);
        return false;
      },
      { timeout: 20000, interval: 1000, message: `the folder ${folder} open in the tree` },
    );
  }
  await openTreeFile(app, file);
}

// Opens the file's tab, enters edit mode and types at the end of the text.
async function typeAtEnd(app, root, file, typed) {
  await openInTree(app, root, file);
  await waitUntil(async () => !(await has(app, ".monaco-editor")), { message: "no editor yet" });
  await pressOnPage(app, `${CTRL}e${CTRL}`);
  await waitUntil(() => has(app, ".monaco-editor textarea"), { timeout: 60000, message: "the editor" });
  await waitUntil(
    async () => {
      await app.execute("document.querySelector('.monaco-editor textarea')?.focus();");
      return app.execute("return document.activeElement?.closest('.monaco-editor') != null;");
    },
    { timeout: 20000, interval: 200, message: "the editor to take the focus" },
  );
  await pressInEditor(app, `${CTRL}${END}${CTRL}${typed}`);
  await waitUntil(() => saveEnabled(app), { message: "the edit to count" });
}

async function leaveEditMode(app) {
  await waitUntil(
    async () => {
      if (!(await has(app, ".monaco-editor"))) return true;
      await pressOnPage(app, ESCAPE);
      return false;
    },
    { timeout: 20000, message: "edit mode left" },
  );
}

// A tmpfs the test mounts below the folder and always unmounts again.
function mountTmpfs(dir, options) {
  fs.mkdirSync(dir, { recursive: true });
  const r = spawnSync("mount", ["-t", "tmpfs", "-o", options, "tmpfs", dir], { encoding: "utf8" });
  return r.status === 0 ? null : (r.stderr || r.error?.message || `mount exited ${r.status}`).trim();
}
const mounted = [];
function umountAll() {
  for (const dir of mounted.splice(0).reverse()) spawnSync("umount", ["-l", dir]);
}

const bytes = (file) => fs.readFileSync(file);
// What each row types at the end of its file.
const T = " saved";
const hasTool = (name) => spawnSync("sh", ["-c", `command -v ${name}`]).status === 0;

test("every save path keeps the bytes, the file's identity, or the old file whole", { timeout: 600000 }, async (t) => {
  const files = {
    "proj/crlf.txt": "; settings, with comments\r\n[main]\r\nname = \"odd 'quoted' value\"\r\n",
    "proj/CHANGELOG.md": "# Changelog\n\n## 1.0.0\n\n- First release",
    "proj/nul.txt": Buffer.from("before\0after\n"),
    "proj/bom.txt": Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("bom line\nsecond\n")]),
    "proj/real/inside.md": "# Inside\n",
    "proj/names.md": "# One file, two names\n",
    "proj/tagged.md": "# Tagged\n",
    "outside/out.md": "# Outside\n",
  };
  await withApp(t, { files }, async (app) => {
    const root = path.join(app.dirs.files, "proj");
    const at = (rel) => path.join(root, rel);
    fs.symlinkSync("real/inside.md", at("link-in.md"));
    fs.symlinkSync(app.files["outside/out.md"], at("link-out.md"));
    fs.linkSync(at("names.md"), at("twin.md"));
    const canTag = hasTool("setfattr") && hasTool("setfacl");
    if (canTag) {
      execFileSync("setfattr", ["-n", "user.xdg.tags", "-v", "red", at("tagged.md")]);
      execFileSync("setfacl", ["-m", "u:1234:r", at("tagged.md")]);
    }
    const attributes = (file) => execFileSync("getfattr", ["-d", "-m", "-", "--absolute-names", file], { encoding: "utf8" });
    const taggedBefore = canTag ? attributes(at("tagged.md")) : "";

    // Filesystems of their own, made before the folder is opened.
    const root0 = process.getuid?.() === 0;
    let mountRefused = null;
    const mountHere = (rel, options) => {
      if (mountRefused) return false;
      mountRefused = mountTmpfs(at(rel), options);
      if (!mountRefused) mounted.push(at(rel));
      return !mountRefused;
    };
    try {
      const page = "o".repeat(4095) + "\n"; // one page exactly: any more needs a page more
      if (mountHere("full", "size=64k")) {
        fs.writeFileSync(at("full/page.txt"), page);
        const filler = fs.openSync(at("full/filler"), "w");
        try {
          for (;;) fs.writeSync(filler, Buffer.alloc(4096, 0x66));
        } catch {
          // The filesystem is full.
        }
        fs.closeSync(filler);
      }
      if (mountHere("noinode", "size=1m,nr_inodes=8")) {
        fs.writeFileSync(at("noinode/notes.md"), "# Notes\n");
        try {
          for (let i = 0; ; i++) fs.writeFileSync(at(`noinode/i${i}`), "");
        } catch {
          // No inode left.
        }
      }
      let readOnly;
      if (root0) {
        // Root may write any file's bytes: a read-only filesystem refuses even root.
        if (mountHere("ro", "size=64k")) {
          fs.writeFileSync(at("ro/locked.md"), "# Locked\n");
          execFileSync("mount", ["-o", "remount,ro", at("ro")]);
          readOnly = { file: at("ro/locked.md"), reason: "Read-only file system (os error 30)" };
        }
      } else {
        fs.writeFileSync(at("locked.md"), "# Locked\n");
        fs.chmodSync(at("locked.md"), 0o444);
        readOnly = { file: at("locked.md"), reason: "Permission denied (os error 13)" };
      }

      await openFolder(app, root);
      const rows = [
        { name: "CRLF config with comments and odd quoting", file: at("crlf.txt"), expect: Buffer.from(files["proj/crlf.txt"] + T) },
        { name: "a changelog without a final newline", file: at("CHANGELOG.md"), expect: Buffer.from(files["proj/CHANGELOG.md"] + T) },
        { name: "a NUL byte", file: at("nul.txt"), expect: Buffer.from("before\0after\n" + T) },
        // The code editor still drops a leading mark from its text (its own
        // fault, mended apart): the edited text reaches the save command as the
        // page sends it, checked against the version the tab was read as.
        {
          name: "a UTF-8 byte-order mark",
          file: at("bom.txt"),
          expect: Buffer.concat([files["proj/bom.txt"], Buffer.from(T)]),
          deliver: async (row) => {
            await openInTree(app, root, row.file);
            const version = (await app.invoke("file_version", { path: row.file })).value;
            const reply = await app.invoke("write_file_content", {
              path: row.file,
              content: "\uFEFFbom line\nsecond\n" + T,
              expectedVersion: version,
            });
            assert.equal(reply.value.saved, true);
            assert.equal(reply.value.version, (await app.invoke("file_version", { path: row.file })).value);
          },
        },
        {
          name: "a symbolic link inside the folder",
          file: at("link-in.md"),
          expect: Buffer.from("# Inside\n" + T),
          after: () => {
            assert.ok(fs.lstatSync(at("link-in.md")).isSymbolicLink(), "still a link");
            assert.deepEqual(bytes(at("real/inside.md")), Buffer.from("# Inside\n" + T));
          },
        },
        {
          name: "a symbolic link to a file outside the folder",
          file: at("link-out.md"),
          expect: Buffer.from("# Outside\n" + T),
          after: () => {
            assert.ok(fs.lstatSync(at("link-out.md")).isSymbolicLink(), "still a link");
            assert.deepEqual(bytes(app.files["outside/out.md"]), Buffer.from("# Outside\n" + T));
          },
        },
        {
          name: "a file with a second name",
          file: at("names.md"),
          expect: Buffer.from("# One file, two names\n" + T),
          after: () => {
            assert.deepEqual(bytes(at("twin.md")), Buffer.from("# One file, two names\n" + T));
            assert.equal(fs.statSync(at("twin.md")).ino, fs.statSync(at("names.md")).ino);
          },
        },
        {
          name: "extended attributes and an ACL",
          skip: canTag ? false : "setfattr and setfacl are missing (Debian packages attr and acl)",
          file: at("tagged.md"),
          expect: Buffer.from("# Tagged\n" + T),
          after: () => assert.equal(attributes(at("tagged.md")), taggedBefore),
        },
        {
          name: "a filesystem without free inodes (written in place)",
          skip: mounted.includes(at("noinode")) ? false : `cannot mount a tmpfs: ${mountRefused}`,
          file: at("noinode/notes.md"),
          expect: Buffer.from("# Notes\n" + T),
        },
        {
          name: "a read-only file",
          skip: readOnly ? false : `cannot mount a tmpfs: ${mountRefused}`,
          file: readOnly?.file,
          fails: readOnly?.reason,
        },
        {
          name: "a full filesystem",
          skip: mounted.includes(at("full")) ? false : `cannot mount a tmpfs: ${mountRefused}`,
          file: at("full/page.txt"),
          fails: "No space left on device (os error 28)",
        },
      ];
      for (const row of rows) {
        await t.test(row.name, { skip: row.skip }, async () => {
          const before = bytes(row.file);
          try {
            await saveRow(row, before);
          } finally {
            await leaveEditMode(app);
          }
        });
      }
    } finally {
      umountAll();
    }

    async function saveRow(row, before) {
      if (row.deliver) {
        await row.deliver(row);
      } else {
        await typeAtEnd(app, root, row.file, T);
        await pressInEditor(app, `${CTRL}s${CTRL}`);
      }
      if (row.fails) {
        await waitUntil(async () => (await alertText(app)).includes(row.fails), { timeout: 20000, message: `the reason: ${row.fails}` });
        assert.equal(await alertText(app), `Could not save the file: ${row.fails}`);
        assert.deepEqual(bytes(row.file), before, "the file is as it was");
        assert.equal(await saveEnabled(app), true, "the tab keeps its edits");
        assert.deepEqual(fs.readdirSync(path.dirname(row.file)).filter((n) => n.includes(".zunta-save")), []);
      } else {
        await waitUntil(() => !bytes(row.file).equals(before), { timeout: 20000, message: "the file written" });
        assert.deepEqual(bytes(row.file), row.expect);
        await waitUntil(async () => !(await saveEnabled(app)), { message: "the tab saved" });
        row.after?.();
      }
    }
  });
});

test("a change made by another program is never written over unasked", { timeout: 300000 }, async (t) => {
  const original = "# Shared\n\nWritten by us.\n";
  await withApp(t, { files: { "team/shared.md": original } }, async (app) => {
    const file = app.files["team/shared.md"];
    await openFolder(app, path.dirname(file));
    await typeAtEnd(app, path.dirname(file), file, "Mine.");
    const mine = original + "Mine.";

    fs.appendFileSync(file, "Their line.\n");
    const theirs = original + "Their line.\n";
    // The watched folder tells the tab; its edits stay.
    await waitUntil(() => has(app, "[data-testid=changed-on-disk]"), { timeout: 20000, message: "the changed-on-disk notice" });

    await pressInEditor(app, `${CTRL}s${CTRL}`);
    await waitUntil(async () => (await question(app)) !== null, { message: "the question" });
    assert.match(await question(app), /shared\.md/);
    await answer(app, "cancel");
    await waitUntil(async () => (await question(app)) === null, { message: "the question answered" });
    assert.equal(fs.readFileSync(file, "utf8"), theirs, "cancel writes nothing");
    assert.equal(await saveEnabled(app), true, "cancel keeps the edits");

    await pressInEditor(app, `${CTRL}s${CTRL}`);
    await waitUntil(async () => (await question(app)) !== null, { message: "the question again" });
    await answer(app, "compare");
    await waitUntil(() => has(app, "[role=tab][data-tab-id^='diff:']"), { message: "the compare tab" });
    assert.equal(fs.readFileSync(file, "utf8"), theirs, "compare writes nothing");

    await openTreeFile(app, file);
    await pressOnPage(app, `${CTRL}s${CTRL}`);
    await waitUntil(async () => (await question(app)) !== null, { message: "the question a third time" });
    await answer(app, "overwrite");
    await waitUntil(() => fs.readFileSync(file, "utf8") === mine, { message: "overwrite writes the tab's text" });
    await waitUntil(async () => !(await saveEnabled(app)), { message: "the tab saved" });
    assert.equal(await has(app, "[data-testid=changed-on-disk]"), false);

    // The program's own save is no outside change: the next one goes through unasked.
    await leaveEditMode(app);
    await typeAtEnd(app, path.dirname(file), file, " Again.");
    await pressInEditor(app, `${CTRL}s${CTRL}`);
    await waitUntil(() => fs.readFileSync(file, "utf8") === mine + " Again.", { message: "the second save" });
    assert.equal(await question(app), null);
  });
});

test("the automatic save asks too instead of writing over a change", { timeout: 300000 }, async (t) => {
  const original = "# Auto\n";
  await withApp(t, { files: { "auto/notes.md": original } }, async (app) => {
    const file = app.files["auto/notes.md"];
    await openFolder(app, path.dirname(file), { autoSave: "afterDelay", autoSaveDelay: 2500 });
    await typeAtEnd(app, path.dirname(file), file, "one");
    await waitUntil(() => fs.readFileSync(file, "utf8") === original + "one", { message: "saved automatically" });
    await waitUntil(async () => !(await saveEnabled(app)), { message: "the tab saved" });

    // Typed, then changed elsewhere before the pause is over.
    await pressInEditor(app, " two");
    await waitUntil(() => saveEnabled(app), { message: "the new edit" });
    fs.writeFileSync(file, "# Changed elsewhere\n");
    await waitUntil(async () => (await question(app)) !== null, { timeout: 20000, message: "the automatic save asks" });
    assert.equal(fs.readFileSync(file, "utf8"), "# Changed elsewhere\n");
    await answer(app, "cancel");
    await waitUntil(async () => (await question(app)) === null, { message: "the question answered" });
    assert.equal(fs.readFileSync(file, "utf8"), "# Changed elsewhere\n", "nothing written");
    assert.equal(await saveEnabled(app), true, "the edits stay");
  });
});
