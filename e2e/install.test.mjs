// `make install` and `make uninstall` into a staging folder (DESTDIR): the
// release program, a valid desktop entry and the icons of the hicolor theme,
// and nothing else; uninstall takes exactly those away. Every installed file
// is a regular file, and GTK's icon theme finds the icon at each size.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { releaseBinary, repoRoot } from "./lib/index.mjs";

// Every size directory that the hicolor theme lists for applications.
const sizes = [16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512];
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

// Looks the icon up as a desktop does, through GTK's icon theme with the staged
// share/icons first (the system's hicolor index names the size directories).
// Per size: the file it resolves to and the size of the picture it loads.
const lookupScript = String.raw`
import json, sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
root, name, sizes = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
theme = Gtk.IconTheme()
theme.set_search_path([root, "/usr/share/icons"])
theme.set_custom_theme("hicolor")
out = {}
for size in sizes:
    info = theme.lookup_icon(name, size, Gtk.IconLookupFlags.NO_SVG)
    if info is None:
        out[str(size)] = None
        continue
    pixbuf = info.load_icon()
    out[str(size)] = [info.get_filename(), pixbuf.get_width(), pixbuf.get_height()]
# A size with no picture of its own: the scalable one, drawn at that size.
info = theme.lookup_icon(name, 100, 0)
out["scalable"] = None if info is None else [info.get_filename(), info.load_icon().get_width()]
print(json.dumps(out))
`;

function iconLookups(shareIcons) {
  const r = spawnSync("/usr/bin/python3", ["-c", lookupScript, shareIcons, id, JSON.stringify(sizes)], { encoding: "utf8", timeout: 60000 });
  assert.equal(r.status, 0, r.stderr);
  return JSON.parse(r.stdout);
}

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
    for (const f of filesBelow(dest)) assert.ok(fs.lstatSync(path.join(dest, f)).isFile(), `${f} is a regular file, not a link`);

    const shareIcons = path.join(dest, "opt/zunta/share/icons");
    const found = iconLookups(shareIcons);
    for (const s of sizes) {
      assert.deepEqual(found[s], [path.join(shareIcons, `hicolor/${s}x${s}/apps/${id}.png`), s, s], `the icon at ${s}`);
    }
    assert.deepEqual(found.scalable, [path.join(shareIcons, `hicolor/scalable/apps/${id}.svg`), 100], "a size between the pictures");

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
