// A window opens in its stored theme's colour: with a dark theme stored, the
// frames the X server shows from the moment the window is mapped hold no
// light page, on a busy machine too. The frames are read from the server
// itself as the window appears, not through the driver.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { ensureDisplay, reloadPage, startApp, waitUntil } from "./lib/index.mjs";

// Waits for the next top-level window to be mapped, then reads its pixels
// from the server as fast as it can for a while, the first half of it with
// the program's web processes stopped (as a busy machine would leave them).
// Per frame: milliseconds since the map and the share of light pixels (a
// sample of every 5th).
const WATCHER = String.raw`
import json, os, signal, sys, time
from Xlib import X, display

def web_processes(root):
    out = []
    for p in os.listdir("/proc"):
        try:
            if p.isdigit() and open(f"/proc/{p}/comm").read().startswith("WebKitWebProces") and root in open(f"/proc/{p}/environ", "rb").read().decode("latin1"):
                out.append(int(p))
        except OSError:
            pass
    return out

d = display.Display(sys.argv[1])
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
print("ready", flush=True)
while True:
    e = d.next_event()
    if e.type == X.MapNotify and e.event == root and not e.override:
        win = e.window
        g = win.get_geometry()
        if win.get_attributes().win_class == X.InputOutput and g.width > 100 and g.height > 100:
            break
# A busy machine: the page's process gets no time to paint for a while.
stopped = web_processes(sys.argv[3])
for p in stopped:
    os.kill(p, signal.SIGSTOP)
start = time.monotonic()
frames = []
while time.monotonic() - start < float(sys.argv[2]):
    try:
        g = win.get_geometry()
        data = win.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    except Exception:
        continue
    light = total = 0
    for i in range(0, len(data) - 3, 20):
        b, gr, r = data[i], data[i + 1], data[i + 2]
        total += 1
        if 0.2126 * r + 0.7152 * gr + 0.0722 * b > 176:
            light += 1
    frames.append([round((time.monotonic() - start) * 1000), light / max(total, 1)])
    if stopped and time.monotonic() - start > float(sys.argv[2]) / 2:
        for p in stopped:
            os.kill(p, signal.SIGCONT)
        stopped = []
for p in stopped:
    os.kill(p, signal.SIGCONT)
print(json.dumps(frames), flush=True)
`;

async function framesOfNextWindow(display, seconds, root, start) {
  const watcher = spawn("/usr/bin/python3", ["-c", WATCHER, display, String(seconds), root], { stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  let err = "";
  watcher.stdout.on("data", (d) => (out += d));
  watcher.stderr.on("data", (d) => (err += d));
  const ended = new Promise((resolve) => watcher.once("exit", resolve));
  await waitUntil(() => out.startsWith("ready"), { message: "the frame watcher" });
  const app = await start();
  await Promise.race([ended, new Promise((r) => setTimeout(r, (seconds + 60) * 1000))]);
  watcher.kill();
  const lines = out.trim().split("\n");
  assert.equal(lines.length, 2, `the watcher's frames: ${out}${err}`);
  return { app, frames: JSON.parse(lines[1]) };
}

const DARK = "localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'dark' }, version: 21 })); localStorage.removeItem('zunta-storage');";

test("with a dark theme stored the window never shows a light frame as it opens", async () => {
  const display = await ensureDisplay();
  // A first run stores the dark theme, as a user choosing it would.
  const first = await startApp();
  const dirs = first.dirs;
  const kept = path.join(dirs.data, "com.quibe.zunta", "window-background");
  try {
    await reloadPage(first, DARK);
    await waitUntil(() => fs.existsSync(kept) && fs.readFileSync(kept, "utf8").trim() === "rgb(30,30,30)", {
      message: "the dark background kept for the next start",
    });
  } finally {
    await first.stop({ keepDirs: true });
  }

  try {
    const { app, frames } = await framesOfNextWindow(display, 4, dirs.root, () => startApp({ dirs }));
    await app.stop({ keepDirs: true });
    assert.ok(frames.length >= 2, `frames were read (${frames.length})`);
    const lightest = Math.max(...frames.map(([, share]) => share));
    assert.ok(lightest < 0.05, `no light frame: the lightest had ${(lightest * 100).toFixed(1)}% light pixels (${JSON.stringify(frames.slice(0, 8))})`);
  } finally {
    fs.rmSync(dirs.root, { recursive: true, force: true });
  }
});
