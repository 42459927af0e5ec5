// Drives WebKitGTK (the engine the program embeds) through WebKitWebDriver: each fixture is
// rendered by our Markdown viewer and code viewer and by a bare marked page; prints the ratios.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { codeFixture, markdownFixture } from "./fixtures.mjs";
import { MINIBROWSER, buildPages, children, ensureDisplay, freePort, median, serve, sleep, start, webdriver } from "../lib/webkit.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RUNS = Number(process.env.BENCH_RUNS ?? 3);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-bench-docview-"));
  try {
    const fixtures = { "doc.md": markdownFixture(), "big.ts": codeFixture() };
    buildPages(here, path.join(work, "dist"));
    const server = await serve(path.join(work, "dist"), fixtures);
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
    await webdriver(base, "POST", `${route}/window/rect`, { width: 1200, height: 900 }).catch(() => {});

    const measure = async (page, kind) => {
      const times = [];
      const completes = [];
      let nodes = 0;
      for (let run = 0; run < RUNS; run += 1) {
        await webdriver(base, "POST", `${route}/url`, { url: `${site}/${page}.html` });
        for (let wait = 0; ; wait += 1) {
          const state = await webdriver(base, "POST", `${route}/execute/sync`, {
            script: "return [typeof window.runBench, window.benchError || null];",
            args: [],
          });
          if (state[0] === "function") break;
          if (state[1] || wait > 300) throw new Error(`${page} did not load: ${state[1]}`);
          await sleep(100);
        }
        const result = await webdriver(base, "POST", `${route}/execute/async`, {
          script: "const done = arguments[arguments.length - 1]; window.runBench(arguments[0]).then(done, (e) => done({ error: String(e) }));",
          args: [kind],
        });
        if (result.error) throw new Error(`${page} ${kind}: ${result.error}`);
        if (process.env.BENCH_VERBOSE) console.error(`${page} ${kind} run ${run + 1}: ${result.ms.toFixed(0)} ms (elements built after ${result.built.toFixed(0)} ms)`);
        times.push(result.ms);
        completes.push(result.complete ?? result.ms);
        nodes = result.nodes;
      }
      return { ms: median(times), complete: median(completes), nodes };
    };

    const rows = [
      ["Markdown 1 MB (headings, tables, code, math)", "markdown", fixtures["doc.md"].length, 1500],
      ["Code viewer 5 MB TypeScript", "code", fixtures["big.ts"].length, 2000],
    ];
    console.log(`median of ${RUNS} runs, first paint after the text is available (WebKitGTK MiniBrowser)`);
    for (const [label, kind, bytes, target] of rows) {
      const ours = await measure("ours", kind);
      const bare = await measure("bare", kind);
      const ratio = ours.ms / bare.ms;
      console.log(
        `${label}: ${(bytes / 1048576).toFixed(2)} MiB; ours first paint ${ours.ms.toFixed(0)} ms, ` +
          `complete ${ours.complete.toFixed(0)} ms (${ours.nodes} elements), ` +
          `bare marked ${bare.ms.toFixed(0)} ms (${bare.nodes} elements); ratio first paint ${ratio.toFixed(2)}, ` +
          `complete ${(ours.complete / bare.ms).toFixed(2)}; ` +
          `target ${target} ms ${ours.ms <= target ? "met" : "MISSED"}`,
      );
    }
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
