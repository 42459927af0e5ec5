// Start-up, page serving, the command channel's origin rule, navigation
// refusal and shut-down of the real program.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import test from "node:test";

import {
  binary,
  makeSandbox,
  removeTree,
  repoRoot,
  sleep,
  startApp,
  testAnalyticsKey,
  waitForPage,
  waitUntil,
  withApp,
} from "./lib/index.mjs";

test("the main window is undecorated, keeps its minimum size, and its page shows it", async (t) => {
  await withApp(t, {}, async (app) => {
    const page = await app.execute(
      "return { href: location.href, label: window.__ZUNTA__.label, title: document.title, hasRoot: !!document.querySelector('#root').firstChild };",
    );
    assert.deepEqual(page, { href: "zunta://localhost/index.html", label: "main", title: "Zunta", hasRoot: true });
    // The page shows its window once it has rendered; it was created hidden.
    await waitUntil(() => app.invoke("plugin:window|is_visible").then((r) => r.value === true), {
      message: "the window to be shown",
    });
    const decorated = await app.invoke("plugin:window|is_decorated");
    assert.deepEqual(decorated, { status: 200, value: false });
    // The window cannot be made smaller than 520 by 520.
    const small = { value: { type: "Logical", data: { width: 300, height: 300 } } };
    assert.equal((await app.invoke("plugin:window|set_size", small)).status, 200);
    await waitUntil(
      async () => {
        const { value } = await app.invoke("plugin:window|inner_size");
        return value.width === 520 && value.height === 520;
      },
      { message: "the window to stop at its minimum size" },
    );
  });
});

test("every path serves the page, scripts as JavaScript", async (t) => {
  await withApp(t, {}, async (app) => {
    const served = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const get = async (p) => { const r = await fetch(p); return { status: r.status, type: r.headers.get("content-type"), text: await r.text() }; };
        const index = await get("/index.html");
        const root = await get("/");
        const unknown = await get("/settings/no/such/page");
        const scriptUrl = document.querySelector("script[type=module][src]").getAttribute("src");
        const script = await get(scriptUrl);
        return { index, root, unknown, scriptType: script.type, scriptUrl, scriptStatus: script.status };
      })().then(done, (e) => done({ error: String(e) }));
    `);
    assert.equal(served.error, undefined);
    assert.equal(served.index.type, "text/html");
    assert.equal(served.root.text, served.index.text);
    assert.equal(served.unknown.text, served.index.text);
    assert.match(served.scriptUrl, /^\/assets\/.+\.js$/);
    assert.equal(served.scriptStatus, 200);
    assert.equal(served.scriptType, "text/javascript");
  });
});

test("the program renders with ui/dist removed", async (t) => {
  const dist = path.join(repoRoot, "ui/dist");
  const hidden = path.join(repoRoot, "ui/dist.e2e-hidden");
  // Left over by an interrupted run: ui/dist was rebuilt since.
  fs.rmSync(hidden, { recursive: true, force: true });
  const had = fs.existsSync(dist);
  if (had) fs.renameSync(dist, hidden);
  try {
    await withApp(t, {}, async (app) => {
      const hasRoot = await app.execute("return !!document.querySelector('#root').firstChild;");
      assert.equal(hasRoot, true);
    });
  } finally {
    if (had) fs.renameSync(hidden, dist);
  }
});

test("app_started then app_exited reach the analytics service, whatever the stored telemetry setting", async (t) => {
  // First run: the page stores settings with telemetry switched off.
  const first = await startApp();
  const dirs = first.dirs;
  try {
    await first.execute(
      "localStorage.setItem('zunta-settings', JSON.stringify({ state: { telemetryEnabled: false }, version: 21 }));",
    );
    await first.driver.closeWindow().catch(() => {});
    const exit = await first.waitForExit();
    assert.equal(exit.status, 0);
    assert.deepEqual(first.sink.names(), ["app_started", "app_exited"]);
  } finally {
    await first.stop({ keepDirs: true });
  }
  // Second run on the same data: the setting is there, and both events still go.
  const second = await startApp({ dirs });
  try {
    const stored = await second.execute("return JSON.parse(localStorage.getItem('zunta-settings')).state.telemetryEnabled;");
    assert.equal(stored, false);
    await second.driver.closeWindow().catch(() => {});
    assert.equal((await second.waitForExit()).status, 0);
    assert.deepEqual(second.sink.names(), ["app_started", "app_exited"]);
    const batch = second.sink.batches[0];
    assert.equal(batch.body.appKey, testAnalyticsKey);
  } finally {
    await second.stop();
  }
});

test("a second window keeps the process alive; closing the last ends it with status 0 in time", async (t) => {
  // An analytics service that accepts connections and never answers.
  const held = [];
  const silent = net.createServer((socket) => held.push(socket));
  await new Promise((r) => silent.listen(0, "127.0.0.1", r));
  const endpoint = `http://127.0.0.1:${silent.address().port}/v1/events`;
  try {
    await withApp(
      t,
      { analytics: false, env: { ZUNTA_TEST_ANALYTICS_KEY: testAnalyticsKey, ZUNTA_TEST_ANALYTICS_ENDPOINT: endpoint } },
      async (app) => {
        const mainHandle = await app.driver.windowHandle();
        const second = await app.driver.newWindow();
        await app.driver.switchToWindow(second.handle);
        await waitForPage(app);
        const label = await app.execute("return window.__ZUNTA__.label;");
        assert.match(label, /^zunta-\d+$/);

        await app.driver.switchToWindow(mainHandle);
        await app.driver.closeWindow();
        await waitUntil(async () => (await app.driver.windowHandles()).length === 1, { message: "the main window to close" });
        assert.deepEqual(await app.driver.windowHandles(), [second.handle]);
        // A command answered after the close: the program has gone on past it.
        await app.driver.switchToWindow(second.handle);
        assert.equal((await app.invoke("plugin:window|is_visible")).status, 200);
        assert.equal(app.exitInfo(), null, "the process ended with a window still open");

        await app.driver.closeWindow().catch(() => {});
        const exit = await app.waitForExit(10000);
        assert.equal(exit.status, 0);
      },
    );
  } finally {
    for (const s of held) s.destroy();
    silent.close();
  }
});

test("commands from a sandboxed frame are refused before they run", async (t) => {
  await withApp(t, {}, async (app) => {
    const result = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const frame = document.createElement("iframe");
      frame.setAttribute("sandbox", "allow-scripts");
      frame.srcdoc = '<script>fetch("ipc://localhost/" + encodeURIComponent("plugin:analytics|track_event"), {method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify({name: "from_frame"})}).then(r => parent.postMessage("read " + r.status, "*"), e => parent.postMessage("failed", "*"));<\\/script>';
      window.addEventListener("message", (e) => done(String(e.data)), { once: true });
      document.body.appendChild(frame);
    `);
    // The frame's origin is "null": the reply is hidden from it and the command never runs.
    assert.equal(result, "failed");
    const own = await app.invoke("plugin:analytics|track_event", { name: "from_page" });
    assert.deepEqual(own, { status: 200, value: null });
    await app.driver.closeWindow().catch(() => {});
    await app.waitForExit();
    assert.ok(app.sink.names().includes("from_page"));
    assert.ok(!app.sink.names().includes("from_frame"), "a command from the frame ran");
  });
});

test("top-level navigation away from the app's scheme does not replace the page", async (t) => {
  await withApp(t, {}, async (app) => {
    await app.execute("window.__marker = 42;");
    for (const target of ["data:text/html,<p>elsewhere</p>", "about:blank", "https://example.com/", "file:///etc/hostname"]) {
      await app.execute("location.href = arguments[0];", target);
      await sleep(300);
      const state = await app.execute("return { href: location.href, marker: window.__marker };");
      assert.deepEqual(state, { href: "zunta://localhost/index.html", marker: 42 }, `after navigating to ${target}`);
    }
    // A link that asks for a new window opens nothing.
    await app.execute(`
      const a = document.createElement("a"); a.href = "zunta://localhost/index.html"; a.target = "_blank";
      document.body.appendChild(a); a.click();`);
    await sleep(300);
    assert.equal((await app.driver.windowHandles()).length, 1);
  });
});

test("once the page has loaded, its top frame stays on it: only a reload through the shell replaces it", async (t) => {
  await withApp(t, {}, async (app) => {
    const page = () => app.execute("return { href: location.href, marker: window.__marker };");
    await app.execute("window.__marker = 7;");
    const attempts = [
      ["a page of the app's own scheme", "location.href = 'zunta://localhost/other.org';"],
      ["the page's own address", "location.assign('zunta://localhost/index.html');"],
      ["a relative link", "const a = document.createElement('a'); a.href = 'notes/other.org'; document.body.appendChild(a); a.click();"],
      ["a link to the top frame from a frame", "const f = document.createElement('iframe'); f.srcdoc = '<a id=x target=_top href=\"zunta://localhost/x.adoc\">x</a>'; f.onload = () => f.contentDocument && f.contentDocument.getElementById('x').click(); document.body.appendChild(f);"],
      ["the page's own reload", "location.reload();"],
      ["a reload through history", "history.go(0);"],
    ];
    for (const [what, script] of attempts) {
      await app.execute(script);
      await sleep(400);
      assert.deepEqual(await page(), { href: "zunta://localhost/index.html", marker: 7 }, `after ${what}`);
    }
    // Frames still load their documents.
    const framed = await app.executeAsync(`
      const done = arguments[0]; const f = document.createElement("iframe");
      f.srcdoc = "<p id=p>inside</p>"; f.onload = () => done(f.contentDocument.getElementById("p").textContent);
      document.body.appendChild(f);`);
    assert.equal(framed, "inside");
    // An anchor of the page moves within it.
    await app.execute("location.href = '#part-2';");
    await waitUntil(async () => (await page()).href.endsWith("#part-2"), { message: "the anchor" });
    assert.deepEqual(await page(), { href: "zunta://localhost/index.html#part-2", marker: 7 });
    // The page's reload through the shell goes through, and leaves no door open after it.
    await app.reload();
    await waitUntil(async () => (await page().catch(() => ({}))).marker === null, { message: "the reloaded page" });
    await waitForPage(app);
    await app.execute("window.__marker = 8;");
    await app.execute("location.reload();");
    await sleep(400);
    assert.equal((await page()).marker, 8);
  });
});

test("a failing context builder reports twice and exits with status 101", () => {
  const { env, dirs } = makeSandbox({ ZUNTA_TEST_FAIL_CONTEXT: "1" });
  try {
    const r = spawnSync(binary, [], { env, encoding: "utf8", timeout: 20000 });
    assert.equal(r.status, 101);
    const lines = r.stderr.trim().split("\n");
    assert.match(lines[0], /^thread 'context' panicked at .+:\d+:$/);
    assert.match(r.stderr, /application context could not be assembled/);
    assert.match(lines.at(-1), /application context .*failed during its creation|panicked during its creation/);
  } finally {
    removeTree(dirs.root);
  }
});
