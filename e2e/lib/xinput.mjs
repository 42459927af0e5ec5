// Real X input and the X clipboard, as a person's keyboard, mouse and other
// programs use them: key events go through the XTEST extension (xtest.py) and
// the server's keymap, not through the driver or the page's own events.
import { execFileSync, spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { programWindows } from "./windowsystem.mjs";
import { windowGeometry } from "./x11.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

/**
 * Sends actions through XTEST to the program's display:
 *   {move: [x, y]}, {click: 1}, {keys: ["ctrl", "shift", "Tab"]},
 *   {text: "typed\n", delay: seconds per key}, {sleep: seconds}
 * Key names are X keysym names ("Tab", "F5", "Control_L") or the short ones
 * xtest.py knows ("ctrl", "shift", "alt", "enter", ...).
 */
export function xtest(app, actions, { timeout = 120000 } = {}) {
  const r = spawnSync("/usr/bin/python3", [path.join(here, "xtest.py")], {
    input: JSON.stringify({ display: app.env.DISPLAY, actions }),
    encoding: "utf8",
    timeout,
  });
  if (r.status !== 0) throw new Error(`xtest: ${r.stderr || r.error?.message || r.status}`);
}

// A chord as one key press each, in order: xkeys(app, "ctrl+shift+Tab").
export function xkeys(app, chord) {
  xtest(app, [{ keys: chord.split("+") }]);
}

/**
 * Puts the pointer inside the program's first shown window, at (dx, dy) from
 * its top-left corner, so the window takes the keyboard (with no window
 * manager the server gives the keys to the window under the pointer), and
 * clicks there when `click` is set.
 */
export function xpoint(app, { dx = 10, dy = 10, click = false, windowId } = {}) {
  const id = windowId ?? programWindows(app)[0];
  if (!id) throw new Error("xpoint: the program shows no window");
  const g = windowGeometry(app.env.DISPLAY, id);
  xtest(app, [{ move: [g.x + dx, g.y + dy] }, ...(click ? [{ click: 1 }] : [])]);
  return g;
}

// The X clipboard's text as another program reads it (xclip).
export function xclipboard(app, target = "UTF8_STRING") {
  return execFileSync("xclip", ["-display", app.env.DISPLAY, "-selection", "clipboard", "-o", "-t", target], {
    encoding: "utf8",
    timeout: 20000,
    maxBuffer: 256 * 1024 * 1024,
  });
}

// The clipboard targets on offer (text/html among them when the engine copied a selection).
export function xclipboardTargets(app) {
  return xclipboard(app, "TARGETS").split("\n").filter(Boolean);
}
