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
