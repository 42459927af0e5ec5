// The command bridge through the real page: application commands and their
// errors, the grant check, window bounds on the main window, dialogs, and
// the desktop's handlers reached through recording stand-ins.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import { pathToFileURL } from "node:url";

import { recordingDesktop } from "./lib/desktop.mjs";
import { repoRoot, waitUntil, withApp } from "./lib/index.mjs";

const version = fs.readFileSync(path.join(repoRoot, "VERSION"), "utf8").trim();

test("application commands answer values, argument errors and unknown names", async (t) => {
  await withApp(t, { files: { "notes.md": "# Hi\n" } }, async (app) => {
    const file = app.files["notes.md"];
    assert.deepEqual(await app.invoke("read_file_content", { path: file, extra: 1, app: 2, state: 3 }), {
      status: 200,
      value: "# Hi\n",
    });
    assert.deepEqual(await app.invoke("read_file_content", {}), {
      status: 400,
      value: "invalid args `path` for command `read_file_content`: command read_file_content missing required key path",
    });
    assert.deepEqual(await app.invoke("read_file_content", { path: null }), {
      status: 400,
      value: "invalid args `path` for command `read_file_content`: invalid type: null, expected a borrowed string",
    });
    assert.deepEqual(await app.invoke("start_watching", { path: app.dirs.files, watcherId: 7 }), {
      status: 400,
      value: "invalid args `watcherId` for command `start_watching`: invalid type: integer `7`, expected a string",
    });
    assert.deepEqual(await app.invoke("set_window_bounds", { width: "1200" }), {
      status: 400,
      value: 'invalid args `width` for command `set_window_bounds`: invalid type: string "1200", expected f64',
    });
    // The handler's own failure comes back unchanged.
    const missing = await app.invoke("read_file_base64", { path: path.join(app.dirs.files, "nope.png") });
    assert.equal(missing.status, 400);
    assert.match(missing.value, /^Failed to read file: /);
    assert.deepEqual(await app.invoke("write_file_content", { path: file, content: "new" }), {
      status: 200,
      value: null,
    });
    for (const name of ["Read_file_content", "read_file_content ", "no_such_command"])
      assert.deepEqual(await app.invoke(name, { path: file }), { status: 400, value: `Command ${name} not found` });

    // Members given twice in the search options are refused.
    const search = await app.executeAsync(
      `const [folder, done] = arguments;
       fetch("ipc://localhost/search_files", { method: "POST", headers: { "Content-Type": "application/json" },
         body: '{"path":' + JSON.stringify(folder) + ',"query":"x","options":{"regex":true,"regex":false}}' })
         .then(async (r) => done({ status: r.status, body: await r.json() }), (e) => done({ error: String(e) }));`,
      app.dirs.files,
    );
    assert.deepEqual(search, {
      status: 400,
      body: "invalid args `options` for command `search_files`: duplicate field `regex`",
    });
    // A bytes payload cannot carry a named argument.
    const bytes = await app.executeAsync(
      `const done = arguments[0];
       fetch("ipc://localhost/read_file_content", { method: "POST",
         headers: { "Content-Type": "application/octet-stream" }, body: new Uint8Array([1, 2]).buffer })
         .then(async (r) => done({ status: r.status, body: await r.json() }), (e) => done({ error: String(e) }));`,
    );
    assert.deepEqual(bytes, {
      status: 400,
      body:
        "invalid args `path` for command `read_file_content`: command read_file_content expected a value for key path" +
        " but the IPC call used a bytes payload",
    });
  });
});

test("shell commands pass the grant table", async (t) => {
  await withApp(t, {}, async (app) => {
    assert.deepEqual(await app.invoke("plugin:app|version"), { status: 200, value: version });
    assert.deepEqual(await app.invoke("plugin:app|name"), { status: 200, value: "zunta" });
    assert.deepEqual(await app.invoke("plugin:app|identifier"), { status: 200, value: "com.quibe.zunta" });
    assert.deepEqual(await app.invoke("plugin:window|set_title", { title: "x" }), {
      status: 400,
      value: "Command plugin:window|set_title not allowed by ACL",
    });
    assert.deepEqual(await app.invoke("plugin:shell|execute", { program: "sh" }), {
      status: 400,
      value: "Command plugin:shell|execute not allowed by ACL",
    });
    assert.deepEqual(await app.invoke("plugin:window|is_decorated"), { status: 200, value: false });
    const id = await app.invoke("plugin:event|listen", { event: "fs-changed" });
    assert.equal(id.status, 200);
    assert.equal(typeof id.value, "number");
    assert.deepEqual(await app.invoke("plugin:event|unlisten", { event: "fs-changed", eventId: id.value }), {
      status: 200,
      value: null,
    });
    // An event the page sends to itself arrives through the page's event function.
    await app.execute(
      `window.__seen = []; const prev = window.__ZUNTA__.onEvent;
       window.__ZUNTA__.onEvent = (n, p) => { window.__seen.push([n, p]); if (prev) prev(n, p); };`,
    );
    assert.equal((await app.invoke("plugin:event|emit_to", { target: "main", event: "ping", payload: { a: [1] } })).status, 200);
    await waitUntil(() => app.execute("return window.__seen.some(([n]) => n === 'ping');"), { message: "the event" });
    assert.deepEqual(await app.execute("return window.__seen.find(([n]) => n === 'ping')[1];"), { a: [1] });
  });
});

const bounds = (app) => app.invoke("get_window_bounds").then((r) => r.value);

// The page sizes and shows its window itself when it starts; the tests set
// bounds only after that.
const shown = (app) =>
  waitUntil(() => app.invoke("plugin:window|is_visible").then((r) => r.value === true), {
    timeout: 15000,
    message: "the page to show its window",
  });

test("window bounds act on the main window, whichever window asks", async (t) => {
  await withApp(t, {}, async (app) => {
    await shown(app);
    const first = await app.invoke("get_window_bounds", [1, 2, 3]);
    assert.equal(first.status, 200);
    assert.deepEqual(Object.keys(first.value), ["width", "height", "x", "y", "maximized"]);

    const set = await app.invoke("set_window_bounds", {
      width: 900.5,
      height: 700,
      center: true,
      maximized: false,
      minWidth: 500,
      minHeight: 400,
    });
    assert.deepEqual(set, { status: 200, value: null });
    await waitUntil(() => bounds(app).then((b) => Math.abs(b.width - 900.5) <= 0.5 && b.height === 700), {
      message: "the new size",
    });

    // A further window asks; the answer is the main window's.
    const created = await app.invoke("plugin:webview|create_webview_window", {
      options: { label: "zunta-1", title: "Zunta", width: 600, height: 500, visible: true },
    });
    assert.deepEqual(created, { status: 200, value: null });
    const handles = await waitUntil(() => app.driver.windowHandles().then((h) => (h.length === 2 ? h : null)), {
      message: "the second window",
    });
    const main = await app.driver.windowHandle();
    await app.driver.switchToWindow(handles.find((h) => h !== main));
    await waitUntil(() => app.execute("return window.__ZUNTA__?.label === 'zunta-1';"), { message: "its page" });
    const fromSecond = await bounds(app);
    assert.ok(Math.abs(fromSecond.width - 900.5) <= 0.5, `width ${fromSecond.width}`);
    await app.invoke("set_window_bounds", {
      width: 800,
      height: 650,
      center: false,
      maximized: false,
      minWidth: 400,
      minHeight: 300,
    });
    await waitUntil(() => bounds(app).then((b) => b.width === 800 && b.height === 650), { message: "main resized" });

    // With the main window gone, both commands say so.
    assert.equal((await app.invoke("plugin:window|close", { label: "main" })).status, 200);
    await waitUntil(() => app.invoke("get_window_bounds").then((r) => r.status === 400), { message: "main closed" });
    assert.deepEqual(await app.invoke("get_window_bounds"), { status: 400, value: "main window not found" });
    assert.deepEqual(
      await app.invoke("set_window_bounds", {
        width: 1,
        height: 1,
        center: false,
        maximized: false,
        minWidth: 1,
        minHeight: 1,
      }),
      { status: 400, value: "main window not found" },
    );
  });
});

test("window bounds are logical pixels under a scale factor of 2", async (t) => {
  await withApp(t, { env: { GDK_SCALE: "2" } }, async (app) => {
    await shown(app);
    await app.invoke("set_window_bounds", {
      width: 700,
      height: 600,
      center: false,
      maximized: false,
      minWidth: 500,
      minHeight: 500,
    });
    await waitUntil(() => bounds(app).then((b) => b.width === 700 && b.height === 600), { message: "the size" });
    assert.deepEqual((await app.invoke("plugin:window|outer_size")).value, { width: 1400, height: 1200 });
    assert.equal((await app.invoke("plugin:window|scale_factor")).value, 2);
    const b = await bounds(app);
    const pos = (await app.invoke("plugin:window|outer_position")).value;
    assert.deepEqual([b.x, b.y], [pos.x / 2, pos.y / 2]);
  });
});

test("dialogs answer the page without blocking it", async (t) => {
  const answers = path.join(process.env.TMPDIR ?? "/tmp", `zunta-dialog-${process.pid}.json`);
  const picked = "/home/someone/zunta-settings.json";
  fs.writeFileSync(answers, JSON.stringify([true, picked, null, false]));
  try {
    await withApp(t, { env: { ZUNTA_TEST_DIALOG_RESPONSES: answers } }, async (app) => {
      const confirm = { message: "2 files have unsaved changes.", title: "Unsaved Changes", kind: "warning" };
      assert.deepEqual(await app.invoke("plugin:dialog|confirm", confirm), { status: 200, value: true });
      const save = { options: { defaultPath: "zunta-settings.json", filters: [{ name: "JSON", extensions: ["json"] }] } };
      assert.deepEqual(await app.invoke("plugin:dialog|save", save), { status: 200, value: picked });
      assert.deepEqual(await app.invoke("plugin:dialog|open", { options: { directory: true } }), {
        status: 200,
        value: null,
      });
      assert.deepEqual(await app.invoke("plugin:dialog|ask", { message: "Go on?" }), { status: 200, value: false });
      const log = fs
        .readFileSync(answers + ".log", "utf8")
        .trim()
        .split("\n")
        .map((l) => JSON.parse(l));
      assert.deepEqual(
        log.map((l) => l.command),
        ["plugin:dialog|confirm", "plugin:dialog|save", "plugin:dialog|open", "plugin:dialog|ask"],
      );
      assert.deepEqual(log[0].args, confirm);

      // With no answer queued, a real message box opens; the call waits for
      // it while the page and the other commands go on.
      await app.execute(
        `window.__message = "pending";
         fetch("ipc://localhost/" + encodeURIComponent("plugin:dialog|message"), { method: "POST",
           headers: { "Content-Type": "application/json" },
           body: JSON.stringify({ message: "Hello", title: "Bridge test message" }) })
           .then((r) => r.json()).then((v) => (window.__message = v));`,
      );
      const onScreen = () =>
        spawnSync("xwininfo", ["-root", "-tree"], { env: { ...process.env, DISPLAY: app.env.DISPLAY } }).stdout.toString();
      await waitUntil(() => onScreen().includes("Bridge test message"), { message: "the message box" });
      assert.deepEqual(await app.invoke("plugin:app|version"), { status: 200, value: version });
      assert.equal(await app.execute("return window.__message;"), "pending");
    });
  } finally {
    fs.rmSync(answers, { force: true });
    fs.rmSync(answers + ".log", { force: true });
  }
});

test("links, web addresses and reveal reach the desktop's handlers", async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-desktop-"));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const desktop = recordingDesktop(root);
  await withApp(
    t,
    {
      files: { "docs/report.pdf": "%PDF-1.4\n" },
      env: {
        XDG_DATA_HOME: path.join(root, "data"),
        XDG_CONFIG_HOME: path.join(root, "config"),
      },
    },
    async (app) => {
      assert.deepEqual(await app.invoke("plugin:opener|open_url", { url: "https://example.com/a?b=1" }), {
        status: 200,
        value: null,
      });
      assert.deepEqual(await app.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" }), {
        status: 400,
        value: "Not allowed to open url file:///etc/passwd",
      });
      assert.deepEqual(await app.invoke("plugin:shell|open", { path: "mailto:someone@example.com" }), {
        status: 200,
        value: null,
      });
      const refused = await app.invoke("plugin:shell|open", { path: "file:///etc/passwd" });
      assert.equal(refused.status, 400);

      const report = app.files["docs/report.pdf"];
      assert.deepEqual(await app.invoke("plugin:opener|reveal_item_in_dir", { paths: [report] }), {
        status: 200,
        value: null,
      });
      const gone = await app.invoke("plugin:opener|reveal_item_in_dir", { paths: [report + ".missing"] });
      assert.deepEqual(gone, { status: 400, value: "No such file or directory (os error 2)" });

      // A link that asks for a new window goes to the system's browser.
      await app.execute(
        `const a = document.createElement("a"); a.id = "ext"; a.href = "https://example.org/page"; a.target = "_blank";
         a.textContent = "out"; a.style = "position:fixed;left:10px;top:10px;z-index:99999;font-size:30px";
         document.body.appendChild(a);`,
      );
      await app.execute("document.getElementById('ext').click();");

      const wanted = ["https://example.com/a?b=1", "mailto:someone@example.com", "https://example.org/page"];
      await waitUntil(() => wanted.every((u) => desktop.opened().includes(u)) && desktop.opened().length >= 4, {
        message: "the recorder to be called",
      });
      assert.ok(desktop.opened().some((u) => u.replace(/^file:\/\//, "").replace(/\/$/, "") === path.dirname(report)));
      assert.equal(await app.execute("return location.href;"), "zunta://localhost/index.html");
    },
  );
});

test("reveal asks the file manager on the session bus to show the items", async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-fm-"));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const log = path.join(root, "shown.log");
  const desktop = recordingDesktop(root);
  // The program's session bus starts the stand-in when it is first asked.
  const services = path.join(root, "data", "dbus-1", "services");
  fs.mkdirSync(services, { recursive: true });
  fs.writeFileSync(
    path.join(services, "org.freedesktop.FileManager1.service"),
    `[D-BUS Service]\nName=org.freedesktop.FileManager1\n` +
      `Exec=/usr/bin/python3 ${path.join(repoRoot, "e2e/fixtures/file-manager.py")} ${log}\n`,
  );
  await withApp(
    t,
    {
      files: { "a b/one.txt": "1", "two.txt": "2" },
      env: { XDG_DATA_HOME: path.join(root, "data"), XDG_CONFIG_HOME: path.join(root, "config") },
    },
    async (app) => {
      const paths = [app.files["a b/one.txt"], app.files["two.txt"]];
      assert.deepEqual(await app.invoke("plugin:opener|reveal_item_in_dir", { paths }), { status: 200, value: null });
      const shown = fs.readFileSync(log, "utf8").trim().split("\n");
      assert.deepEqual(
        shown,
        paths.map((p) => `ShowItems ${pathToFileURL(p).href}`),
      );
      // The file manager answered, so no folder went to the default handler.
      assert.deepEqual(desktop.opened(), []);
    },
  );
});
