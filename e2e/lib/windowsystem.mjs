// What a window manager does to the program's windows, done without one: the
// close request (WM_DELETE_WINDOW) that its close button, Alt+F4 or the
// taskbar send. It runs under Debian's Python, where python3-xlib is installed.
import { spawnSync } from "node:child_process";
import fs from "node:fs";

const SCRIPT = String.raw`
import os, sys
from Xlib import X, display, protocol

def family(p):
    out = {p}
    try:
        for t in os.listdir(f"/proc/{p}/task"):
            for c in open(f"/proc/{p}/task/{t}/children").read().split():
                out |= family(int(c))
    except OSError:
        pass
    return out

d = display.Display()
pids = family(int(sys.argv[1]))
PID, PROTOCOLS, DELETE = (d.intern_atom(n) for n in ("_NET_WM_PID", "WM_PROTOCOLS", "WM_DELETE_WINDOW"))
if len(sys.argv) > 2:
    w = d.create_resource_object("window", int(sys.argv[2], 16))
    w.send_event(protocol.event.ClientMessage(window=w, client_type=PROTOCOLS, data=(32, [DELETE, X.CurrentTime, 0, 0, 0])), event_mask=X.NoEventMask)
    d.sync()
else:
    for w in d.screen().root.query_tree().children:
        p = w.get_full_property(PID, X.AnyPropertyType)
        if p is None or p.value[0] not in pids or w.get_attributes().map_state != X.IsViewable:
            continue
        if DELETE in (w.get_wm_protocols() or []):
            print(hex(w.id))
`;

function run(app, ...args) {
  const pid = fs.readFileSync(app.env.ZUNTA_E2E_STATUS + ".pid", "utf8").trim();
  const r = spawnSync("/usr/bin/python3", ["-c", SCRIPT, pid, ...args], { env: { ...process.env, DISPLAY: app.env.DISPLAY }, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`window system: ${r.stderr}`);
  return r.stdout.split("\n").filter(Boolean);
}

// The shown top-level windows of the program (started under its own session
// bus, so its process is a child of the recorded one), oldest first.
export const programWindows = (app) => run(app);

// Asks the window system's way to close a window (by default the only one shown).
export function requestClose(app, id) {
  const target = id ?? programWindows(app)[0];
  if (!target) throw new Error("no window of the program is shown");
  run(app, target);
  return target;
}
