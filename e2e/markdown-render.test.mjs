// Markdown in the real program, rendered off the page's thread: hostile documents leave the
// window answering and show their text, a document's layers stay inside the document, and ids
// from its raw HTML never take the page's own.
import assert from "node:assert/strict";
import path from "node:path";
import test from "node:test";

import { sleep, waitUntil, withApp } from "./lib/index.mjs";
import { openFromTree, openStoredFolder, openTreeFile } from "./lib/workspace.mjs";

// The text of a document's parts far from the view is not laid out, so not in its innerText.
const rendered = (app, text, timeout = 120000) =>
  waitUntil(
    () => app.execute("return document.querySelector('.themed-content .markdown-preview:not([aria-busy])')?.textContent.includes(arguments[0]) ?? false;", text),
    { timeout, message: `the document rendered, showing "${text}"` },
  );

// A heartbeat in the page: the longest gap between beats of a 10 ms timer.
const startHeartbeat = (app) =>
  app.execute(`
    window.__longest = 0;
    let beat = performance.now();
    window.__beats = setInterval(() => {
      const now = performance.now();
      window.__longest = Math.max(window.__longest, now - beat);
      beat = now;
    }, 10);`);
const stopHeartbeat = (app) => app.execute("clearInterval(window.__beats); return window.__longest;");

test("hostile nesting leaves the window answering and shows the document's text", async (t) => {
  const files = {
    "docs/brackets.md": `${"[".repeat(20000)}deep brackets${"]".repeat(20000)}\n`,
    "docs/quotes.md": `${"> ".repeat(3000)}deep quotes\n`,
    // As long as the brackets and drawn as one word as they are, without their nesting: the floor of the pause.
    "docs/plain.md": `${"x".repeat(40000)}\n\nplain end\n`,
  };
  await withApp(t, { analytics: false, files }, async (app) => {
    // Opening the folder reloads the page: the heartbeat starts after it.
    await openStoredFolder(app, path.join(app.dirs.files, "docs"));
    const pauseOpening = async (name, text) => {
      await startHeartbeat(app);
      await openTreeFile(app, app.files[`docs/${name}`]);
      // Commands keep being answered while the document is parsed.
      const started = Date.now();
      while (!(await app.execute("return document.querySelector('.markdown-preview:not([aria-busy])') !== null;"))) {
        assert.ok(Date.now() - started < 120000, `${name} never finished`);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      await rendered(app, text);
      const longest = await stopHeartbeat(app);
      assert.equal(typeof longest, "number", "the heartbeat ran in this page");
      await app.execute("document.querySelector('[role=tab].active .tab-close').click();");
      await waitUntil(() => app.execute("return document.querySelector('[role=tab]') === null;"), { message: `the tab of ${name} closed` });
      return longest;
    };
    // The viewer's code is loaded and compiled once before the floor is taken.
    await pauseOpening("plain.md", "plain end");
    const floor = await pauseOpening("plain.md", "plain end");
    const limit = Math.max(250, 3 * floor);
    for (const [name, text] of [["brackets.md", "deep brackets"], ["quotes.md", "deep quotes"]]) {
      const longest = await pauseOpening(name, text);
      t.diagnostic(`${name}: longest pause ${Math.round(longest)} ms; plain document ${Math.round(floor)} ms`);
      assert.ok(longest < limit, `${name}: the page stalled for ${Math.round(longest)} ms (plain document: ${Math.round(floor)} ms)`);
    }
  });
});

test("a document's fixed layers stay inside it and its raw ids never take the page's", async (t) => {
  const files = {
    "docs/layer.md": [
      "# Layered",
      "",
      '<div style="position: fixed; inset: 0; z-index: 2147483647; background: rgb(255, 0, 0)">cover</div>',
      "",
      '<div id="zunta-print-content">forged print column</div>',
      "",
      "## Kept {#kept-id}",
      "",
    ].join("\n"),
  };
  await withApp(t, { analytics: false, files }, async (app) => {
    await openFromTree(app, "layer.md");
    await rendered(app, "cover", 30000);
    const hits = await app.execute(`
      const at = (element) => {
        const box = element.getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return hit === null ? null : !!hit.closest('.markdown-preview');
      };
      return {
        tabBar: at(document.querySelector('[role=tab]')),
        sidebar: at(document.querySelector('[data-path]')),
        document: at(document.querySelector('.markdown-preview')),
      };`);
    assert.deepEqual(hits, { tabBar: false, sidebar: false, document: true });
    const ids = await app.execute(`return {
      print: document.querySelectorAll('#zunta-print-content').length,
      printHolds: document.getElementById('zunta-print-content')?.contains(document.querySelector('.markdown-preview')) ?? false,
      kept: document.getElementById('kept-id')?.tagName ?? null,
    };`);
    assert.deepEqual(ids, { print: 1, printHolds: true, kept: "H2" });
  });
});

test("a long document made and laid out near the view only: wide blocks scroll, the start is given back at the end, a far heading and a far named anchor are reached, a printout holds every block", async (t) => {
  const wide = "x".repeat(600);
  const sections = Array.from({ length: 400 }, (_, n) =>
    [
      // Older documents mark their sections with named anchors, linked to from the top.
      n === 350 ? `## <a name="p-350"></a>Part ${n}` : `## Part ${n}`,
      "",
      `Opening words of part ${n}, enough of them to wrap over the column once or twice at least.`,
      "",
      `| ${Array.from({ length: 12 }, (_, c) => `Column ${c} of part ${n}`).join(" | ")} |`,
      `|${" --- |".repeat(12)}`,
      `| ${Array.from({ length: 12 }, (_, c) => `cell ${c}`).join(" | ")} |`,
      "",
      "```text",
      `wide ${n} ${wide}`,
      "```",
    ].join("\n"),
  );
  const files = { "docs/long.md": `# Long\n\nSee [part 350](#p-350).\n\n${sections.join("\n\n")}\n\nLast words.\n` };
  await withApp(t, { analytics: false, files }, async (app) => {
    await openFromTree(app, "long.md");
    // Whole (no longer busy), its start on view.
    await rendered(app, "Opening words of part 0,", 180000);
    // Far from the view, a slice is a box of its guessed height without nodes.
    const boxes = await app.execute(`
      const slices = [...document.querySelectorAll('.themed-content .markdown-preview .md-slice')];
      return { slices: slices.length, made: slices.filter((slice) => slice.childNodes.length > 0).length, empty: slices.filter((slice) => slice.childNodes.length === 0 && slice.getBoundingClientRect().height > 0).length };`);
    assert.ok(boxes.made > 0 && boxes.made < boxes.slices / 2, `slices made near the view only (${boxes.made} of ${boxes.slices})`);
    assert.equal(boxes.made + boxes.empty, boxes.slices, "every slice not made is a box with a height");
    // The end, scrolled to as a reader does: its part is made and laid out, the start given back.
    await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const column = document.querySelector('.themed-content');
      const step = () => {
        column.scrollTop += column.clientHeight * 0.9;
        if (column.scrollTop + column.clientHeight >= column.scrollHeight - 2) done();
        else setTimeout(step, 30);
      };
      step();`);
    await waitUntil(() => app.execute("return document.querySelector('.themed-content .markdown-preview').textContent.includes('Last words.');"), { message: "the last part made" });
    await app.execute("[...document.querySelectorAll('.themed-content .markdown-preview table')].at(-1).scrollIntoView({ block: 'center' });");
    await sleep(500);
    const atEnd = await app.execute(`
      const slices = [...document.querySelectorAll('.themed-content .markdown-preview .md-slice')];
      return { first: slices[0].childNodes.length, last: [...document.querySelectorAll('.themed-content .markdown-preview h2')].at(-1).textContent };`);
    assert.deepEqual(atEnd, { first: 0, last: "Part 399" }, "at the end, the start of the document is given back");
    const layout = await app.execute(`
      const preview = document.querySelector('.themed-content .markdown-preview');
      const column = preview.closest('.themed-content');
      const slices = preview.querySelectorAll('.md-slice');
      const table = [...preview.querySelectorAll('table')].at(-1);
      const pre = [...preview.querySelectorAll('pre')].at(-1);
      return {
        slices: slices.length,
        groups: preview.querySelectorAll('.md-group').length,
        columnScrollsSideways: column.scrollWidth > column.clientWidth + 1,
        tableScrolls: table.scrollWidth > table.clientWidth + 100 && getComputedStyle(table).overflowX === 'auto',
        // The code block, or the code inside it, scrolls.
        preScrolls: [pre, pre.firstElementChild].some((element) => element.scrollWidth > element.clientWidth + 100 && getComputedStyle(element).overflowX !== 'visible'),
        tableInsideColumn: table.getBoundingClientRect().right <= column.getBoundingClientRect().right + 1,
      };`);
    assert.ok(layout.slices > 2, `the document is held in slices (${layout.slices})`);
    assert.ok(layout.groups > 1 && layout.groups < layout.slices, `the slices are held in groups (${layout.groups} for ${layout.slices})`);
    assert.deepEqual(
      { ...layout, slices: undefined, groups: undefined },
      { slices: undefined, groups: undefined, columnScrollsSideways: false, tableScrolls: true, preScrolls: true, tableInsideColumn: true },
    );
    // An entry of the table of contents far below what was ever laid out lands at the top.
    await app.execute("document.querySelector('.themed-content').scrollTop = 0;");
    await app.execute(`
      const nav = document.querySelector('.toc-nav');
      nav.scrollTop = (nav.scrollHeight * 300) / 402;`);
    await waitUntil(
      () => app.execute("return [...document.querySelectorAll('.toc-entry')].some((el) => el.textContent.trim() === 'Part 300');"),
      { message: "the entry in the table of contents" },
    );
    await app.execute("[...document.querySelectorAll('.toc-entry')].find((el) => el.textContent.trim() === 'Part 300').click();");
    await waitUntil(
      async () => {
        const top = await app.execute(`
          const heading = document.getElementById('part-300');
          const column = document.querySelector('.themed-content');
          return heading.getBoundingClientRect().top - column.getBoundingClientRect().top;`);
        return top >= -2 && top < 80;
      },
      { timeout: 20000, message: "the far heading at the top of the view" },
    );
    // A link to an anchor's name, far from anything made, lands on it too.
    await app.execute("document.querySelector('.themed-content').scrollTop = 0;");
    await waitUntil(() => app.execute("return document.querySelector('.themed-content a[href=\"#p-350\"]') !== null;"), { message: "the link at the top" });
    const link = await app.driver.findElement('.themed-content a[href="#p-350"]');
    await app.driver.click(link);
    await waitUntil(
      async () => {
        const top = await app.execute(`
          const anchor = document.querySelector('.themed-content a[name="p-350"]');
          const column = document.querySelector('.themed-content');
          return anchor ? anchor.getBoundingClientRect().top - column.getBoundingClientRect().top : null;`);
        return top !== null && top >= -2 && top < 80;
      },
      { timeout: 20000, message: "the far named anchor at the top of the view" },
    );
    // Printing makes and lays out every slice, and gives the far ones back after.
    const printed = await app.execute(`
      window.dispatchEvent(new Event('beforeprint'));
      const slices = [...document.querySelectorAll('.markdown-preview .md-slice')];
      const skipped = slices.filter((slice) => getComputedStyle(slice).contentVisibility !== 'visible').length;
      const empty = slices.filter((slice) => slice.childNodes.length === 0).length;
      const headings = document.querySelectorAll('.markdown-preview h2').length;
      window.dispatchEvent(new Event('afterprint'));
      return { skipped, empty, headings, after: slices.filter((slice) => slice.childNodes.length > 0).length < slices.length };`);
    assert.deepEqual(printed, { skipped: 0, empty: 0, headings: 400, after: true }, "every slice made and laid out while printing, and given back after");
  });
});

test("a long document rendered in parts links, numbers and names as one render does", async (t) => {
  // About 400 KB: cut in parts, one per worker, each part far from the definitions it uses.
  const sections = Array.from({ length: 240 }, (_, n) =>
    [
      "## Intro",
      "",
      `Section ${n} calls the [guide][far away]${n % 60 === 0 ? `, a note[^${n % 120 === 0 ? "early" : "late"}]` : ""} and names an API twice: API.`,
      "",
      "```ts",
      ...Array.from({ length: 12 }, (_, line) => `const value${line} = ${n} * ${line}; // filler to make the part long enough`),
      "```",
      "",
      `| Key | Value |\n|---|---|\n| ${n} | ${"v".repeat(400)} |`,
    ].join("\n"),
  );
  const text = `# Book\n\n[^early]: The early note, defined first.\n\n${sections.join("\n\n")}\n\n[far away]: https://example.org/far "Far"\n\n[^late]: The late note.\n\n*[API]: Application programming interface\n`;
  await withApp(t, { analytics: false, files: { "docs/book.md": text } }, async (app) => {
    await openFromTree(app, "book.md");
    await rendered(app, "Section 0 calls", 180000);
    // Every slice made, as for a printout.
    const seen = await app.execute(`
      window.dispatchEvent(new Event('beforeprint'));
      const preview = document.querySelector('.themed-content .markdown-preview');
      const links = [...preview.querySelectorAll('a')].filter((a) => a.textContent === 'guide');
      const calls = [...preview.querySelectorAll('sup a[data-footnote-ref]')].map((a) => a.textContent + ' ' + a.getAttribute('href').replace(/^.*fn-/, ''));
      const ids = [...preview.querySelectorAll('h2')].map((h) => h.id).filter((id) => id.startsWith('intro'));
      const abbrs = [...preview.querySelectorAll('abbr')].filter((abbr) => abbr.title === 'Application programming interface').length;
      const notes = [...preview.querySelectorAll('section[data-footnotes] li')].map((li) => li.textContent.trim().slice(0, 14));
      window.dispatchEvent(new Event('afterprint'));
      return { links: links.length, hrefs: [...new Set(links.map((a) => a.getAttribute('href')))], calls, ids, abbrs, notes };`);
    assert.equal(seen.links, 240, "every reference resolved");
    assert.deepEqual(seen.hrefs, ["https://example.org/far"]);
    assert.deepEqual(seen.calls, ["1 early", "2 late", "1 early", "2 late"], "footnotes numbered in the order first called");
    assert.deepEqual(seen.ids, ["intro", ...Array.from({ length: 239 }, (_, n) => `intro-${n + 1}`)], "repeated headings numbered on across the document");
    assert.equal(seen.abbrs, 480, "the abbreviation defined at the end applies everywhere");
    assert.deepEqual(seen.notes, ["The early note", "The late note."]);
  });
});
