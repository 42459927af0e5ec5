// Runs each program RUNS times, alternating, each on fresh XDG folders under
// one Xvfb, and prints the medians and their ratio.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { makeSandbox, removeTree, repoRoot, sleep, waitUntil } from "../../e2e/lib/app.mjs";
import { ensureDisplay, stopDisplay } from "../../e2e/lib/xvfb.mjs";

const build = path.resolve(repoRoot, process.argv[2] ?? "build/test");
const RUNS = Number(process.env.RUNS ?? 9);
const programs = {
  zunta: path.join(build, "zunta"),
  floor: path.join(build, "bench/startup_floor"),
};

async function once(binary, display) {
  const { dirs, env } = makeSandbox({}, display);
  const ready = path.join(dirs.root, "ready");
  env.ZUNTA_TEST_READY_FILE = ready;
  env.ZUNTA_TEST_ANALYTICS_KEY = "";
  const started = process.hrtime.bigint() / 1000n;  // CLOCK_MONOTONIC, like g_get_monotonic_time
  const child = spawn("dbus-run-session", ["--", binary], { env, stdio: "ignore" });
  try {
    await waitUntil(() => fs.existsSync(ready) && fs.readFileSync(ready, "utf8").trim(), {
      timeout: 30000,
      interval: 5,
      message: `${path.basename(binary)} to run its page script`,
    });
    return Number(BigInt(fs.readFileSync(ready, "utf8").trim()) - started) / 1000;
  } finally {
    child.kill("SIGTERM");
    await Promise.race([new Promise((r) => child.once("exit", r)), sleep(3000)]);
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
    removeTree(dirs.root);
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const display = await ensureDisplay();
const times = { zunta: [], floor: [] };
// One warm-up each: the first start reads every library from disk.
await once(programs.zunta, display);
await once(programs.floor, display);
for (let i = 0; i < RUNS; i++)
  for (const name of Object.keys(programs)) times[name].push(await once(programs[name], display));
stopDisplay();

const z = median(times.zunta);
const f = median(times.floor);
console.log(`start-up, exec to the first page script, median of ${RUNS}:`);
console.log(`  zunta  ${z.toFixed(1)} ms   (${times.zunta.map((t) => t.toFixed(0)).join(" ")})`);
console.log(`  floor  ${f.toFixed(1)} ms   (${times.floor.map((t) => t.toFixed(0)).join(" ")})`);
console.log(`  ratio  ${(z / f).toFixed(2)}   (target: at most 1.30)`);
