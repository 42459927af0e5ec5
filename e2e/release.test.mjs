// The release program (`make`, build/zunta) answers none of the test
// switches and has no automation mode; the test program has both.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { binary, ensureDisplay, makeSandbox, releaseBinary, removeTree, sleep, startApp, startSink, waitUntil } from "./lib/index.mjs";
import { topLevelWindows, windowGeometry } from "./lib/x11.mjs";

const switches = [
  "ZUNTA_TEST_RELEASE_SERVER",
  "ZUNTA_TEST_CA_FILE",
  "ZUNTA_TEST_DIALOG_RESPONSES",
  "ZUNTA_TEST_ANALYTICS_KEY",
  "ZUNTA_TEST_ANALYTICS_ENDPOINT",
  "ZUNTA_TEST_ANALYTICS_INTERVAL_MS",
  "ZUNTA_TEST_FAIL_CONTEXT",
  "ZUNTA_TEST_READY_FILE",
  "--automation",
];

test("the release program holds no test switch's name; the test program holds each", () => {
  const release = fs.readFileSync(releaseBinary);
  const testProgram = fs.readFileSync(binary);
  for (const name of switches) {
    assert.equal(release.includes(name), false, `${name} in ${releaseBinary}`);
    assert.equal(testProgram.includes(name), true, `${name} missing from ${binary}`);
  }
  assert.equal(release.includes("ZUNTA_TEST_"), false);
});

test("the release program starts with every test switch set and answers none", async () => {
  const display = await ensureDisplay();
  const sink = await startSink();
  const { dirs, env } = makeSandbox({}, display);
  const answers = path.join(dirs.root, "answers.json");
  const answersText = JSON.stringify([{ path: "/nowhere" }, null, true]);
  fs.writeFileSync(answers, answersText);
  Object.assign(env, {
    ZUNTA_TEST_FAIL_CONTEXT: "1",
    ZUNTA_TEST_READY_FILE: path.join(dirs.root, "ready"),
    ZUNTA_TEST_DIALOG_RESPONSES: answers,
    ZUNTA_TEST_ANALYTICS_KEY: "A-EU-0123456789",
    ZUNTA_TEST_ANALYTICS_ENDPOINT: sink.url,
    ZUNTA_TEST_ANALYTICS_INTERVAL_MS: "10",
    ZUNTA_TEST_RELEASE_SERVER: "https://127.0.0.1:9",
    ZUNTA_TEST_CA_FILE: path.join(dirs.root, "no-such-ca.pem"),
  });
  // A group of its own, so the program under the session bus ends with it.
  const child = spawn("dbus-run-session", ["--", releaseBinary], { env, stdio: ["ignore", "ignore", "pipe"], detached: true });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  try {
    // The context builder did not fail: the page came up and showed its window.
    const [win] = await waitUntil(
      () => {
        assert.equal(child.exitCode, null, `the program ended: ${stderr}`);
        const wins = topLevelWindows(display, "Zunta");
        return wins.length === 1 && windowGeometry(display, wins[0].id).mapped && wins;
      },
      { timeout: 30000, message: "the release program's window" },
    );
    assert.ok(win);
    await sleep(1500);
    assert.equal(child.exitCode, null, stderr);
    assert.equal(fs.existsSync(env.ZUNTA_TEST_READY_FILE), false, "the ready probe wrote its file");
    assert.equal(fs.readFileSync(answers, "utf8"), answersText);
    assert.equal(fs.existsSync(answers + ".log"), false);
    assert.deepEqual(sink.events, []);
  } finally {
    const signal = (name) => {
      try {
        process.kill(-child.pid, name);
      } catch {
        // Already gone.
      }
    };
    signal("SIGTERM");
    await Promise.race([new Promise((r) => (child.exitCode !== null ? r() : child.once("exit", r))), sleep(5000)]);
    signal("SIGKILL");
    child.stderr.destroy();
    await sink.close();
    removeTree(dirs.root);
  }
  // Nothing reached the sink while the program ran or as it ended.
  assert.deepEqual(sink.events, []);
});

test("the release program refuses a WebDriver session", async () => {
  const display = await ensureDisplay();
  let windowSeen = false;
  const watching = waitUntil(
    () => {
      const wins = topLevelWindows(display, "Zunta");
      return wins.length > 0 && windowGeometry(display, wins[0].id).mapped;
    },
    { timeout: 40000, message: "the release program's window" },
  ).then(() => (windowSeen = true), () => {});
  // The driver starts the program with --automation; it runs as a plain
  // window and never answers the driver.
  await assert.rejects(
    startApp({ analytics: false, waitForPage: false, sessionTimeout: 25000, env: { ZUNTA_E2E_BINARY: releaseBinary } }).then((app) => app.stop()),
    /aborted|timeout|timed out/i,
  );
  await watching;
  // The driver is gone, but the program it started never answered it and still runs: end it.
  spawnSync("pkill", ["-f", "-x", `${releaseBinary} --automation`]);
  assert.equal(windowSeen, true, "the program did not start");
});
