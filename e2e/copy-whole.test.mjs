// Select-all and copy in views that make their parts only near the view, with real X keys and
// read back from the X clipboard as another program reads it: a long Markdown document and a
// long source copy whole, not just the parts on the page.
import assert from "node:assert/strict";
import test from "node:test";

import { codeFixture, markdownFixture, notebookFixture } from "../bench/docview/fixtures.mjs";
import { waitUntil, withApp } from "./lib/index.mjs";
import { openFromTree } from "./lib/workspace.mjs";
import { xclipboard, xclipboardTargets, xkeys, xpoint } from "./lib/xinput.mjs";

const LONG_WAIT = 180000;

const waitWhole = (app, selector) =>
  waitUntil(() => app.execute("return document.querySelector(arguments[0]) !== null;", selector), {
    timeout: LONG_WAIT,
    message: `the whole document (${selector})`,
  });

// Clicks with the real pointer on the middle of an element (the page fills the window).
async function clickOn(app, script) {
  const at = await app.execute(
    `const element = (() => { ${script} })();
     element.scrollIntoView({ block: "center" });
     const rect = element.getBoundingClientRect();
     return { x: Math.round(rect.left + Math.min(rect.width / 2, 40)), y: Math.round(rect.top + rect.height / 2) };`,
  );
  xpoint(app, { dx: at.x, dy: at.y, click: true });
}

// Waits for the clipboard to change from what it held, and returns it.
async function copied(app, before) {
  return waitUntil(
    () => {
      try {
        const text = xclipboard(app);
        return text !== before && text.length > 0 ? text : null;
      } catch {
        return null;
      }
    },
    { timeout: 60000, message: "the copy on the X clipboard" },
  );
}

const squeeze = (text) => text.replace(/\s+/g, "");

test("select-all and copy take a long Markdown document whole, and a long source exactly", async (t) => {
  const markdown = markdownFixture();
  const source = codeFixture(1536 * 1024);
  await withApp(t, { files: { "docs/long.md": markdown, "docs/long.ts": source } }, async (app) => {
    const started = Date.now();
    const phase = (what) => t.diagnostic(`${what}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    await openFromTree(app, "long.md");
    await waitWhole(app, ".themed-content .markdown-preview:not([aria-busy]) .md-slice");
    const slices = await app.execute(
      "const all = [...document.querySelectorAll('.md-slice')]; return { all: all.length, made: all.filter((s) => s.childNodes.length > 0).length };",
    );
    // The view holds only some of the document: what the engine alone would copy is short.
    assert.ok(slices.made < slices.all / 2, `made ${slices.made} of ${slices.all} parts`);

    phase("whole");
    await clickOn(app, "return document.querySelector('.markdown-preview h1');");
    xkeys(app, "ctrl+a");
    xkeys(app, "ctrl+c");
    const text = await copied(app, "");
    assert.ok(xclipboardTargets(app).includes("text/html"), "the copy offers its markup");
    const html = xclipboard(app, "text/html");
    phase("copied");

    // What the engine itself copies of the whole document made at once, as for a printout, with
    // the formulas' hidden MathML left out as the copy leaves it out. The same characters, white
    // space aside: the engine's blank lines and the spaces it puts between a formula's boxes come
    // from its layout (margins, inline blocks), which the copy does not make.
    const engine = await app.execute(
      `window.dispatchEvent(new Event("beforeprint"));
       const style = document.createElement("style");
       style.textContent = ".katex-mathml { display: none !important; }";
       document.head.append(style);
       const host = document.querySelector(".markdown-preview .md-document");
       const range = document.createRange();
       range.selectNodeContents(host);
       const selection = getSelection();
       selection.removeAllRanges();
       selection.addRange(range);
       const text = selection.toString();
       selection.removeAllRanges();
       style.remove();
       window.dispatchEvent(new Event("afterprint"));
       return text;`,
    );
    phase("the engine's text");
    const [got, want] = [squeeze(text), squeeze(engine)];
    let at = 0;
    while (at < got.length && got[at] === want[at]) at += 1;
    assert.equal(got.length, want.length, `copied ${got.length} characters (squeezed) of ${want.length}; first difference at ${at}: ${JSON.stringify(got.slice(at - 40, at + 40))} against ${JSON.stringify(want.slice(at - 40, at + 40))}`);
    assert.equal(got, want);
    const last = /## (Section \d+): measurements/g;
    const sections = [...markdown.matchAll(last)].map((match) => match[1]);
    assert.ok(text.startsWith("Benchmark document"), text.slice(0, 80));
    assert.ok(text.trimEnd().endsWith(`open ${sections.length}`), text.slice(-80));
    assert.match(html, new RegExp(`<h2[^>]*>${sections[sections.length - 1]}: measurements and notes</h2>`));

    // A selection from the top to the last block, the parts between (and the first, by now) not
    // made: all of them copied.
    await app.execute(
      `const box = document.querySelector('.themed-content');
       box.scrollTop = box.scrollHeight;`,
    );
    const end = await waitUntil(
      () =>
        app.execute(
          `const slices = [...document.querySelectorAll('.md-slice')];
           const last = slices[slices.length - 1];
           if (last.childNodes.length === 0 || slices[Math.floor(slices.length / 2)].childNodes.length > 0) return null;
           const range = document.createRange();
           range.setStart(slices[0], 0);
           range.setEnd(last, last.childNodes.length - 1);
           getSelection().removeAllRanges();
           getSelection().addRange(range);
           return true;`,
        ),
      { timeout: 30000, message: "the end made, the middle not" },
    );
    assert.ok(end);
    xkeys(app, "ctrl+c");
    const dragged = await copied(app, text);
    const part = squeeze(dragged);
    assert.ok(got.startsWith(part) && got.length - part.length < 100, `the selection to the last block copied ${part.length} characters of ${got.length}`);
    for (const section of sections) assert.ok(dragged.includes(`${section}: measurements and notes`), section);

    phase("the selection to the end");
    // A long source: exactly its text, every block of lines included.
    await openFromTree(app, "long.ts");
    await waitWhole(app, ".code-viewer-text code.hljs");
    await clickOn(app, "return document.querySelector('.code-viewer-text .code-viewer-block');");
    xkeys(app, "ctrl+a");
    xkeys(app, "ctrl+c");
    const code = await waitUntil(
      () => {
        const now = xclipboard(app);
        return now !== dragged ? now : null;
      },
      { timeout: 60000, message: "the source on the X clipboard" },
    );
    assert.equal(code.length, source.length);
    assert.ok(code === source, "the source copied exactly");
  });
});

test("select-all and copy take a long notebook's cells whole, drawn or not", async (t) => {
  const text = notebookFixture(600, 1024 * 1024);
  const cells = JSON.parse(text).cells.map((cell) => [cell.source].flat().join(""));
  await withApp(t, { files: { "docs/long.ipynb": text } }, async (app) => {
    await openFromTree(app, "long.ipynb");
    await waitUntil(() => app.execute("return document.querySelector('[data-notebook-scroller] [data-notebook-cell] h2') !== null;"), {
      timeout: LONG_WAIT,
      message: "the notebook's first cells",
    });
    const pending = await app.execute("return document.querySelectorAll('[data-notebook-pending]').length;");
    assert.ok(pending > 0, "cells far from the view are not drawn");
    await clickOn(app, "return document.querySelector('[data-notebook-scroller] [data-notebook-cell] h2');");
    xkeys(app, "ctrl+a");
    xkeys(app, "ctrl+c");
    const copy = await copied(app, "");
    // Every cell's source is there, in order, Markdown cells as written.
    let at = 0;
    for (const [index, source] of cells.entries()) {
      const found = copy.indexOf(source.trimEnd(), at);
      assert.ok(found >= 0, `cell ${index} (${JSON.stringify(source.slice(0, 60))}) in order in the copy`);
      at = found + source.trimEnd().length;
    }
    assert.match(copy, /run 599 row 23: speed/);
  });
});

// Opens a file from the tree, waits until the rows far from the view are not drawn (`far`), clicks
// on `target` with the real pointer, then select-all and copy with real keys: the copy.
async function copyAllIn(app, file, far, target, before) {
  await openFromTree(app, file);
  await waitUntil(() => app.execute("return document.querySelector(arguments[0]) !== null;", far), {
    timeout: LONG_WAIT,
    message: `${file}, its far rows not drawn`,
  });
  await clickOn(app, `return document.querySelector(${JSON.stringify(target)});`);
  xkeys(app, "ctrl+a");
  xkeys(app, "ctrl+c");
  return copied(app, before);
}

test("select-all and copy take a long table, a long log and a long data tree whole, rows drawn or not", async (t) => {
  // A table with a byte-order mark, quoted commas and quotes, a line break in a cell, empty cells
  // and CRLF line ends, as real exports have.
  const rows = Array.from({ length: 4000 }, (_, n) => [`${n}`, n % 5 === 0 ? `"Item ${n}, ""boxed""\r\nsecond line"` : `"Item ${n}, boxed"`, n % 9 === 0 ? "" : `${(n * 1.25).toFixed(2)}`]);
  const csv = `\uFEFFid,name,price\r\n${rows.map((cells) => cells.join(",")).join("\r\n")}\r\n`;
  const log = Array.from({ length: 3000 }, (_, n) => `2026-12-18 02:${String(n % 60).padStart(2, "0")}:00 ${n % 50 === 0 ? "ERROR" : "INFO"} worker ${n} done`).join("\n") + "\n";
  // A settings file with a secret among many members.
  const settings = Object.fromEntries(Array.from({ length: 2000 }, (_, n) => [n === 1500 ? "api_token" : `option_${n}`, n === 1500 ? "tok-0123456789abcdef" : n % 3 === 0 ? `value ${n}` : n]));
  await withApp(t, { files: { "docs/long.csv": csv, "docs/long.log": log, "docs/settings.json": JSON.stringify(settings, null, 2) } }, async (app) => {
    const table = (await copyAllIn(app, "long.csv", ".csv-table tbody[data-rows]", ".csv-table tbody[data-chunk] td:nth-child(2)", "")).split("\n");
    assert.equal(table.length, rows.length + 1, `copied ${table.length} lines`);
    assert.equal(table[0], "#\tid\tname\tprice");
    for (const [n, cells] of rows.entries()) {
      // A cell's line break shows as a space, and copies as one, drawn or not.
      const name = cells[1].slice(1, -1).replaceAll('""', '"').replace("\r\n", " ");
      const want = [String(n + 1), cells[0], name, cells[2]].join("\t");
      if (table[n + 1] !== want) assert.fail(`row ${n}: ${JSON.stringify(table[n + 1])} for ${JSON.stringify(want)}`);
    }
    assert.ok(xclipboardTargets(app).includes("text/html"), "the copy offers its markup");
    // The engine's own copy of drawn rows reads as the view's copy of them (the engine keeps a
    // cell's carriage return before the space it lays its line break out as).
    await app.execute(
      `const rows = document.querySelectorAll('.csv-table tbody[data-chunk] tr');
       const range = document.createRange();
       range.setStartBefore(rows[0]);
       range.setEndAfter(rows[1]);
       getSelection().removeAllRanges();
       getSelection().addRange(range);`,
    );
    const first = await app.execute("return Number(document.querySelector('.csv-table tbody[data-chunk]').dataset.chunk) * 100;");
    xkeys(app, "ctrl+c");
    const drawn = await copied(app, table.join("\n"));
    const engine = drawn.trim().split("\n");
    assert.deepEqual(engine.map((line) => line.replaceAll("\r", "")), table.slice(first + 1, first + 3));

    const lines = await copyAllIn(app, "long.log", ".log-lines tbody[data-rows]", ".log-lines .log-text", drawn);
    // Each line's text, without the line numbers, which are not selectable (the view shows the
    // empty line after the last line end too).
    let at = 0;
    while (at < lines.length && lines[at] === log[at]) at += 1;
    assert.equal(lines, log, `first difference at ${at}: ${JSON.stringify(lines.slice(at - 40, at + 40))} against ${JSON.stringify(log.slice(at - 40, at + 40))}`);

    // A data tree: each member's value as the row shows it, the masked secret as nothing.
    const values = (await copyAllIn(app, "settings.json", ".data-tree [data-rows]", ".data-tree-row .data-tree-value", lines)).split("\n");
    assert.equal(values.length, 2000, `copied ${values.length} rows`);
    for (const [n, [, value]] of Object.entries(settings).entries()) {
      const shown = n === 1500 ? "" : typeof value === "string" ? `"${value}"` : String(value);
      if (values[n] !== shown) assert.fail(`row ${n}: ${JSON.stringify(values[n])} for ${JSON.stringify(shown)}`);
    }
    assert.ok(!values.join("\n").includes("tok-"), "the masked secret is not copied");
  });
});

test("select-all and copy take a long plain text exactly, laid out in blocks", async (t) => {
  // An exported chat log: paragraphs, blank lines, long lines that wrap, no final line break.
  const text = Array.from({ length: 12000 }, (_, n) =>
    n % 7 === 3 ? "" : `[2026-12-18 07:${String(n % 60).padStart(2, "0")}] reader ${n % 13}: ${"a message that runs on over the column's width and wraps ".repeat(1 + (n % 3))}#${n}`,
  ).join("\n");
  await withApp(t, { files: { "docs/chat.txt": text } }, async (app) => {
    await openFromTree(app, "chat.txt");
    await waitWhole(app, ".plain-text-blocks pre");
    assert.ok((await app.execute("return document.querySelectorAll('.plain-text-blocks pre').length;")) > 10, "laid out in blocks");
    await clickOn(app, "return document.querySelector('.plain-text-blocks pre');");
    xkeys(app, "ctrl+a");
    xkeys(app, "ctrl+c");
    // The engine puts a line break before the column's first block, as for a short text's one.
    const got = (await copied(app, "")).replace(/^\n/, "");
    let at = 0;
    while (at < got.length && got[at] === text[at]) at += 1;
    assert.equal(got.length, text.length, `first difference at ${at}: ${JSON.stringify(got.slice(Math.max(0, at - 60), at + 60))} against ${JSON.stringify(text.slice(Math.max(0, at - 60), at + 60))}`);
    assert.ok(got === text, "the text copied exactly");
  });
});
