// Shared by the page benchmarks: build a page with the interface's tools, serve it on
// 127.0.0.1 and drive WebKitGTK through WebKitWebDriver, under Xvfb when no display is set.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const MINIBROWSER = process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
export const children = [];
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

export function start(command, args, env = process.env) {
  const child = spawn(command, args, { env, stdio: ["ignore", "ignore", "pipe"] });
  child.stderr.on("data", () => {});
  children.push(child);
  return child;
}

export function buildPages(here, outDir) {
  // The pages import the interface's own modules; they resolve packages from ui/node_modules.
  const link = path.join(here, "node_modules");
  if (!fs.existsSync(link)) fs.symlinkSync(path.join(REPO, "ui/node_modules"), link);
  try {
    const result = spawnSync(
      process.execPath,
      [path.join(REPO, "ui/node_modules/vite/bin/vite.js"), "build", "--config", path.join(here, "vite.config.mjs")],
      { env: { ...process.env, BENCH_OUT: outDir }, stdio: "inherit" },
    );
    if (result.status !== 0) throw new Error("building the benchmark pages failed");
  } finally {
    fs.rmSync(link, { force: true });
  }
}

export function serve(root, fixtures) {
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
export function webdriver(base, method, route, body) {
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

export async function ensureDisplay() {
  if (process.env.DISPLAY) return process.env.DISPLAY;
  for (let n = 90; n < 110; n += 1) {
    if (fs.existsSync(`/tmp/.X11-unix/X${n}`)) continue;
    start("Xvfb", [`:${n}`, "-screen", "0", "1400x1000x24", "-nolisten", "tcp"]);
    for (let i = 0; i < 50 && !fs.existsSync(`/tmp/.X11-unix/X${n}`); i += 1) await sleep(100);
    return `:${n}`;
  }
  throw new Error("no free display");
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The load averages over 1, 5 and 15 minutes, as printed beside the figures. */
export const loadAverage = () => os.loadavg().map((value) => value.toFixed(1)).join(" ");

/** The load at the start (`loadAverage()` then) and now, and the cores sharing it. */
export const loadSince = (before) => `load average ${before} before, ${loadAverage()} after (${os.cpus().length} cores)`;

/**
 * Runs a benchmark in a fresh work folder; whatever happens, every process it started ends and
 * the folder goes. A failure is printed and ends the run with status 1.
 */
export async function runBench(prefix, body) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  try {
    await body(work);
  } catch (error) {
    console.error(error);
    process.exitCode = 1;
  } finally {
    for (const child of children.splice(0).reverse()) child.kill("SIGTERM");
    fs.rmSync(work, { recursive: true, force: true });
  }
}

/**
 * A MiniBrowser session through WebKitWebDriver on a free loopback port, its home and caches
 * inside `work`. `command(method, route, body)` speaks to the session; `close()` ends it.
 */
export async function openBrowser(work, { scriptTimeout }) {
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
  let route = "";
  const command = (method, sub, body) => webdriver(base, method, `${route}${sub}`, body);
  const begin = async () => {
    const session = await webdriver(base, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } } },
    });
    route = `/session/${session.sessionId}`;
    await command("POST", "/timeouts", { script: scriptTimeout, pageLoad: 60000 });
  };
  await begin();
  const close = () => webdriver(base, "DELETE", route).catch(() => {});
  // A browser of its own: a new web process, whose heap holds nothing of the pages before.
  const renew = async () => {
    await close();
    await begin();
  };
  return { command, close, renew };
}

/** Loads `url` and waits until the page has defined `window[entry]`. */
export async function openPage(browser, url, entry) {
  await browser.command("POST", "/url", { url });
  browser.url = url;
  for (let wait = 0; ; wait += 1) {
    const state = await browser.command("POST", "/execute/sync", {
      script: "return [typeof window[arguments[0]], window.benchError || null];",
      args: [entry],
    });
    if (state[0] === "function") return;
    if (state[1] || wait > 300) throw new Error(`${url} did not load: ${state[1]}`);
    await sleep(100);
  }
}

/** Awaits `window[entry](...args)` in the page; its rejection, or a result with `error`, throws. */
export async function callPage(browser, entry, args = []) {
  const result = await browser.command("POST", "/execute/async", {
    script:
      "const done = arguments[arguments.length - 1]; const [entry, args] = arguments; window[entry](...args).then(done, (e) => done({ error: String(e) }));",
    args: [entry, args],
  });
  if (result?.error) throw new Error(`${browser.url} ${entry}: ${result.error}`);
  return result;
}

