// The text-format viewers in the real program: an env file with its secret
// masked, a log coloured by level, a patch listed by file, and an HTML page
// whose scripts, even when allowed, cannot reach the command bridge.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { openStoredFolder } from "./lib/workspace.mjs";

const TOKEN = "tok_5f3a9c1e7b2d4086a1c3e5f7091b2d4f";

const files = {
  "proj/.env": `# service\nexport API_TOKEN="${TOKEN}"\nPORT=8080\n\n[extra]\nNAME=demo\n`,
  "proj/app.log": "2024-01-01 INFO started\n2024-01-01 WARN slow disk\n2024-01-01 ERROR failed to bind\nplain line\n",
  "proj/change.patch": [
    "diff --git a/src/a.c b/src/a.c",
    "index 111..222 100644",
    "--- a/src/a.c",
    "+++ b/src/a.c",
    "@@ -1,2 +1,2 @@",
    " keep",
    "-old",
    "+new",
    "diff --git a/b.txt b/b.txt",
    "--- /dev/null",
    "+++ b/b.txt",
    "@@ -0,0 +1 @@",
    "+hello",
    "",
  ].join("\n"),
};

const rowExists = (app, file) =>
  app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", file);

const openFromTree = async (app, file) => {
  await waitUntil(() => rowExists(app, file), { message: `the tree row of ${path.basename(file)}` });
  await app.execute(
    `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
     row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));`,
    file,
  );
};

const text = (app, selector) => app.execute("return document.querySelector(arguments[0])?.innerText ?? null;", selector);

test("env, log and patch files open in their own viewers, the secret masked", async (t) => {
  await withApp(t, { files }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/proj`);

    await openFromTree(app, app.files["proj/.env"]);
    await waitUntil(async () => (await text(app, ".ini-viewer .viewer-tag")) === "ENV", { message: "the env viewer" });
    const env = await app.execute(
      `const values = [...document.querySelectorAll('.ini-viewer .kv-value')];
       return {
         keys: [...document.querySelectorAll('.ini-viewer .kv-key')].map((el) => el.innerText),
         masked: values.map((el) => el.querySelector('[data-masked=hidden]') !== null),
         values: values.map((el) => el.innerText),
         groups: [...document.querySelectorAll('.ini-viewer .kv-group-name')].map((el) => el.innerText),
         page: document.body.innerText,
       };`,
    );
    assert.deepEqual(env.keys, ["API_TOKEN", "PORT", "NAME"]);
    assert.deepEqual(env.masked, [true, false, false]);
    assert.deepEqual(env.values.slice(1), ["8080", "demo"]);
    assert.deepEqual(env.groups, ["[extra]"]);
    assert.equal(env.page.includes(TOKEN), false, "the token is not shown anywhere");

    await openFromTree(app, app.files["proj/app.log"]);
    await waitUntil(async () => (await text(app, ".log-viewer .log-count")) === "5 lines", { message: "the log viewer" });
    const levels = await app.execute("return [...document.querySelectorAll('.log-line')].map((el) => el.dataset.level);");
    assert.deepEqual(levels, ["info", "warn", "error", "unknown", "unknown"]);
    const errorColour = await app.execute("return getComputedStyle(document.querySelector('.log-line[data-level=error] .log-text')).color;");
    assert.equal(errorColour, "rgb(220, 38, 38)");

    await openFromTree(app, app.files["proj/change.patch"]);
    await waitUntil(async () => (await app.execute("return document.querySelectorAll('.patch-file').length;")) === 2, {
      message: "the patch viewer",
    });
    const patch = await app.execute(
      `return {
         names: [...document.querySelectorAll('.patch-file-name')].map((el) => el.innerText),
         bar: document.querySelector('.patch-viewer .viewer-bar').innerText,
         added: document.querySelectorAll('.patch-line[data-type=add]').length,
       };`,
    );
    assert.deepEqual(patch.names, ["src/a.c", "b.txt"]);
    assert.match(patch.bar, /\+2 additions/);
    assert.match(patch.bar, /-1 deletions/);
    assert.equal(patch.added, 2);
  });
});

test("an HTML page's scripts run in an opaque origin and cannot call the bridge", async (t) => {
  await withApp(t, { files: { "site/readme.md": "# Site\n" } }, async (app) => {
    const target = path.join(app.dirs.files, "site", "created-by-page.txt");
    const page = path.join(app.dirs.files, "site", "page.html");
    fs.writeFileSync(
      page,
      `<!doctype html><html><head><title>probe</title></head><body><p id="p">framed page</p><script>
const result = { ran: true };
result.ownBridge = typeof window.__ZUNTA__;
try { result.parentBridge = typeof parent.__ZUNTA__; } catch (error) { result.parentBridge = "blocked"; }
try { localStorage.getItem("zunta-settings"); result.storage = "open"; } catch (error) { result.storage = "blocked"; }
const report = () => parent.postMessage({ probe: result }, "*");
fetch("ipc://localhost/create_file", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ path: ${JSON.stringify(target)} }) })
  .then((reply) => reply.text().then((body) => { result.command = "answered " + reply.status + " " + body; report(); }))
  .catch(() => { result.command = "refused"; report(); });
</script></body></html>`,
    );
    await openStoredFolder(app, path.dirname(page));
    await app.execute("window.__probes = []; window.addEventListener('message', (event) => window.__probes.push(event.data));");
    await openFromTree(app, page);
    await waitUntil(() => app.execute("return document.querySelector('.html-viewer iframe') !== null;"), { message: "the HTML viewer" });
    assert.equal(await app.execute("return document.querySelector('.html-viewer iframe').getAttribute('sandbox');"), "");

    // Scripts are off by default; allowing them reloads the frame with scripts only.
    await app.execute(
      `const box = [...document.querySelectorAll('.html-viewer label')].find((el) => el.innerText.includes('Allow scripts')).querySelector('input');
       box.click();`,
    );
    await waitUntil(() => app.execute("return window.__probes.some((data) => data && data.probe && data.probe.command);"), {
      message: "the framed script's report",
    });
    const probe = await app.execute("return window.__probes.find((data) => data && data.probe && data.probe.command).probe;");
    t.diagnostic(`framed page: ${JSON.stringify(probe)}`);
    assert.equal(await app.execute("return document.querySelector('.html-viewer iframe').getAttribute('sandbox');"), "allow-scripts");
    assert.equal(probe.ran, true);
    assert.equal(probe.ownBridge, "undefined");
    assert.equal(probe.parentBridge, "blocked");
    assert.equal(probe.storage, "blocked");
    assert.doesNotMatch(probe.command, /answered 200/);
    assert.equal(fs.existsSync(target), false, "the page's command did not run");
    // The interface itself still reaches the bridge.
    const own = await app.invoke("create_file", { path: `${target}.ok` });
    assert.equal(own.status, 200);
    assert.equal(fs.existsSync(`${target}.ok`), true);
  });
});
