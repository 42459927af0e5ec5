// Printing from the document area's menu in the real program: the print
// dialog answered by the test build's scripted answers, first cancelled, then
// printing to a PDF file, which holds the document alone in black on white;
// and, unanswered, the system print dialog over the window that asked.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { reloadPage, sleep, waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, click, dialogAnswers, doubleClickRow, findBy, openStoredFolder, rightClick, rowOf } from "./lib/workspace.mjs";

// Long enough for several pages, so a print cut to the window's height shows.
const sections = Array.from({ length: 12 }, (_, i) =>
  [`## Section ${i + 1}`, "", ...Array.from({ length: 6 }, (_, j) => `Paragraph ${i + 1}.${j + 1} of the printed guide, with enough words to wrap.`)].join("\n\n"),
);
const GUIDE = ["# Printed Guide", "", "Opening words of the guide.", "", ...sections, "", "Closing words at the very end."].join("\n");
const FILES = { "shelf/guide.md": GUIDE, "shelf/unopened-sibling.txt": "not opened\n" };

const menuItem = (app, label) =>
  findBy(app, "return [...document.querySelectorAll('.context-menu-item')].find((el) => el.textContent === arguments[0]) ?? null;", label);

async function choosePrint(app) {
  await rightClick(app, await findBy(app, "return document.getElementById('zunta-print-content');"));
  await click(app, await menuItem(app, "Print"));
}

// The PDF's text once the file is complete (pdftotext fails on a partial one).
async function pdfText(file, last = "Closing words") {
  let text = null;
  await waitUntil(
    () => {
      if (!fs.existsSync(file)) return false;
      try {
        text = execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
        return text.includes(last);
      } catch {
        return false;
      }
    },
    { timeout: 30000, message: `the printed file ${file} to hold "${last}"` },
  );
  return text;
}

// Grey levels of the first page, drawn small: [background share, darkest level].
function firstPageGreys(file) {
  const base = file.replace(/\.pdf$/, "-page");
  execFileSync("pdftoppm", ["-r", "30", "-gray", "-f", "1", "-l", "1", "-singlefile", file, base]);
  const pgm = fs.readFileSync(`${base}.pgm`);
  // Header "P5\n<w> <h>\n255\n", then one byte a pixel.
  const header = pgm.subarray(0, 32).toString("latin1").match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  const pixels = pgm.subarray(header[0].length);
  let light = 0;
  let darkest = 255;
  for (const v of pixels) {
    if (v > 240) light += 1;
    darkest = Math.min(darkest, v);
  }
  return [light / pixels.length, darkest];
}

const count = (text, word) => text.split(word).length - 1;

async function openGuide(app, folder) {
  const guide = path.join(folder, "guide.md");
  await rowOf(app, guide);
  await doubleClickRow(app, guide);
  await waitUntil(async () => (await activeTab(app)) === guide, { message: "the guide's tab" });
  await waitUntil(() => app.execute("return document.querySelector('#zunta-print-content .markdown-preview')?.textContent.includes('Closing words') ?? false;"), {
    message: "the rendered guide",
  });
  return guide;
}

// Top-level windows of the display that are dialogs of another window.
function dialogsOnDisplay(display) {
  const x = (cmd, ...args) => execFileSync(cmd, args, { env: { ...process.env, DISPLAY: display }, encoding: "utf8" });
  const ids = [...x("xwininfo", "-root", "-children").matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((m) => m[1]);
  return ids.flatMap((id) => {
    const props = x("xprop", "-id", id, "WM_TRANSIENT_FOR", "_NET_WM_STATE");
    const parent = props.match(/WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)/)?.[1];
    if (!parent) return [];
    const parentName = x("xprop", "-id", parent, "WM_NAME").match(/= "(.*)"/)?.[1] ?? null;
    return [{ id, parentName, modal: props.includes("_NET_WM_STATE_MODAL") }];
  });
}

test("Print from the document menu: cancelling prints nothing, printing writes the document alone to the chosen file", async (t) => {
  const answers = dialogAnswers();
  t.after(() => answers.remove());
  await withApp(t, { files: FILES, env: answers.env }, async (app) => {
    const folder = path.join(app.dirs.files, "shelf");
    await openStoredFolder(app, folder);
    // A dark theme, which the print must not carry onto paper.
    await reloadPage(app, `const s = JSON.parse(localStorage.getItem('zunta-settings'));
       s.state.themeMode = 'dark';
       localStorage.setItem('zunta-settings', JSON.stringify(s));`,
    );
    await waitUntil(() => app.execute("return document.documentElement.classList.contains('dark');"), { message: "the dark theme" });
    const guide = await openGuide(app, folder);
    assert.ok(await app.execute("return document.querySelector('.toc-sidebar') !== null;"), "the table of contents is on screen");

    // Cancelled: nothing is printed and the page goes on answering.
    const pdf = path.join(app.dirs.tmp, "printed", "guide.pdf");
    fs.mkdirSync(path.dirname(pdf), { recursive: true });
    answers.queue(null);
    await choosePrint(app);
    await waitUntil(() => answers.calls().length === 1, { message: "the print dialog's call" });
    assert.deepEqual(answers.calls()[0], { command: "print", args: { label: "main" } });
    assert.equal(await app.execute("return document.querySelector('.context-menu-item') === null;"), true, "the menu closed");
    const reply = await app.invoke("read_file_content", { path: guide });
    assert.equal(reply.status, 200, "commands are still answered");
    await sleep(1000);
    assert.deepEqual(fs.readdirSync(path.dirname(pdf)), [], "a cancelled print writes nothing");

    // Printed to a file.
    answers.queue({ printToFile: pdf });
    await choosePrint(app);
    const text = await pdfText(pdf);
    assert.equal(answers.calls().length, 2);
    assert.deepEqual(answers.left(), []);
    for (const words of ["Printed Guide", "Opening words of the guide.", "Paragraph 6.3 of the printed guide", "Closing words at the very end."])
      assert.ok(text.includes(words), `the print holds "${words}"`);
    // Headings appear once: the table of contents beside the document is not printed.
    assert.equal(count(text, "Section 12"), 1, "Section 12 once");
    assert.ok(!text.includes("Contents"), "no table of contents title");
    assert.ok(!text.includes("guide.md"), "no tab bar");
    assert.ok(!text.includes("unopened-sibling"), "no sidebar");
    const pages = Number(execFileSync("pdfinfo", [pdf], { encoding: "utf8" }).match(/^Pages:\s+(\d+)/m)[1]);
    assert.ok(pages >= 2, `the whole document, over ${pages} pages`);
    const [lightShare, darkest] = firstPageGreys(pdf);
    assert.ok(lightShare > 0.75, `a white page (${lightShare})`);
    assert.ok(darkest < 80, `dark text (${darkest})`);

    // The page still works after printing.
    await rightClick(app, await findBy(app, "return document.getElementById('zunta-print-content');"));
    await menuItem(app, "Reload");
    await app.execute("document.querySelector('.context-menu-backdrop').click();");
  });
});

test("Print without a scripted answer opens the system print dialog, modal over the window, and the page goes on", async (t) => {
  await withApp(t, { files: FILES }, async (app) => {
    const folder = path.join(app.dirs.files, "shelf");
    await openStoredFolder(app, folder);
    const guide = await openGuide(app, folder);
    assert.deepEqual(dialogsOnDisplay(app.env.DISPLAY), []);
    await choosePrint(app);
    // The dialog asks the print system for its printers first, which takes a while without one.
    const dialogs = await waitUntil(() => {
      const found = dialogsOnDisplay(app.env.DISPLAY);
      return found.length > 0 ? found : null;
    }, { timeout: 60000, message: "the print dialog" });
    const title = await app.invoke("plugin:window|title", {});
    assert.equal(title.status, 200);
    assert.deepEqual(dialogs, [{ id: dialogs[0].id, parentName: title.value, modal: true }]);
    const reply = await app.invoke("read_file_content", { path: guide });
    assert.equal(reply.status, 200, "commands are answered while the dialog is open");
    assert.match(reply.value, /Closing words/);
  });
});

// Views that draw only the rows near the view: every one is printed whole.
const LONG_CSV = ["id,name,amount", ...Array.from({ length: 301 }, (_, i) => `${i + 1},Row ${i + 1} name,${(i + 1) * 3}`)].join("\r\n") + "\r\n";
const LONG_SOURCE =
  Array.from({ length: 2400 }, (_, i) => `const value${i + 1} = compute(${i + 1}); // source line ${i + 1}`).join("\n") + "\n// the final line 2401";
const LONG_JSON = `{\n${Array.from({ length: 650 }, (_, i) => `  "key_${String(i + 1).padStart(4, "0")}": "tree value ${i + 1}"`).join(",\n")}\n}\n`;
// Beyond what the engine prints in reasonable time.
const HUGE_CSV = ["id,name", ...Array.from({ length: 5001 }, (_, i) => `${i + 1},Row ${i + 1}`)].join("\n");
// A plain text long enough to be laid out in blocks, and a patch longer than its first stretch.
const LONG_TEXT = Array.from({ length: 3600 }, (_, n) => `notes line ${n + 1}: ${"words of the exported notes ".repeat(2)}`).join("\n") + "\nthe last note";
const LONG_PATCH = Array.from({ length: 200 }, (_, n) => `diff --git a/f${n}.c b/f${n}.c\n--- a/f${n}.c\n+++ b/f${n}.c\n@@ -1,3 +1,3 @@\n kept\n-old ${n + 1}\n+patch line ${n + 1}\n same`).join("\n");
const LONG_FILES = {
  "long/table.csv": LONG_CSV,
  "long/source.ts": LONG_SOURCE,
  "long/tree.json": LONG_JSON,
  "long/huge.csv": HUGE_CSV,
  "long/notes.txt": LONG_TEXT,
  "long/changes.patch": LONG_PATCH,
};

test("Printing a long table, source file and data tree holds every row, and the view is windowed again afterwards", async (t) => {
  const answers = dialogAnswers();
  t.after(() => answers.remove());
  await withApp(t, { files: LONG_FILES, env: answers.env }, async (app) => {
    const folder = path.join(app.dirs.files, "long");
    await openStoredFolder(app, folder);
    const cases = [
      { file: "table.csv", drawn: "#zunta-print-content tr.csv-row", first: "Row 1 name", middle: "Row 150 name", last: "Row 301 name", rows: 301 },
      { file: "source.ts", drawn: null, first: "source line 1", middle: "source line 1200", last: "the final line 2401", rows: 2401 },
      { file: "tree.json", drawn: "#zunta-print-content .data-tree [data-chunk] > *", first: "tree value 1", middle: "tree value 320", last: "tree value 650", rows: 650 },
      { file: "notes.txt", drawn: null, first: "notes line 1:", middle: "notes line 1800:", last: "the last note", rows: 3601 },
      { file: "changes.patch", drawn: null, first: "patch line 1", middle: "patch line 100", last: "patch line 200", rows: 1000 },
    ];
    for (const [index, c] of cases.entries()) {
      const file = path.join(folder, c.file);
      await rowOf(app, file);
      await doubleClickRow(app, file);
      await waitUntil(async () => (await activeTab(app)) === file, { message: `the tab of ${c.file}` });
      await waitUntil(() => app.execute("return document.getElementById('zunta-print-content')?.textContent.includes(arguments[0]) ?? false;", c.first), {
        message: `${c.file} drawn`,
      });
      const drawnRows = () => (c.drawn ? app.execute("return document.querySelectorAll(arguments[0]).length;", c.drawn) : null);
      const windowed = await drawnRows();
      if (c.drawn) assert.ok(windowed < c.rows, `${c.file}: only the rows near the view are drawn (${windowed})`);
      const pdf = path.join(app.dirs.tmp, "printed", `long-${index}.pdf`);
      fs.mkdirSync(path.dirname(pdf), { recursive: true });
      answers.queue({ printToFile: pdf });
      await choosePrint(app);
      const text = await pdfText(pdf, c.last);
      for (const words of [c.first, c.middle, c.last]) assert.ok(text.includes(words), `${c.file}: the print holds "${words}"`);
      if (c.file === "source.ts") assert.equal(count(text, "source line "), 2400, "every line of the source, once");
      // Back to windowing once the print is done.
      if (c.drawn) await waitUntil(async () => (await drawnRows()) === windowed, { message: `${c.file} windowed again` });
    }
    assert.deepEqual(answers.left(), []);

    // Too long to print whole: the user is told, and nothing is printed.
    const huge = path.join(folder, "huge.csv");
    await rowOf(app, huge);
    await doubleClickRow(app, huge);
    await waitUntil(async () => (await activeTab(app)) === huge, { message: "the tab of huge.csv" });
    await waitUntil(() => app.execute("return document.getElementById('zunta-print-content')?.textContent.includes('Row 1') ?? false;"), { message: "huge.csv drawn" });
    const printsBefore = answers.calls().length;
    answers.queue(null);
    await choosePrint(app);
    await waitUntil(() => answers.calls().length > printsBefore, { message: "the message" });
    const [told] = answers.calls().slice(printsBefore);
    assert.equal(told.command, "plugin:dialog|message");
    assert.match(told.args.message, /too long to print whole: it has 5,?001 lines or rows, and at most 5,?000 can be printed at once/);
    await sleep(1000);
    assert.equal(answers.calls().length, printsBefore + 1, "no print dialog");
  });
});
