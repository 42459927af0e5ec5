// The backend services through the real program: "fs-changed" from a folder
// watch, archive extraction and its clean-up on a close request, and the
// update check against a loopback HTTPS server with a test CA.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { startReleaseServer } from "./lib/release.mjs";

const manifest = {
  version: "9.9.9",
  releaseDate: "2026-12-01",
  minVersion: "1.0.0",
  windows: { exe: "https://d/z.exe", msi: "https://d/z.msi" },
  macos: { dmg: "https://d/z.dmg", tarball: "https://d/z.tar.gz" },
  linux: { appimage: "https://d/z.AppImage", deb: "https://d/z.deb", rpm: "https://d/z.rpm" },
};

// Records every "fs-changed" the page receives, whatever the page does with it.
const recordEvents = `
  const z = window.__ZUNTA__;
  window.__fsChanged = [];
  const original = z.dispatch;
  z.dispatch = function (name, json) {
    if (name === "fs-changed") window.__fsChanged.push(JSON.parse(json));
    return original.call(this, name, json);
  };
  return true;`;

test("a file written in a watched folder reaches the page as fs-changed", async (t) => {
  await withApp(t, { files: { "watched/readme.md": "# hello" } }, async (app) => {
    const folder = path.join(app.dirs.files, "watched");
    await app.execute(recordEvents);
    assert.deepEqual(await app.invoke("start_watching", { path: folder, watcherId: "w-e2e" }), {
      status: 200,
      value: null,
    });
    const missing = await app.invoke("start_watching", { path: path.join(folder, "nope"), watcherId: "w-x" });
    assert.deepEqual(missing, { status: 400, value: "La ruta no existe o no es un directorio" });

    const written = path.join(folder, "new.md");
    const start = Date.now();
    fs.writeFileSync(written, "new text");
    const events = await waitUntil(
      async () => {
        const seen = await app.execute("return window.__fsChanged;");
        return seen.some((paths) => paths.includes(written)) && seen;
      },
      { interval: 20, message: "fs-changed" },
    );
    const took = Date.now() - start;
    assert.ok(took >= 400, `announced after ${took} ms`);
    for (const paths of events) assert.equal(new Set(paths).size, paths.length);

    assert.deepEqual(await app.invoke("stop_watching", { watcherId: "w-e2e" }), { status: 200, value: null });
    const quiet = path.join(folder, "after-stop.md");
    fs.writeFileSync(quiet, "quiet");
    // A watch started after that write sees only what comes next; once it announces a later
    // write, the stopped watch would have announced the earlier one.
    assert.deepEqual(await app.invoke("start_watching", { path: folder, watcherId: "w-sign" }), { status: 200, value: null });
    const sign = path.join(folder, "sign.md");
    fs.writeFileSync(sign, "sign");
    await waitUntil(async () => (await app.execute("return window.__fsChanged;")).some((paths) => paths.includes(sign)), { message: "the later write" });
    assert.ok(!(await app.execute("return window.__fsChanged;")).some((paths) => paths.includes(quiet)), "the stopped watch announced nothing");
  });
});

test("an archive opens as a folder and a close request removes its extraction folder", async (t) => {
  await withApp(t, { files: { "content/docs/a.md": "# inside", "content/b.txt": "bee" } }, async (app) => {
    const zip = path.join(app.dirs.files, "bundle.zip");
    const made = spawnSync("bsdtar", ["--format", "zip", "-cf", zip, "-C", path.join(app.dirs.files, "content"), "."]);
    assert.equal(made.status, 0, String(made.stderr));

    const reply = await app.invoke("extract_archive", { archivePath: zip });
    assert.equal(reply.status, 200, JSON.stringify(reply.value));
    const node = reply.value;
    assert.deepEqual(
      { name: node.name, path: node.path, isDirectory: node.isDirectory, isArchive: node.isArchive, extension: node.extension },
      { name: "bundle.zip", path: zip, isDirectory: false, isArchive: true, extension: "zip" },
    );
    assert.deepEqual(node.children.map((c) => c.name), ["docs", "b.txt"]);
    const root = path.join(app.dirs.tmp, "zunta-archives");
    const folders = fs.readdirSync(root);
    assert.equal(folders.length, 1);
    const extracted = path.join(root, folders[0]);
    assert.equal(fs.readFileSync(path.join(extracted, "docs/a.md"), "utf8"), "# inside");
    assert.equal(fs.statSync(root).mode & 0o777, 0o700);
    assert.equal(node.children[0].path, path.join(extracted, "docs"));

    const read = await app.invoke("read_file_content", { path: path.join(extracted, "b.txt") });
    assert.deepEqual(read, { status: 200, value: "bee" });
    const unsupported = await app.invoke("extract_archive", { archivePath: path.join(app.dirs.files, "content/b.txt") });
    assert.deepEqual(unsupported, { status: 400, value: "Unsupported archive format" });

    // The close request goes ahead and takes the extraction folder with it.
    // Sent after the script has returned: the window is gone before any reply.
    await app.execute(`setTimeout(() => fetch("ipc://localhost/" + encodeURIComponent("plugin:window|close"), {
      method: "POST", headers: { "Content-Type": "application/json" }, body: "{}" }).catch(() => {}), 100); return true;`);
    await app.waitForExit(10000);
    assert.equal(fs.existsSync(extracted), false);
    assert.equal(fs.existsSync(root), true);
  });
});

test("the update check reads the manifest, gives null for 404, and a slow server blocks nothing", async (t) => {
  const server = await startReleaseServer(manifest, "ok");
  t.after(() => server.stop());
  await withApp(t, { env: server.env, files: { "note.txt": "still answering" } }, async (app) => {
    assert.deepEqual(await app.invoke("check_for_updates"), { status: 200, value: manifest });
    server.mode("missing");
    assert.deepEqual(await app.invoke("check_for_updates"), { status: 200, value: null });

    server.mode("slow");
    await app.execute(`
      window.__slowCheck = null;
      fetch("ipc://localhost/check_for_updates", { method: "POST", headers: { "Content-Type": "application/json" }, body: "{}" })
        .then(async (r) => (window.__slowCheck = { status: r.status, body: await r.text() }));
      return true;`);
    await waitUntil(() => server.requests().includes("slow"), { message: "the slow check at the server" });
    const read = await app.invoke("read_file_content", { path: app.files["note.txt"] });
    assert.deepEqual(read, { status: 200, value: "still answering" });
    // Answered while the check was still under way.
    assert.equal(await app.execute("return window.__slowCheck;"), null);
    const slow = await waitUntil(() => app.execute("return window.__slowCheck;"), {
      timeout: 15000,
      message: "the slow check to end",
    });
    assert.equal(slow.status, 400);
    assert.match(JSON.parse(slow.body), /Timeout was reached/);
  });
});
