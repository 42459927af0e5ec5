// Resident memory of the web process that draws a page, read from /proc: the WebKitWebProcess
// descended from the process the driver started.
import fs from "node:fs";

function parentOf(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return 0;
  }
}

function descends(pid, ancestor) {
  for (let at = pid, hops = 0; at > 1 && hops < 20; at = parentOf(at), hops += 1) if (at === ancestor) return true;
  return false;
}

/** The pid of the web process under `ancestor`, or null. */
export function webProcessOf(ancestor) {
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let comm = "";
    try {
      comm = fs.readFileSync(`/proc/${name}/comm`, "utf8").trim();
    } catch {
      continue;
    }
    if (comm.startsWith("WebKitWebProces") && descends(Number(name), ancestor)) return Number(name);
  }
  return null;
}

/** Resident memory of `pid` in MiB, or NaN when it is gone (an ended process that is not yet reaped has no VmRSS). */
export function residentMiB(pid) {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
    const kb = /^VmRSS:\s+(\d+)/m.exec(status)?.[1];
    return kb === undefined ? Number.NaN : Number(kb) / 1024;
  } catch {
    return Number.NaN;
  }
}

/**
 * Where `pid`'s resident memory lies, in MiB, from its mappings: glibc's heap, anonymous mappings
 * (the engine's own allocator, the JavaScript heaps, compiled code) and files (libraries, fonts);
 * with the resident size of the largest anonymous mappings, and of the small ones (up to 1 MiB):
 * the engine's allocator marks each run of pages it takes back or hands out again, so its pages
 * still in use among freed ones show as many small mappings. Null when it is gone.
 */
export function memoryMap(pid) {
  let text;
  try {
    text = fs.readFileSync(`/proc/${pid}/smaps`, "utf8");
  } catch {
    return null;
  }
  const sums = { heap: 0, anonymous: 0, files: 0, small: 0, smallCount: 0 };
  const anonymous = [];
  let name = "";
  let size = 0;
  for (const line of text.split("\n")) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      name = head[3];
      size = (parseInt(head[2], 16) - parseInt(head[1], 16)) / 1048576;
      continue;
    }
    const rss = /^Rss:\s+(\d+) kB/.exec(line);
    if (!rss) continue;
    const mib = Number(rss[1]) / 1024;
    if (name === "[heap]") sums.heap += mib;
    else if (name === "" || name.startsWith("[anon")) {
      sums.anonymous += mib;
      anonymous.push(mib);
      if (size <= 1) {
        sums.small += mib;
        sums.smallCount += 1;
      }
    } else sums.files += mib;
  }
  anonymous.sort((a, b) => b - a);
  return { ...sums, largest: anonymous.slice(0, 5) };
}

/** A mapping summary as one short line. */
export function describeMap(map) {
  if (!map) return "gone";
  const f = (value) => value.toFixed(0);
  return `heap ${f(map.heap)}, anonymous ${f(map.anonymous)} (largest ${map.largest.map(f).join(" ")}; ${map.smallCount} small ones ${f(map.small)}), files ${f(map.files)} MiB`;
}

/**
 * Samples `pid` once a second for `seconds`: the samples, the least of them, and the second at
 * which the process was found gone (null while it lived throughout).
 */
export async function followMemory(pid, seconds, sleep) {
  const samples = [];
  let ended = null;
  for (let second = 1; second <= seconds && pid; second += 1) {
    await sleep(1000);
    const value = residentMiB(pid);
    if (Number.isNaN(value)) {
      ended = second;
      break;
    }
    samples.push(value);
  }
  return { samples, least: samples.length > 0 ? Math.min(...samples) : Number.NaN, ended };
}
