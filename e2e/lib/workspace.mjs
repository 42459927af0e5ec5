// Helpers of the workspace tests: opening folders, scripted dialogs, real
// pointer and keyboard input, and the tree's rows and menu.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { reloadPage, waitUntil } from "./index.mjs";

// Opens a folder without the folder dialog: the window remembers it as its
// stored folder and reopens it on reload, as on a restart.
export async function openStoredFolder(app, folder) {
  await app.execute(
    `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light' }, version: 21 }));
     localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
    folder,
  );
  await reloadPage(app);
}

// The home screen of a window that has been through the welcome screen and
// remembers no folder.
export async function openHomeScreen(app) {
  await app.execute(
    `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light' }, version: 21 }));
     localStorage.removeItem('zunta-storage');`,
  );
  await reloadPage(app);
  await waitUntil(() => app.execute("return document.querySelector('[data-testid=folder-picker]') !== null;"), {
    message: "the home screen",
  });
}

// Scripted answers for the native dialogs of a test build: each dialog takes
// the next answer, and its call is written to "<file>.log".
export function dialogAnswers() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-dialogs-"));
  const file = path.join(dir, "answers.json");
  fs.writeFileSync(file, "[]");
  return {
    file,
    env: { ZUNTA_TEST_DIALOG_RESPONSES: file },
    queue(...answers) {
      const left = JSON.parse(fs.readFileSync(file, "utf8"));
      fs.writeFileSync(file, JSON.stringify([...left, ...answers]));
    },
    left: () => JSON.parse(fs.readFileSync(file, "utf8")),
    calls: () =>
      fs.existsSync(file + ".log")
        ? fs.readFileSync(file + ".log", "utf8").trim().split("\n").filter(Boolean).map((l) => JSON.parse(l))
        : [],
    remove: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

// Real input through WebDriver: elements are found by a script that returns one.
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
// An element found earlier, as a script argument.
export const elementArg = (id) => ({ [ELEMENT_KEY]: id });
export const KEY = { enter: "\uE007", escape: "\uE00C" };

export async function findBy(app, script, ...args) {
  const el = await waitUntil(() => app.execute(script, ...args), { message: `an element for ${script}` });
  const id = Object.values(el)[0];
  if (typeof id !== "string") throw new Error(`not an element: ${JSON.stringify(el)}`);
  return id;
}

function pointerActions(app, elementId, button) {
  const actions = [
    { type: "pointerMove", origin: { [ELEMENT_KEY]: elementId }, x: 0, y: 0 },
    { type: "pointerDown", button },
    { type: "pointerUp", button },
  ];
  return app.driver.command("POST", app.driver.session("/actions"), {
    actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
  });
}

export const click = (app, id) => app.driver.click(id);
// WebDriver's pointer actions can leave more than the tree's 250 ms between
// the two clicks, so the double click is dispatched in one go.
export const doubleClick = (app, id) =>
  app.execute(
    `const el = arguments[0];
     for (const [type, detail] of [["mousedown", 1], ["mouseup", 1], ["click", 1], ["mousedown", 2], ["mouseup", 2], ["click", 2], ["dblclick", 2]])
       el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, detail, view: window }));`,
    { [ELEMENT_KEY]: id },
  );
export const rightClick = (app, id) => pointerActions(app, id, 2);
export const typeInto = (app, id, text) => app.driver.sendKeys(id, text);
// The driver's keys for letters outside ASCII stop arriving once a pointer
// action has run, so such text is put into the field directly.
export const fillInput = (app, id, text) =>
  app.execute(
    `const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
     setter.call(arguments[0], arguments[1]);
     arguments[0].dispatchEvent(new Event("input", { bubbles: true }));`,
    { [ELEMENT_KEY]: id },
    text,
  );

// The tree's rows by path.
export const treePaths = (app) => app.execute("return [...document.querySelectorAll('[data-path]')].map((el) => el.dataset.path);");
export const rowOf = (app, filePath) =>
  findBy(app, "return [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]) ?? null;", filePath);

// Opens the entry menu of a row and picks an entry by its label. An inline
// input that is still closing would move the rows under the pointer.
export async function treeMenu(app, filePath, label) {
  await waitUntil(async () => (await app.execute("return document.querySelector('.inline-rename-input');")) === null, {
    message: "no inline input",
  });
  await rightClick(app, await rowOf(app, filePath));
  const item = await findBy(
    app,
    "return [...document.querySelectorAll('.context-menu-item')].find((el) => el.textContent === arguments[0]) ?? null;",
    label,
  );
  await click(app, item);
}

export const menuLabels = (app) =>
  app.execute("return [...document.querySelectorAll('.context-menu-item')].map((el) => el.textContent);");

// The page reports many failures of the tree only to the console; this keeps
// what console.error was given from now on (until the page reloads).
export const recordConsoleErrors = (app) =>
  app.execute(
    `window.__consoleErrors = [];
     const original = console.error.bind(console);
     console.error = (...args) => { window.__consoleErrors.push(args.map(String).join(" ")); original(...args); };`,
  );
export const consoleErrors = (app) => app.execute("return window.__consoleErrors ?? null;");

// The file tree and the tab strip of the window's project.
export const rowExists = (app, path) =>
  app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", path);

export const doubleClickRow = (app, path) =>
  app.execute(
    `const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === arguments[0]);
     row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));`,
    path,
  );

export const tabIds = (app) => app.execute("return [...document.querySelectorAll('[role=tab]')].map((el) => el.dataset.tabId);");
export const activeTab = (app) => app.execute("return document.querySelector('[role=tab].active')?.dataset.tabId ?? null;");

// Opens `file` of the open folder in its tab, with a double click on its row in the tree.
export async function openTreeFile(app, file) {
  await waitUntil(() => rowExists(app, file), { timeout: 15000, message: `the tree row of ${file}` });
  await doubleClickRow(app, file);
  await waitUntil(async () => (await activeTab(app)) === file, { timeout: 15000, message: `the tab of ${file}` });
  return file;
}

// Opens the project folder `docs` and the file `rel` in it from the tree.
export async function openFromTree(app, rel) {
  await openStoredFolder(app, path.join(app.dirs.files, "docs"));
  return openTreeFile(app, app.files[`docs/${rel}`]);
}
