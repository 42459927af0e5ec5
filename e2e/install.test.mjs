// `make install` and `make uninstall` into a staging folder (DESTDIR): the
// release program, a valid desktop entry and the icons of the hicolor theme,
// and nothing else; uninstall takes exactly those away.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { releaseBinary, repoRoot } from "./lib/index.mjs";

const sizes = [16, 24, 32, 48, 64, 128, 256];
const id = "com.quibe.zunta";

function make(...args) {
  const r = spawnSync("make", ["-s", "-C", repoRoot, `BUILD=${path.dirname(releaseBinary)}`, ...args], {
    encoding: "utf8",
    timeout: 600000,
  });
  assert.equal(r.status, 0, `make ${args.join(" ")}: ${r.stdout}${r.stderr}`);
  return r;
}

function filesBelow(root) {
  const out = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else out.push(path.relative(root, p));
    }
  };
  if (fs.existsSync(root)) walk(root);
  return out.sort();
}

const pngSize = (file) => {
  const b = fs.readFileSync(file);
  assert.equal(b.subarray(1, 4).toString("latin1"), "PNG", file);
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
};

test("make install puts the program, its desktop entry and its icons under DESTDIR and PREFIX; make uninstall removes them", () => {
  const dest = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-install-"));
  try {
    make("install", `DESTDIR=${dest}`, "PREFIX=/opt/zunta");
    const expected = [
      "opt/zunta/bin/zunta",
      `opt/zunta/share/applications/${id}.desktop`,
      ...sizes.map((s) => `opt/zunta/share/icons/hicolor/${s}x${s}/apps/${id}.png`),
      `opt/zunta/share/icons/hicolor/scalable/apps/${id}.svg`,
    ].sort();
    assert.deepEqual(filesBelow(dest), expected);

    const program = path.join(dest, "opt/zunta/bin/zunta");
    assert.ok(fs.statSync(program).mode & 0o111, "the program is executable");
    assert.equal(fs.readFileSync(program).includes("ZUNTA_TEST_"), false, "the release program is installed");
    for (const s of sizes) assert.equal(pngSize(path.join(dest, `opt/zunta/share/icons/hicolor/${s}x${s}/apps/${id}.png`)), `${s}x${s}`);

    const entry = path.join(dest, `opt/zunta/share/applications/${id}.desktop`);
    const v = spawnSync("desktop-file-validate", [entry], { encoding: "utf8" });
    assert.equal(v.status, 0, v.stdout + v.stderr);
    assert.doesNotMatch(v.stdout + v.stderr, /error|warning/i);
    const keys = Object.fromEntries(
      fs.readFileSync(entry, "utf8").split("\n").filter((l) => l.includes("=")).map((l) => [l.slice(0, l.indexOf("=")), l.slice(l.indexOf("=") + 1)]),
    );
    assert.deepEqual(
      { Name: keys.Name, Exec: keys.Exec, Icon: keys.Icon, Categories: keys.Categories, StartupWMClass: keys.StartupWMClass, Type: keys.Type },
      { Name: "Zunta", Exec: "zunta", Icon: id, Categories: "Utility;TextEditor;Viewer;", StartupWMClass: "Zunta", Type: "Application" },
    );

    make("uninstall", `DESTDIR=${dest}`);
    assert.deepEqual(filesBelow(dest), []);
  } finally {
    fs.rmSync(dest, { recursive: true, force: true });
  }
});
