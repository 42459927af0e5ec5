// The settings screen through the real program: opened with Ctrl+, , a change
// applied at once and kept across a restart, export and import through the
// native dialogs, and the manual update check against a loopback server.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { reloadPage, startApp, waitUntil } from "./lib/index.mjs";
import { startReleaseServer } from "./lib/release.mjs";
import { click, dialogAnswers, findBy } from "./lib/workspace.mjs";

const CTRL = "\uE009";
const manifest = {
  version: "9.9.9",
  releaseDate: "2026-12-01",
  minVersion: "1.0.0",
  windows: { exe: "", msi: "" },
  macos: { dmg: "", tarball: "" },
  linux: { appimage: "", deb: "https://d/z.deb", rpm: "" },
};

const stored = (app) => app.execute("return JSON.parse(localStorage.getItem('zunta-settings')).state;");
const isDark = (app) => app.execute("return document.documentElement.classList.contains('dark');");
const byText = (selector, text) =>
  `return [...document.querySelectorAll(${JSON.stringify(selector)})].find((el) => el.textContent.trim() === ${JSON.stringify(text)}) ?? null;`;

async function menuEntry(app, label) {
  await click(app, await findBy(app, "return document.querySelector('[data-testid=settings-menu-button]');"));
  await click(app, await findBy(app, byText("[role=menuitem]", label)));
}

test("settings: Ctrl+, opens the screen, changes apply and persist, export and import, manual update check", async () => {
  const server = await startReleaseServer(manifest, "missing");
  const dialogs = dialogAnswers();
  let app = await startApp({ analytics: false, env: { ...dialogs.env, ...server.env }, files: { "proj/readme.md": "# hi" } });
  const dirs = app.dirs;
  try {
    // A window on a folder; the automatic check has just run, so only the manual one asks.
    await reloadPage(app, `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light', lastUpdateCheck: new Date().toISOString() }, version: 21 }));
       localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
      path.join(app.dirs.files, "proj"));
    const body = await findBy(app, "return document.querySelector('[data-path]') && document.body;");
    await app.driver.sendKeys(body, `${CTRL},${CTRL}`);
    await findBy(app, "return document.querySelector('[data-testid=settings-content]');");
    await waitUntil(() => app.execute("return document.querySelector('[data-testid=app-version]')?.textContent;").then((v) => v === "v1.0.2"), {
      message: "the version in the footer",
    });

    // A change is applied to the page and stored at once.
    assert.equal(await isDark(app), false);
    await click(app, await findBy(app, byText("[role=group][aria-label='Theme mode'] button", "Dark")));
    await waitUntil(() => isDark(app), { message: "the page to turn dark" });
    assert.equal((await stored(app)).themeMode, "dark");

    // Export, change, import back.
    const exported = path.join(app.dirs.files, "exported-settings.json");
    dialogs.queue(exported);
    await menuEntry(app, "Export settings");
    await waitUntil(() => fs.existsSync(exported), { message: "the exported file" });
    const file = JSON.parse(fs.readFileSync(exported, "utf8"));
    assert.equal(file.themeMode, "dark");
    assert.equal(Object.keys(file).length, 52);
    assert.equal(file.windowBounds === null || typeof file.windowBounds === "object", true);

    await click(app, await findBy(app, byText("[role=group][aria-label='Theme mode'] button", "Light")));
    await waitUntil(async () => !(await isDark(app)), { message: "the page to turn light" });
    dialogs.queue(exported);
    await menuEntry(app, "Import settings");
    await waitUntil(() => isDark(app), { message: "the imported dark mode" });
    assert.equal((await stored(app)).themeMode, "dark");

    // A bad file: a clear message, nothing changed.
    const bad = path.join(app.dirs.files, "bad.json");
    fs.writeFileSync(bad, JSON.stringify({ themeMode: "light", fontSize: "huge" }));
    dialogs.queue(bad);
    await menuEntry(app, "Import settings");
    const alert = await findBy(app, "return document.querySelector('[role=alert]');");
    assert.match(await app.execute("return arguments[0].textContent;", { "element-6066-11e4-a52e-4f735466cecf": alert }), /fontSize/);
    assert.equal((await stored(app)).themeMode, "dark");
    assert.equal(await isDark(app), true);
    const calls = dialogs.calls().map((c) => c.command);
    assert.deepEqual(calls, ["plugin:dialog|save", "plugin:dialog|open", "plugin:dialog|open"]);

    // Manual update check: no manifest first, then a newer release.
    const checkButton = () => findBy(app, byText("button", "Check for updates"));
    await click(app, await checkButton());
    await findBy(app, byText("span", "You are up to date"));
    server.mode("ok");
    await click(app, await checkButton());
    await findBy(app, byText("span", "Zunta 9.9.9 is available"));
    await click(app, await findBy(app, byText("button", "Later")));
    await waitUntil(() => stored(app).then((s) => s.dismissedVersion === "9.9.9"), { message: "the dismissed version" });
    assert.equal(await app.execute(byText("span", "Zunta 9.9.9 is available")), null);

    await app.driver.closeWindow().catch(() => {});
    assert.equal((await app.waitForExit()).status, 0);
    await app.stop({ keepDirs: true });

    // After a restart the page starts dark from the stored setting.
    app = await startApp({ analytics: false, dirs, env: { ...dialogs.env, ...server.env } });
    assert.equal((await stored(app)).themeMode, "dark");
    await waitUntil(() => isDark(app), { message: "dark after the restart" });
    await app.driver.closeWindow().catch(() => {});
    await app.waitForExit();
  } finally {
    await app.stop();
    await server.stop();
    dialogs.remove();
  }
});
