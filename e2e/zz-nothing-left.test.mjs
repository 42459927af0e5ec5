// Runs last (the runner takes the files in name order): no process that this
// run's tests started (a program, its web processes, a session bus and what
// the bus started) is still running. They are known by the sandbox folders of
// the run in their environment (HOME, XDG_*, TMPDIR, inherited by all they
// start), so other runs on the same machine are never counted.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { readProcess, sandboxLedger, waitUntil } from "./lib/index.mjs";

function leftOver(roots) {
  const out = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid || Number(entry) === process.ppid) continue;
    const environment = readProcess(entry, "environ").split("\0");
    const root = roots.find((r) => environment.some((v) => v.includes("=" + r + "/")));
    if (root) out.push({ pid: Number(entry), root, command: readProcess(entry, "cmdline").replaceAll("\0", " ").trim() });
  }
  return out;
}

test("the tests of this run leave no program, web process or session bus running", async (t) => {
  const roots = fs.existsSync(sandboxLedger) ? [...new Set(fs.readFileSync(sandboxLedger, "utf8").split("\n").filter(Boolean))] : [];
  if (roots.length === 0) {
    t.skip("no test of this run started the program");
    return;
  }
  // A process that is ending may take a moment on a busy machine.
  let left = [];
  const gone = await waitUntil(() => (left = leftOver(roots)).length === 0, { timeout: 30000, message: "the run's processes to end" }).catch(() => false);
  if (!gone) {
    // Reported, then ended, so they do not pile up over later runs.
    for (const p of left) {
      try {
        process.kill(p.pid, "SIGKILL");
      } catch {
        // Ended on its own meanwhile.
      }
    }
  }
  fs.rmSync(sandboxLedger, { force: true });
  assert.deepEqual(left.map((p) => `${p.pid} ${p.command} (${p.root})`), []);
});
