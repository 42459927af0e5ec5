// What the X server knows of the program's windows, read with xwininfo and
// xprop (x11-utils): top-level windows, their class, geometry and icons.
import { execFileSync } from "node:child_process";

function x11(tool, display, args) {
  return execFileSync(tool, ["-display", display, ...args], { encoding: "utf8", timeout: 10000 });
}

// Top-level windows of the root whose title is `title`: [{id, name, className}].
export function topLevelWindows(display, title) {
  const out = x11("xwininfo", display, ["-root", "-children"]);
  const found = [];
  for (const line of out.split("\n")) {
    const m = line.match(/^\s+(0x[0-9a-f]+) "(.*)": \("([^"]*)" "([^"]*)"\)/);
    if (m && m[2] === title) found.push({ id: m[1], name: m[3], className: m[4] });
  }
  return found;
}

// {x, y, width, height, mapped} of a window, x and y on the root.
export function windowGeometry(display, id) {
  const out = x11("xwininfo", display, ["-id", id]);
  const num = (label) => Number(out.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: num("Absolute upper-left X"),
    y: num("Absolute upper-left Y"),
    width: num("Width"),
    height: num("Height"),
    mapped: /Map State: IsViewable/.test(out),
  };
}

// {width, height} of the screen.
export function rootSize(display) {
  const out = x11("xwininfo", display, ["-root"]);
  return { width: Number(out.match(/Width:\s+(\d+)/)[1]), height: Number(out.match(/Height:\s+(\d+)/)[1]) };
}

// The sizes in a window's _NET_WM_ICON list, as "WxH" texts; [] when it has none.
export function iconSizes(display, id) {
  const out = x11("xprop", display, ["-id", id, "-notype", "32c", "_NET_WM_ICON"]);
  const m = out.match(/_NET_WM_ICON = (.*)/);
  if (!m) return [];
  const values = m[1].split(",").map((v) => Number(v.trim()));
  const sizes = [];
  for (let i = 0; i + 1 < values.length; ) {
    const [w, h] = [values[i], values[i + 1]];
    sizes.push(`${w}x${h}`);
    i += 2 + w * h;
  }
  return sizes;
}
