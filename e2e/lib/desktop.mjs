// A desktop whose default handler for web, mail and folder addresses is a
// script that writes down what it was given. Point the program's
// XDG_DATA_HOME and XDG_CONFIG_HOME at `env` to use it.
import fs from "node:fs";
import path from "node:path";

export function recordingDesktop(root) {
  const log = path.join(root, "opened.log");
  const script = path.join(root, "recorder.sh");
  fs.writeFileSync(script, `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${log}'; done\n`, { mode: 0o755 });
  const apps = path.join(root, "data", "applications");
  fs.mkdirSync(apps, { recursive: true });
  const types = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto", "inode/directory"];
  fs.writeFileSync(
    path.join(apps, "recorder.desktop"),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nMimeType=${types.join(";")};\n`,
  );
  fs.mkdirSync(path.join(root, "config"), { recursive: true });
  fs.writeFileSync(
    path.join(root, "config", "mimeapps.list"),
    `[Default Applications]\n${types.map((t) => `${t}=recorder.desktop`).join("\n")}\n`,
  );
  return {
    env: { XDG_DATA_HOME: path.join(root, "data"), XDG_CONFIG_HOME: path.join(root, "config") },
    opened: () => (fs.existsSync(log) ? fs.readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
  };
}
