// The application frame on the real program: welcome screen and window sizes,
// the saved window size on the next start, the dark class before the first
// paint, New Window and the title bar.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { reloadPage, sleep, startApp, waitForPage, waitUntil, withApp } from "./lib/index.mjs";

const visible = (app) => app.invoke("plugin:window|is_visible").then((r) => r.value === true);
const settings = (app) => app.execute("return JSON.parse(localStorage.getItem('zunta-settings') || 'null');");
const has = (app, css) => app.execute("return !!document.querySelector(arguments[0]);", css);
const click = async (app, css) => app.driver.click(await app.driver.findElement(css));
const bodyColour = (app) => app.execute("return getComputedStyle(document.body).backgroundColor;");

async function innerSize(app) {
  const [size, scale] = await Promise.all([app.invoke("plugin:window|inner_size"), app.invoke("plugin:window|scale_factor")]);
  return { width: Math.round(size.value.width / scale.value), height: Math.round(size.value.height / scale.value) };
}

test("first run: welcome screen at 520 wide; choices persist; Get Started gives the working size; the next run restores it", async (t) => {
  const first = await startApp();
  let dirs;
  try {
    await waitUntil(() => has(first, "[data-welcome-inner]"), { message: "the welcome screen" });
    await waitUntil(() => visible(first), { message: "the window to be shown" });
    const welcome = await innerSize(first);
    assert.equal(welcome.width, 520);
    assert.ok(welcome.height >= 520 && welcome.height <= 820, `welcome height ${welcome.height}`);
    await first.screenshot("frame-welcome");

    // The default mode is dark; choosing Light restyles the page at once.
    assert.equal(await first.execute("return document.documentElement.classList.contains('dark');"), true);
    const darkColour = await bodyColour(first);
    await click(first, "[data-welcome-inner] .grid-cols-3 button:nth-child(1)");
    await waitUntil(async () => (await bodyColour(first)) !== darkColour, { message: "the light colours" });
    assert.equal(await first.execute("return document.documentElement.classList.contains('dark');"), false);
    await click(first, "[role=switch]");
    const chosen = await settings(first);
    assert.equal(chosen.state.themeMode, "light");
    assert.equal(chosen.state.telemetryEnabled, false);
    assert.equal(chosen.state.onboardingCompleted, false);

    await click(first, "[data-welcome-inner] .btn-primary");
    await waitUntil(() => has(first, ".titlebar"), { message: "the title bar" });
    await waitUntil(async () => (await innerSize(first)).width === 1200, { message: "the working size" });
    assert.deepEqual(await innerSize(first), { width: 1200, height: 800 });
    assert.equal((await settings(first)).state.onboardingCompleted, true);
    await first.screenshot("frame-home-after-welcome");

    // A resize by the user is saved 600 ms after it; the page's own bounds request is not.
    await sleep(1000);
    await first.invoke("plugin:window|set_size", { value: { type: "Logical", data: { width: 1000, height: 700 } } });
    await waitUntil(async () => (await settings(first)).state.windowBounds?.width === 1000, {
      message: "the saved bounds",
    });
    dirs = first.dirs;
  } finally {
    await first.stop({ keepDirs: true });
  }

  await withApp(t, { dirs }, async (second) => {
    assert.equal(await has(second, "[data-welcome-inner]"), false);
    await waitUntil(() => has(second, ".titlebar"), { message: "the title bar" });
    await waitUntil(() => visible(second), { message: "the window to be shown" });
    await waitUntil(async () => (await innerSize(second)).width === 1000, { message: "the restored size" });
    assert.deepEqual(await innerSize(second), { width: 1000, height: 700 });
    assert.equal(await second.execute("return document.documentElement.classList.contains('dark');"), false);
    await second.screenshot("frame-second-run");
  });
});

test("the dark class is set by the first script of the page, before any module or stylesheet", async (t) => {
  await withApp(t, {}, async (app) => {
    await app.execute("localStorage.setItem('zunta-settings', JSON.stringify({ state: { themeMode: 'dark', onboardingCompleted: true }, version: 21 }));");
    await reloadPage(app);
    await waitUntil(() => has(app, "#code-theme-style"), { message: "the theme style elements" });
    const page = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      fetch("/index.html").then((r) => r.text()).then((html) => {
        const head = html.slice(html.indexOf("<head>"), html.indexOf("</head>"));
        done({
          firstScript: head.indexOf("<script>"),
          firstModule: head.indexOf('<script type="module"'),
          firstSheet: head.indexOf('rel="stylesheet"'),
          dark: document.documentElement.classList.contains("dark"),
          head: [...document.head.children]
            .filter((el) => el.id || el.rel === "stylesheet")
            .map((el) => el.id || "stylesheet"),
        });
      }, (e) => done({ error: String(e) }));
    `);
    assert.equal(page.error, undefined);
    assert.ok(page.firstScript > 0 && page.firstScript < page.firstModule && page.firstModule < page.firstSheet, JSON.stringify(page));
    assert.equal(page.dark, true);
    // The theme's style elements follow the page's own stylesheets, in their order.
    const themed = ["ui-theme-variables", "typography-variables", "preview-theme-style", "code-theme-style"];
    assert.deepEqual(page.head.filter((id) => themed.includes(id)), themed);
    assert.ok(page.head.lastIndexOf("stylesheet") < page.head.indexOf("ui-theme-variables"), JSON.stringify(page.head));
  });
});

test("New Window opens a further window with its own label and workspace key", async (t) => {
  await withApp(t, {}, async (app) => {
    await app.execute("localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true }, version: 21 }));");
    await reloadPage(app);
    await waitUntil(() => has(app, ".titlebar"), { message: "the title bar" });
    const mainHandle = await app.driver.windowHandle();
    await click(app, ".titlebar-controls .titlebar-btn:first-child");
    const handles = await waitUntil(
      async () => {
        const all = await app.driver.windowHandles();
        return all.length === 2 ? all : null;
      },
      { message: "a second window" },
    );
    await app.driver.switchToWindow(handles.find((h) => h !== mainHandle));
    await waitForPage(app);
    const label = await app.execute("return window.__ZUNTA__.label;");
    assert.match(label, /^zunta-\d{13}$/);
    await waitUntil(() => has(app, ".titlebar"), { message: "the further window's title bar" });
    await waitUntil(() => visible(app), { message: "the further window to be shown" });
    assert.equal(await has(app, "[data-welcome-inner]"), false);
    const size = await innerSize(app);
    assert.deepEqual(size, { width: 1200, height: 800 });
    await app.screenshot("frame-new-window");

    // Its workspace lives under its own key, which its page removes when it goes away.
    const key = `zunta-storage-${label}`;
    await app.execute("localStorage.setItem(arguments[0], JSON.stringify({ state: {}, version: 0 }));", key);
    // The window goes away under the click, so the driver may report it gone.
    await click(app, ".titlebar-btn-close").catch(() => {});
    await waitUntil(async () => (await app.driver.windowHandles()).length === 1, { message: "the further window to close" });
    await app.driver.switchToWindow(mainHandle);
    assert.equal(await app.execute("return localStorage.getItem(arguments[0]);", key), null);
    assert.notEqual(await app.execute("return localStorage.getItem('zunta-settings');"), null);
  });
});

test("a stored folder reopens into the main layout, whose sidebar shortcuts reach the page", async (t) => {
  await withApp(t, { files: { "notes/readme.md": "# Notes\n" } }, async (app) => {
    const folder = `${app.dirs.files}/notes`;
    await app.execute(
      `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light' }, version: 21 }));
       localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
      folder,
    );
    await reloadPage(app);
    await waitUntil(() => has(app, ".resize-handle"), { message: "the main layout" });
    await waitUntil(() => visible(app), { message: "the window to be shown" });
    const projects = await app.execute("return JSON.parse(localStorage.getItem('zunta-projects') || 'null');");
    assert.equal(projects.state.projects[0].path, folder);
    assert.equal(projects.state.projects[0].name, "notes");
    await app.screenshot("frame-main-layout");

    const workspace = () => app.execute("return JSON.parse(localStorage.getItem('zunta-storage')).state;");
    const body = await app.driver.findElement("body");
    await app.driver.sendKeys(body, "\uE009b\uE009");
    await waitUntil(async () => (await workspace()).sidebarCollapsed === true, { message: "Ctrl+B to collapse the sidebar" });
    assert.equal(await has(app, ".resize-handle"), false);
    await app.driver.sendKeys(body, "\uE009\\\uE009");
    await waitUntil(async () => (await workspace()).sidebarCollapsed === false, { message: "Ctrl+\\ to expand it" });
  });
});

test("system mode follows the desktop's dark preference from the first paint", async (t) => {
  await withApp(t, { env: { GTK_THEME: "Adwaita:dark" } }, async (app) => {
    await app.execute("localStorage.setItem('zunta-settings', JSON.stringify({ state: { themeMode: 'system', onboardingCompleted: true }, version: 21 }));");
    await reloadPage(app);
    assert.equal(await app.execute("return document.documentElement.classList.contains('dark');"), true);
    await waitUntil(
      async () =>
        (await app.execute("return getComputedStyle(document.documentElement).getPropertyValue('--theme-bg-primary').trim();")) ===
        "#1e1e1e",
      { message: "the default dark bundle's colours" },
    );
  });
});

test("the title bar's close button with nothing unsaved closes the main window and the program ends", async () => {
  const app = await startApp();
  try {
    await app.execute("localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true }, version: 21 }));");
    await reloadPage(app);
    await waitUntil(() => has(app, ".titlebar"), { message: "the title bar" });
    await click(app, ".titlebar-btn-close").catch(() => {});
    const exit = await app.waitForExit(15000);
    assert.equal(exit.status, 0);
  } catch (e) {
    e.message += `\n--- program log ---\n${app.programLog()}`;
    throw e;
  } finally {
    // The web engine's helper processes may still be writing their caches.
    await app.stop({ keepDirs: true });
    fs.rmSync(app.dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
