// Drives WebKitGTK through WebKitWebDriver: a tree of 20,000 visible entries, the time of one
// filter keystroke and of opening a folder of 5,000 files, each until the next painted frame.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { MINIBROWSER, buildPages, children, ensureDisplay, freePort, median, serve, sleep, start, webdriver } from "../lib/webkit.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-bench-tree-"));
  try {
    buildPages(here, path.join(work, "dist"));
    const server = await serve(path.join(work, "dist"), {});
    const site = `http://127.0.0.1:${server.address().port}`;
    const display = await ensureDisplay();
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display, HOME: work, XDG_DATA_HOME: path.join(work, "data"), XDG_CACHE_HOME: path.join(work, "cache") };
    start("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], env);
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100; i += 1) {
      try {
        await webdriver(base, "GET", "/status");
        break;
      } catch {
        await sleep(100);
      }
    }
    const session = await webdriver(base, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } } },
    });
    const route = `/session/${session.sessionId}`;
    await webdriver(base, "POST", `${route}/timeouts`, { script: 300000, pageLoad: 60000 });
    await webdriver(base, "POST", `${route}/url`, { url: `${site}/tree.html` });
    for (let wait = 0; ; wait += 1) {
      const state = await webdriver(base, "POST", `${route}/execute/sync`, {
        script: "return [typeof window.runBench, window.benchError || null];",
        args: [],
      });
      if (state[0] === "function") break;
      if (state[1] || wait > 300) throw new Error(`the page did not load: ${state[1]}`);
      await sleep(100);
    }
    console.log(`median of ${RUNS} runs until the next paint (WebKitGTK MiniBrowser); the machine's load shows in the spread`);
    for (const pattern of ["*", "*.md", "file-1*"]) {
      const times = [];
      let rows = 0;
      for (let run = 0; run < RUNS; run += 1) {
        const result = await webdriver(base, "POST", `${route}/execute/async`, {
          script: "const done = arguments[arguments.length - 1]; window.runBench(arguments[0]).then(done, (e) => done({ error: String(e) }));",
          args: [pattern],
        });
        if (result.error) throw new Error(result.error);
        times.push(result.ms);
        rows = result.rows;
      }
      const ms = median(times);
      console.log(`filter "${pattern}": ${ms.toFixed(1)} ms (fastest ${Math.min(...times).toFixed(1)}), ${rows} rows shown; target 50 ms ${ms <= 50 ? "met" : "MISSED"}`);
    }
    const expands = [];
    let expandedRows = 0;
    for (let run = 0; run < RUNS; run += 1) {
      const result = await webdriver(base, "POST", `${route}/execute/async`, {
        script: "const done = arguments[arguments.length - 1]; window.runExpand().then(done, (e) => done({ error: String(e) }));",
        args: [],
      });
      if (result.error) throw new Error(result.error);
      expands.push(result.ms);
      expandedRows = result.rows;
    }
    const expandMs = median(expands);
    console.log(`open a folder of 5,000 files: ${expandMs.toFixed(1)} ms (fastest ${Math.min(...expands).toFixed(1)}), ${expandedRows} rows shown; target 50 ms ${expandMs <= 50 ? "met" : "MISSED"}`);
    await webdriver(base, "DELETE", route).catch(() => {});
    server.close();
  } finally {
    for (const child of children.reverse()) child.kill("SIGTERM");
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  for (const child of children) child.kill("SIGTERM");
  process.exit(1);
});
