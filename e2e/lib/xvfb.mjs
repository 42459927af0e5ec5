// One Xvfb per test process, on a display number the server picks itself.
import { spawn } from "node:child_process";

let display = null;
let server = null;

export async function ensureDisplay() {
  if (display) return display;
  server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let stderr = "";
  server.stderr.on("data", (d) => (stderr += d));
  display = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("Xvfb did not start: " + stderr)), 10000);
    server.stdio[3].on("data", (d) => {
      out += d;
      if (out.includes("\n")) {
        clearTimeout(timer);
        resolve(":" + out.trim());
      }
    });
    server.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb exited with ${code}: ${stderr}`));
    });
  });
  server.unref();
  server.stdio[3].unref?.();
  server.stderr.unref?.();
  process.on("exit", stopDisplay);
  return display;
}

export function stopDisplay() {
  if (server && server.exitCode === null) server.kill("SIGTERM");
  server = null;
  display = null;
}
