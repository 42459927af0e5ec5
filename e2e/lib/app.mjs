// Starts the real program under Xvfb through WebKitWebDriver, with its own
// HOME, XDG folders and TMPDIR, and a loopback analytics sink.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { startSink } from "./sink.mjs";
import { WebDriver } from "./webdriver.mjs";
import { ensureDisplay } from "./xvfb.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
// The test program (test switches and --automation on, `make test-build`).
export const binary = process.env.ZUNTA_BINARY ?? path.join(repoRoot, "build/test/zunta");
// The release program (`make`), which answers none of them.
export const releaseBinary = process.env.ZUNTA_RELEASE_BINARY ?? path.join(repoRoot, "build/zunta");
export const artifactsDir = path.join(repoRoot, "e2e/artifacts");
export const testAnalyticsKey = "A-EU-0123456789";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.once("error", reject);
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

// Polls fn until it returns a truthy value; throws the last error on timeout.
export async function waitUntil(fn, { timeout = 10000, interval = 50, message = "condition" } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${message}${last ? ": " + last.message : ""}`);
    await sleep(interval);
  }
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// A process's environment or command line as text ("" once it is gone).
export function readProcess(pid, what) {
  try {
    return fs.readFileSync(`/proc/${pid}/${what}`, "latin1");
  } catch {
    return "";
  }
}

// The web engine's helper processes may still be writing their caches for a
// moment after the program has gone; a leftover folder fails no test.
export function removeTree(root) {
  try {
    fs.rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch (e) {
    console.error(`could not remove ${root}: ${e.message}`);
  }
}

// Every sandbox of a test run is written down here, one a line: processes
// that hold one in their environment or command line were started by this
// run (zz-nothing-left.test.mjs looks for those still running at its end).
// The files of one `node --test` run share their parent, the runner.
export const sandboxLedger = path.join(os.tmpdir(), `zunta-e2e-run-${process.ppid}.roots`);

// Makes a folder with a fresh HOME, XDG_* and TMPDIR, and the environment
// that points the program at them.
export function makeSandbox(extraEnv = {}, display, reuse = null) {
  const root = reuse?.root ?? fs.mkdtempSync(path.join(os.tmpdir(), "zunta-e2e-"));
  if (!reuse) fs.appendFileSync(sandboxLedger, root + "\n");
  const dirs = reuse ?? {
    root,
    home: path.join(root, "home"),
    data: path.join(root, "data"),
    config: path.join(root, "config"),
    cache: path.join(root, "cache"),
    tmp: path.join(root, "tmp"),
    run: path.join(root, "run"),
    files: path.join(root, "files"),
  };
  for (const d of Object.values(dirs)) fs.mkdirSync(d, { recursive: true, mode: 0o700 });
  const env = {
    PATH: process.env.PATH,
    LANG: process.env.LANG ?? "C.UTF-8",
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    TMPDIR: dirs.tmp,
    XDG_RUNTIME_DIR: dirs.run,
    NO_AT_BRIDGE: "1",
    // No bus unless the run makes its own (launch.sh): without an address the
    // desktop libraries would start a bus for the display that outlives the run.
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(dirs.run, "no-session-bus")}`,
    // Nothing writes shader caches into the sandbox while it is being removed.
    MESA_SHADER_CACHE_DISABLE: "true",
    GDK_BACKEND: "x11",
    ...(display ? { DISPLAY: display } : {}),
    ...extraEnv,
  };
  return { dirs, env };
}

// Writes {relative path: text or Buffer} below `root`; answers absolute paths.
export function writeFiles(root, files) {
  const out = {};
  for (const [rel, content] of Object.entries(files)) {
    const p = path.join(root, rel);
    fs.mkdirSync(path.dirname(p), { recursive: true });
    fs.writeFileSync(p, content);
    out[rel] = p;
  }
  return out;
}

/**
 * Starts the program and a WebDriver session on its main window.
 * options:
 *   env        extra environment for the program
 *   files      {relative path: content} written below app.dirs.files
 *   analytics  false: no sink and no analytics key (default: a sink is started)
 *   waitForPage  false: do not wait for the page's script (default true)
 *   dirs       the sandbox of an earlier run (stopped with {keepDirs: true}) to start on
 *   sessionTimeout  ms to wait for the WebDriver session (default 60000)
 */
export async function startApp(options = {}) {
  const display = await ensureDisplay();
  const sink = options.analytics === false ? null : await startSink();
  const { dirs, env } = makeSandbox(
    {
      ZUNTA_E2E_BINARY: binary,
      ZUNTA_TEST_ANALYTICS_KEY: sink ? testAnalyticsKey : "",
      ...(sink ? { ZUNTA_TEST_ANALYTICS_ENDPOINT: sink.url } : {}),
      // The page checks for updates by itself; keep that on loopback (nothing listens on port 9).
      ZUNTA_TEST_RELEASE_SERVER: "https://127.0.0.1:9",
      ...(options.env ?? {}),
    },
    display,
    options.dirs,
  );
  for (const f of ["program.log", "program.status", "program.status.pid", "program.status.bus"]) fs.rmSync(path.join(dirs.root, f), { force: true });
  env.ZUNTA_E2E_LOG = path.join(dirs.root, "program.log");
  env.ZUNTA_E2E_STATUS = path.join(dirs.root, "program.status");
  const files = writeFiles(dirs.files, options.files ?? {});

  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let driverLog = "";
  driverProcess.stdout.on("data", (d) => (driverLog += d));
  driverProcess.stderr.on("data", (d) => (driverLog += d));
  const driver = new WebDriver(`http://127.0.0.1:${port}`);

  const app = {
    driver,
    sink,
    dirs,
    files,
    env,
    driverProcess,
    programLog: () => (fs.existsSync(env.ZUNTA_E2E_LOG) ? fs.readFileSync(env.ZUNTA_E2E_LOG, "utf8") : ""),
    driverLog: () => driverLog,
    // {status, endedAt} once the program has ended, otherwise null.
    exitInfo() {
      if (!fs.existsSync(env.ZUNTA_E2E_STATUS)) return null;
      const [status, endedAt] = fs.readFileSync(env.ZUNTA_E2E_STATUS, "utf8").trim().split(" ").map(Number);
      return { status, endedAt };
    },
    waitForExit(timeout = 10000) {
      return waitUntil(() => app.exitInfo(), { timeout, message: "the program to end" });
    },
    execute: (script, ...args) => driver.execute(script, args),
    executeAsync: (script, ...args) => driver.executeAsync(script, args),
    // Reloads the page the one way the program lets a loaded page leave itself
    // (a page's own location.reload() is refused, as every navigation is).
    async reload() {
      const r = await app.invoke("plugin:webview|reload").catch((error) => {
        // The page may go before the reply reaches it.
        if (/Load failed|before the unload event/.test(String(error))) return { status: 200 };
        throw error;
      });
      if (r.status !== 200) throw new Error(`reload: ${JSON.stringify(r.value)}`);
    },
    // Calls a command from the page as the page's own code would.
    async invoke(name, args = {}) {
      const r = await driver.executeAsync(
        `const [name, args, done] = arguments;
         fetch("ipc://localhost/" + encodeURIComponent(name), {
           method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(args),
         }).then(async (res) => done({ status: res.status, body: await res.text() }),
                 (e) => done({ error: String(e) }));`,
        [name, args],
      );
      if (r.error) throw new Error(`invoke ${name}: ${r.error}`);
      return { status: r.status, value: r.body ? JSON.parse(r.body) : null };
    },
    // A hidden window never paints, so a screenshot of it would wait forever.
    async screenshot(name, timeout = 5000) {
      const png = await Promise.race([
        driver.screenshot(),
        sleep(timeout).then(() => {
          throw new Error("no screenshot: the window did not paint");
        }),
      ]);
      fs.mkdirSync(artifactsDir, { recursive: true });
      const file = path.join(artifactsDir, `${name.replace(/[^\w.-]+/g, "_")}.png`);
      fs.writeFileSync(file, Buffer.from(png, "base64"));
      return file;
    },
    async stop({ keepDirs = false } = {}) {
      try {
        if (!app.exitInfo()) await Promise.race([driver.deleteSession(), sleep(5000)]);
      } catch {
        // The program may already be gone.
      }
      await waitUntil(() => app.exitInfo(), { timeout: 3000 }).catch(() => {});
      if (driverProcess.exitCode === null) {
        const exited = new Promise((r) => (driverProcess.exitCode !== null ? r() : driverProcess.once("exit", r)));
        driverProcess.kill("SIGTERM");
        await Promise.race([exited, sleep(3000)]);
        if (driverProcess.exitCode === null) {
          driverProcess.kill("SIGKILL");
          await exited;
        }
      }
      // The program the driver started, if it outlived the session.
      const pidFile = env.ZUNTA_E2E_STATUS + ".pid";
      if (fs.existsSync(pidFile)) {
        const pid = Number(fs.readFileSync(pidFile, "utf8"));
        if (pid > 0 && alive(pid)) {
          process.kill(pid, "SIGTERM");
          await waitUntil(() => !alive(pid), { timeout: 3000 }).catch(() => process.kill(pid, "SIGKILL"));
        }
      }
      // The run's session bus ends with the program (launch.sh), unless the
      // script itself was killed first.
      const busFile = env.ZUNTA_E2E_STATUS + ".bus";
      if (fs.existsSync(busFile)) {
        const pid = Number(fs.readFileSync(busFile, "utf8"));
        if (pid > 0 && alive(pid) && readProcess(pid, "cmdline").includes(dirs.run)) {
          process.kill(pid, "SIGTERM");
          await waitUntil(() => !alive(pid), { timeout: 3000 }).catch(() => process.kill(pid, "SIGKILL"));
        }
      }
      if (sink) await sink.close();
      if (!keepDirs && !process.env.ZUNTA_E2E_KEEP) removeTree(dirs.root);
    },
  };

  try {
    await waitUntil(() => driver.command("GET", "/status").then((v) => v?.ready !== false), {
      timeout: 10000,
      message: "WebKitWebDriver",
    });
    driver.timeoutMs = options.sessionTimeout ?? driver.timeoutMs;
    await driver.newSession({
      "webkitgtk:browserOptions": { binary: path.join(here, "launch.sh"), args: ["--automation"] },
    });
    driver.timeoutMs = 60000;
    await driver.setTimeouts({ script: 30000 });
    if (options.waitForPage !== false) await waitForPage(app);
  } catch (e) {
    const error = new Error(`${e.message}\n--- program log ---\n${app.programLog()}\n--- driver log ---\n${driverLog}`);
    await app.stop();
    throw error;
  }
  return app;
}

// Waits until the page's own script has run in the current window.
export function waitForPage(app, timeout = 30000) {
  return waitUntil(
    () => app.execute("return document.readyState === 'complete' && !!document.querySelector('#root')?.firstChild;"),
    { timeout, message: "the page to render" },
  );
}

/**
 * Reloads the current window's page, after running `setup` (a script body
 * that may read `arguments`) in the old one, and waits for the new page: a
 * marker set on the old page is gone once the new page runs.
 */
export async function reloadPage(app, setup = "", ...args) {
  await app.execute(`${setup}\n;window.__zuntaOldPage = true;`, ...args);
  await app.reload();
  await waitUntil(() => app.execute("return window.__zuntaOldPage === undefined;").catch(() => false), {
    timeout: 30000,
    message: "the page to reload",
  });
  await waitForPage(app);
}

/**
 * Runs fn(app) with a started program; on failure a screenshot goes to
 * e2e/artifacts/<test name>.png and the program's log is added to the error.
 */
export async function withApp(t, options, fn) {
  const app = await startApp(options);
  try {
    return await fn(app);
  } catch (e) {
    try {
      if (!app.exitInfo()) console.error("screenshot:", await app.screenshot(t.fullName ?? t.name));
    } catch {
      // No window left to take one of.
    }
    throw new Error(`${e.message}\n--- program log ---\n${app.programLog()}`, { cause: e });
  } finally {
    await app.stop();
  }
}
