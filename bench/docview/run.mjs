// Drives WebKitGTK (the engine the program embeds) through WebKitWebDriver: each fixture is
// rendered by our Markdown viewer and code viewer and by a bare marked page; prints the ratios.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { codeFixture, markdownFixture } from "./fixtures.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const MINIBROWSER = process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const children = [];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

function start(command, args, env = process.env) {
  const child = spawn(command, args, { env, stdio: ["ignore", "ignore", "pipe"] });
  child.stderr.on("data", () => {});
  children.push(child);
  return child;
}

function buildPages(outDir) {
  // The pages import the interface's own modules; they resolve packages from ui/node_modules.
  const link = path.join(here, "node_modules");
  if (!fs.existsSync(link)) fs.symlinkSync(path.join(repo, "ui/node_modules"), link);
  try {
    const result = spawnSync(
      process.execPath,
      [path.join(repo, "ui/node_modules/vite/bin/vite.js"), "build", "--config", path.join(here, "vite.config.mjs")],
      { env: { ...process.env, BENCH_OUT: outDir }, stdio: "inherit" },
    );
    if (result.status !== 0) throw new Error("building the benchmark pages failed");
  } finally {
    fs.rmSync(link, { force: true });
  }
}

function serve(root, fixtures) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".woff2": "font/woff2", ".woff": "font/woff", ".ttf": "font/ttf" };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    if (url.pathname.startsWith("/fixtures/")) {
      const body = fixtures[url.pathname.slice("/fixtures/".length)];
      if (body === undefined) return response.writeHead(404).end();
      return response.writeHead(200, { "content-type": "text/plain; charset=utf-8" }).end(body);
    }
    const file = path.join(root, path.normalize(url.pathname).replace(/^([/\\])+/, ""));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) return response.writeHead(404).end();
    response.writeHead(200, { "content-type": types[path.extname(file)] ?? "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// node:http rather than fetch: a slow page may keep a command waiting longer than fetch allows.
function webdriver(base, method, route, body) {
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const request = http.request(`${base}${route}`, { method, headers: { "content-type": "application/json" } }, (response) => {
      let text = "";
      response.setEncoding("utf8");
      response.on("data", (chunk) => (text += chunk));
      response.on("end", () => {
        try {
          const json = JSON.parse(text);
          if (response.statusCode >= 400) reject(new Error(`${method} ${route}: ${JSON.stringify(json.value)}`));
          else resolve(json.value);
        } catch (error) {
          reject(error);
        }
      });
    });
    request.on("error", reject);
    if (payload !== undefined) request.write(payload);
    request.end();
  });
}

async function ensureDisplay() {
  if (process.env.DISPLAY) return process.env.DISPLAY;
  for (let n = 90; n < 110; n += 1) {
    if (fs.existsSync(`/tmp/.X11-unix/X${n}`)) continue;
    start("Xvfb", [`:${n}`, "-screen", "0", "1400x1000x24", "-nolisten", "tcp"]);
    for (let i = 0; i < 50 && !fs.existsSync(`/tmp/.X11-unix/X${n}`); i += 1) await sleep(100);
    return `:${n}`;
  }
  throw new Error("no free display");
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-bench-docview-"));
  try {
    const fixtures = { "doc.md": markdownFixture(), "big.ts": codeFixture() };
    buildPages(path.join(work, "dist"));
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
