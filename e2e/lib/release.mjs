// A loopback HTTPS release server with a certificate authority made for this
// run. `mode` switches what it answers ("ok", "missing", ...; see
// tests/support/release_server.py); `env` points the program at it.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";

import { repoRoot } from "./app.mjs";

export async function startReleaseServer(manifest, initialMode = "ok") {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-e2e-release-"));
  const ca = spawnSync("bash", [path.join(repoRoot, "tests/support/make_test_ca.sh"), dir]);
  assert.equal(ca.status, 0, String(ca.stderr));
  fs.writeFileSync(path.join(dir, "manifest.json"), JSON.stringify(manifest));
  fs.writeFileSync(path.join(dir, "mode"), initialMode);
  const child = spawn(
    "python3",
    [path.join(repoRoot, "tests/support/release_server.py"), path.join(dir, "server.pem"), path.join(dir, "server.key"), path.join(dir, "manifest.json")],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  const port = await new Promise((resolve, reject) => {
    readline.createInterface({ input: child.stdout }).once("line", (l) => resolve(Number(l)));
    child.once("exit", (code) => reject(new Error(`release server ended with ${code}`)));
  });
  return {
    env: { ZUNTA_TEST_RELEASE_SERVER: `https://127.0.0.1:${port}/live`, ZUNTA_TEST_CA_FILE: path.join(dir, "ca.pem") },
    mode: (m) => fs.writeFileSync(path.join(dir, "mode"), m),
    // The routes asked for so far, in order.
    requests: () => (fs.existsSync(path.join(dir, "requests")) ? fs.readFileSync(path.join(dir, "requests"), "utf8").split("\n").filter(Boolean) : []),
    async stop() {
      if (child.exitCode === null) {
        child.kill("SIGTERM");
        await new Promise((r) => (child.exitCode !== null ? r() : child.once("exit", r)));
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
