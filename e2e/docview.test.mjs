// The document view in the real program: a Markdown file opened from the tree
// renders its structure, keeps its raw HTML and diagrams from running script,
// scrolls to headings from the table of contents, follows its links; a source
// file gets the code viewer; a document the viewer cannot render gets the
// error card.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import { fileURLToPath } from "node:url";

import { recordingDesktop } from "./lib/desktop.mjs";
import { sleep, waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, doubleClickRow, findBy, openFromTree, openStoredFolder, rowExists, tabIds } from "./lib/workspace.mjs";

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures/docview");
const fixture = (name) => fs.readFileSync(path.join(fixtures, name), "utf8");
const docs = () => ({
  "docs/guide.md": fixture("guide.md"),
  "docs/other.md": fixture("other.md"),
  "docs/sample.py": fixture("sample.py"),
  "docs/notas de reunión.md": fixture("notas de reunión.md"),
  "docs/pipeline.md": fixture("pipeline.md"),
});

const waitForMarkdown = (app, text) =>
  waitUntil(
    // A long document shows its leading blocks first, marked busy until the whole text is in; the
    // text of its parts far from the view is not laid out, so not in its innerText.
    () => app.execute("return document.querySelector('.themed-content .markdown-preview:not([aria-busy])')?.textContent.includes(arguments[0]) ?? false;", text),
    { timeout: 30000, message: `the whole document rendered, showing "${text}"` },
  );

const clickLink = (app, text) =>
  app.execute(
    `const link = [...document.querySelectorAll('.markdown-preview a')].find((a) => a.textContent === arguments[0]);
     link.click();`,
    text,
  );

// Presses the mouse on an element, moves to a point of the window and lets go.
const drag = (app, elementId, to) =>
  app.driver.command("POST", app.driver.session("/actions"), {
    actions: [
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", origin: { "element-6066-11e4-a52e-4f735466cecf": elementId }, x: 0, y: 0 },
          { type: "pointerDown", button: 0 },
          { type: "pointerMove", origin: "viewport", x: to.x, y: to.y, duration: 100 },
          { type: "pointerUp", button: 0 },
        ],
      },
    ],
  });

const afterFrames = (app) =>
  app.executeAsync("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(() => done())));");

const waitForDiagram = (app) =>
  waitUntil(() => app.execute("return !!document.querySelector('.mermaid-container .mermaid-inline svg');"), {
    timeout: 20000,
    message: "the diagram's drawing",
  });

// Where a heading sits relative to the top of the document's scrolling box,
// and whether the box could scroll any further.
const headingOffset = (app, id) =>
  app.execute(
    `const box = document.querySelector('.themed-content');
     const heading = document.getElementById(arguments[0]);
     if (!box || !heading) return null;
     return { offset: heading.getBoundingClientRect().top - box.getBoundingClientRect().top,
              atEnd: box.scrollTop + box.clientHeight >= box.scrollHeight - 1, scrollTop: box.scrollTop };`,
    id,
  );

const scrolledTo = (app, id) =>
  waitUntil(
    async () => {
      const at = await headingOffset(app, id);
      return at !== null && at.scrollTop > 0 && Math.abs(at.offset) <= 2;
    },
    { timeout: 10000, message: `#${id} scrolled to the top of the document` },
  );

test("a Markdown document renders front matter, heading ids, alerts, footnotes, math and code", async (t) => {
  await withApp(t, { files: docs() }, async (app) => {
    await openFromTree(app, "guide.md");
    await waitForMarkdown(app, "Field Guide");
    const page = await app.execute(
      `const root = document.querySelector('.themed-content .markdown-preview');
       const text = (el) => el?.textContent.trim() ?? null;
       return {
         frontMatter: [...root.querySelectorAll('.mdc-frontmatter-row')].map((row) => [
           text(row.querySelector('.mdc-frontmatter-key')),
           [...row.querySelectorAll('.mdc-frontmatter-tag')].map(text).join(',') || text(row.querySelector('.mdc-frontmatter-value')),
         ]),
         draftClass: root.querySelector('.mdc-frontmatter-bool')?.className ?? null,
         headings: [...root.querySelectorAll('h1, h2, h3')].map((h) => [h.tagName, h.id, text(h)]),
         hiddenMarker: root.innerText.includes('{#'),
         alerts: [...root.querySelectorAll('.markdown-alert')].map((a) => [a.className, text(a.querySelector('.markdown-alert-title'))]),
         plainQuote: text([...root.querySelectorAll('blockquote')].find((q) => q.textContent.includes('stays a quote'))),
         footnoteRef: root.querySelector('sup a[data-footnote-ref]')?.getAttribute('href') ?? null,
         footnoteTarget: text(document.getElementById('user-content-fn-source')),
         inlineMath: !!root.querySelector('p .katex .katex-mathml annotation')?.textContent.includes('a^2+b^2=c^2'),
         displayMath: !!root.querySelector('.katex-display .katex'),
         mathFont: getComputedStyle(root.querySelector('.katex')).fontFamily,
         code: [...root.querySelectorAll('pre code.hljs.language-python .hljs-keyword')].map(text),
       };`,
    );
    assert.deepEqual(page.frontMatter, [
      ["title", "Field guide"],
      ["tags", "alpha,beta"],
      ["draft", "false"],
      ["count", "16"],
    ]);
    assert.match(page.draftClass, /mdc-frontmatter-bool--false/);
    assert.deepEqual(page.headings, [
      ["H1", "field-guide", "Field Guide"],
      ["H2", "install", "Setup"],
      ["H2", "intro", "Intro"],
      ["H2", "intro-1", "Intro"],
      ["H2", "introducción", "Introducción"],
      ["H2", "footnote-label", "Footnotes"],
    ]);
    assert.equal(page.hiddenMarker, false, "heading-id markers never show");
    assert.deepEqual(page.alerts, [["markdown-alert markdown-alert-warning", "Warning"]]);
    assert.match(page.plainQuote, /^\[!NOTE\] stays a quote/);
    assert.equal(page.footnoteRef, "#user-content-fn-source");
    assert.match(page.footnoteTarget, /where the numbers come from/);
    assert.equal(page.inlineMath, true, "inline math rendered by KaTeX");
    assert.equal(page.displayMath, true, "display math rendered by KaTeX");
    assert.match(page.mathFont, /KaTeX_Main/, "KaTeX's stylesheet is applied");
    assert.deepEqual(page.code, ["def", "return"]);
    // The math fonts come from the program's own assets.
    await waitUntil(
      () => app.execute("return [...document.fonts].some((f) => f.family.replace(/\"/g, '') === 'KaTeX_Main' && f.status === 'loaded');"),
      { message: "a KaTeX font to load" },
    );
  });
});

test("raw HTML and diagram links run no script", async (t) => {
  await withApp(t, { files: docs() }, async (app) => {
    await openFromTree(app, "guide.md");
    await waitForMarkdown(app, "raw script link");
    await waitForDiagram(app);
    // The broken image has had its chance to fail.
    await waitUntil(
      () => app.execute("const img = document.querySelector('.markdown-preview img[alt=\"broken on purpose\"]'); return !!img && img.complete;"),
      { message: "the broken image to settle" },
    );
    await waitUntil(() => app.execute("return !!document.querySelector('.markdown-preview .mermaid-error');"), {
      timeout: 20000,
      message: "the broken diagram's error view",
    });
    await app.execute("document.getElementById('raw-js-link')?.click();");
    const found = await app.execute(
      `const root = document.querySelector('.markdown-preview');
       const svg = root.querySelector('.mermaid-container svg');
       const eventAttributes = (scope) => [...scope.querySelectorAll('*')].flatMap((el) =>
         [...el.attributes].filter((a) => /^on/i.test(a.name)).map((a) => el.tagName + '[' + a.name + ']'));
       const links = (scope) => [...scope.querySelectorAll('a')].map((a) => a.getAttribute('href') ?? a.getAttribute('xlink:href'));
       return {
         dangerous: [...root.querySelectorAll('script, iframe, object, embed, base, meta, link, form')].map((el) => el.tagName),
         eventAttributes: eventAttributes(root),
         rawLink: document.getElementById('raw-js-link')?.getAttribute('href') ?? null,
         diagramScripts: svg.querySelectorAll('script').length,
         diagramLinks: links(svg),
         leftovers: [...document.body.children].filter((el) => /mermaid/.test(el.id)).map((el) => el.id),
         broken: [...root.querySelectorAll('.mermaid-error')].map((el) => ({
           title: el.querySelector('.mermaid-error-title').textContent,
           message: el.querySelector('.mermaid-error-message').textContent.length > 0,
           source: el.querySelector('details pre').textContent,
         })),
         ran: window.__ran ?? null,
       };`,
    );
    assert.deepEqual(found.dangerous, []);
    assert.deepEqual(found.eventAttributes, []);
    assert.equal(found.rawLink, null, "a javascript: address is dropped");
    assert.equal(found.diagramScripts, 0);
    // The web link of the diagram stays; the script address is gone.
    assert.ok(found.diagramLinks.includes("https://example.com/diagram"), `diagram links: ${found.diagramLinks}`);
    assert.ok(!found.diagramLinks.some((href) => /javascript:/i.test(href ?? "")), `diagram links: ${found.diagramLinks}`);
    assert.deepEqual(found.leftovers, [], "the diagram library leaves nothing in the page body");
    assert.deepEqual(found.broken, [
      { title: "Failed to render Mermaid diagram", message: true, source: "flowchart LR\n  A[Unclosed --> ((" },
    ]);
    await sleep(300);
    assert.equal(await app.execute("return window.__ran ?? null;"), null, "no document content ran script");
  });
});

test("the table of contents lists the headings, scrolls each one into view, resizes and hides", async (t) => {
  await withApp(t, { files: docs() }, async (app) => {
    await openFromTree(app, "guide.md");
    await waitForMarkdown(app, "Field Guide");
    const entries = await waitUntil(
      () =>
        app.execute(
          `const items = [...document.querySelectorAll('.toc-sidebar li')];
           return items.length ? items.map((li) => [li.textContent.trim(), li.style.paddingLeft]) : null;`,
        ),
      { message: "the table of contents" },
    );
    assert.deepEqual(entries, [
      ["Field Guide", "0px"],
      ["Setup {#install}", "16px"],
      ["Intro", "16px"],
      ["Intro", "16px"],
      ["Introducción", "16px"],
    ]);
    // Repeated texts go to their own heading; a custom id and non-ASCII slugs are honoured.
    for (const [index, id] of [
      [3, "intro-1"],
      [1, "install"],
      [2, "intro"],
      [4, "introducción"],
      [0, "field-guide"],
    ]) {
      await app.execute("document.querySelectorAll('.toc-sidebar button')[arguments[0]].click();", index);
      await scrolledTo(app, id);
    }

    // Dragging the handle with the pointer sets the column's width, within its limits.
    const right = await app.execute("return document.querySelector('.toc-sidebar').getBoundingClientRect().right;");
    // The column sits right of the document, its handle between the two.
    const handle = await findBy(app, "return document.querySelector('#zunta-print-content + .resize-handle + .toc-sidebar')?.previousElementSibling ?? null;");
    const tocWidth = () => app.execute("return document.querySelector('.toc-sidebar')?.getBoundingClientRect().width ?? null;");
    const storedWidth = () => app.execute("return JSON.parse(localStorage.getItem('zunta-settings')).state.tocWidth;");
    for (const [distance, width] of [
      [300, 300],
      [600, 400],
      [100, 180],
    ]) {
      await drag(app, handle, { x: Math.round(right - distance), y: 300 });
      await waitUntil(async () => (await tocWidth()) === width, { message: `a column ${width} px wide` });
      assert.equal(await storedWidth(), width);
    }

    // Hidden from the tab bar's toggle, the column and its handle go; the width stays.
    const toggle = "document.querySelector('.tab-toggles .tab-toggle[aria-pressed]').click();";
    await app.execute(toggle);
    await waitUntil(() => app.execute("return !document.querySelector('.toc-sidebar') && document.querySelector('#zunta-print-content').nextElementSibling === null;"), {
      message: "the column and its handle hidden",
    });
    assert.equal(await storedWidth(), 180);
    await app.execute(toggle);
    await waitUntil(async () => (await tocWidth()) === 180, { message: "the column back at its width" });
  });
});

test("a diagram opens in the overlay, zooms, and closes back to where the reader was", async (t) => {
  await withApp(t, { files: docs() }, async (app) => {
    await openFromTree(app, "guide.md");
    await waitForDiagram(app);
    const before = await app.execute(
      `const box = document.querySelector('.themed-content');
       document.querySelector('.mermaid-container').scrollIntoView({ block: 'center' });
       return box.scrollTop;`,
    );
    assert.ok(before > 0, "the diagram sits below the fold");
    await app.execute("document.querySelector('.mermaid-container').click();");
    const overlay = await waitUntil(
      () =>
        app.execute(
          `const box = document.querySelector('.themed-content');
           const overlay = box.querySelector(':scope > .mermaid-expanded-overlay');
           if (!overlay || !overlay.querySelector('.mermaid-expanded-content svg')) return null;
           return { locked: box.classList.contains('no-scroll'), scrollTop: box.scrollTop };`,
        ),
      { message: "the diagram overlay" },
    );
    assert.deepEqual([overlay.locked, overlay.scrollTop], [true, 0]);
    // A small drawing opens at its own size (fitting never enlarges), worked out two frames after opening.
    await afterFrames(app);
    assert.equal(await app.execute("return document.querySelector('.mermaid-zoom-reset').textContent;"), "100%");
    await app.execute("document.querySelector('.mermaid-expanded-actions button[title^=\"Zoom in\"]').click();");
    await waitUntil(() => app.execute("return document.querySelector('.mermaid-zoom-reset')?.textContent === '125%';"), {
      message: "the zoom to grow by a step",
    });
    const body = await app.driver.findElement("body");
    await app.driver.sendKeys(body, "\uE00C");
    await waitUntil(() => app.execute("return !document.querySelector('.mermaid-expanded-overlay');"), {
      message: "Escape to close the overlay",
    });
    const after = await app.execute(
      "const box = document.querySelector('.themed-content'); return { locked: box.classList.contains('no-scroll'), scrollTop: box.scrollTop };",
    );
    assert.deepEqual(after, { locked: false, scrollTop: before });

    // A drawing wider than the overlay keeps its own size there and opens zoomed out to fit.
    await doubleClickRow(app, app.files["docs/pipeline.md"]);
    await waitForMarkdown(app, "wider than the window");
    await waitForDiagram(app);
    await app.execute("document.querySelector('.mermaid-container').click();");
    const wide = await waitUntil(
      () =>
        app.execute(
          `const area = document.querySelector('.mermaid-expanded-content');
           const svg = area?.querySelector('svg');
           const zoom = document.querySelector('.mermaid-zoom-reset')?.textContent;
           if (!svg || zoom === '100%') return null;
           const [, , width, height] = svg.getAttribute('viewBox').split(/[\\s,]+/).map(Number);
           return { width, height, laidOut: parseFloat(getComputedStyle(svg).width), area: [area.clientWidth, area.clientHeight], zoom };`,
        ),
      { message: "the wide drawing fitted into the overlay" },
    );
    assert.ok(wide.width > 2 * wide.area[0], `a drawing ${wide.width} wide in an overlay ${wide.area[0]} wide`);
    assert.equal(wide.laidOut, wide.width);
    const fit = Math.max(0.25, Math.min((wide.area[0] - 32) / wide.width, (wide.area[1] - 32) / wide.height, 1));
    assert.equal(wide.zoom, `${Math.round(fit * 100)}%`);
  });
});

test("links open linked files in tabs and web pages with the desktop's handler", async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-docview-desktop-"));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const desktop = recordingDesktop(root);
  await withApp(t, { files: docs(), env: desktop.env }, async (app) => {
    const guide = await openFromTree(app, "guide.md");
    await waitForMarkdown(app, "Read the other file");
    await waitForDiagram(app);
    const href = await app.execute("return location.href;");

    // An in-page link scrolls to its target without touching the address.
    const inView = (id) =>
      app.execute(
        `const box = document.querySelector('.themed-content').getBoundingClientRect();
         const el = document.getElementById(arguments[0])?.getBoundingClientRect();
         return !!el && el.top >= box.top && el.bottom <= box.bottom;`,
        id,
      );
    assert.equal(await inView("user-content-fn-source"), false, "the footnote starts out of view");
    await app.execute("document.querySelector('.markdown-preview sup a[data-footnote-ref]').click();");
    await waitUntil(() => inView("user-content-fn-source"), { message: "the footnote scrolled into view" });
    assert.equal(await app.execute("return location.href;"), href);

    // A real click on the web link, and one on the diagram's web link.
    const web = await app.driver.findElement(".markdown-preview a[href^='https://example.com/docs']");
    await app.driver.click(web);
    await waitUntil(() => desktop.opened().includes("https://example.com/docs?from=guide"), {
      message: "the web link to reach the desktop's handler",
    });
    await app.execute(
      `const link = [...document.querySelectorAll('.mermaid-container a')]
         .find((a) => (a.getAttribute('href') ?? a.getAttribute('xlink:href')) === 'https://example.com/diagram');
       link.querySelector('*').dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));`,
    );
    await waitUntil(() => desktop.opened().includes("https://example.com/diagram"), {
      message: "the diagram's link to reach the desktop's handler",
    });
    assert.equal(await app.execute("return !!document.querySelector('.mermaid-expanded-overlay');"), false);
    assert.equal(await app.execute("return location.href;"), href, "the page stays where it is");
    assert.deepEqual(await tabIds(app), [guide]);

    // A relative link opens the file beside the document in a new tab, at its anchor.
    const other = app.files["docs/other.md"];
    const local = await app.driver.findElement(".markdown-preview a[href='other.md#later-part']");
    await app.driver.click(local);
    await waitUntil(async () => (await activeTab(app)) === other, { message: "the linked file's tab" });
    assert.deepEqual(await tabIds(app), [guide, other]);
    await waitForMarkdown(app, "The anchor of the link lands here");
    await scrolledTo(app, "later-part");
    assert.equal(await app.execute("return location.href;"), href);

    // A link to a file that is not there says so, opens nothing, and goes away with the next tab shown.
    await app.execute("document.querySelector(`[role=tab][data-tab-id='${arguments[0]}']`).click();", guide);
    await waitForMarkdown(app, "notes that were moved away");
    await app.execute("document.querySelector(\".markdown-preview a[href='moved/notes.md']\").click();");
    await waitUntil(() => app.execute("return document.querySelector('#zunta-print-content') === null && document.body.innerText.includes('Failed to read file');"), {
      message: "the read failure in place of the document",
    });
    assert.deepEqual(await tabIds(app), [guide, other]);
    assert.equal(await activeTab(app), guide);
    await app.execute("document.querySelector(`[role=tab][data-tab-id='${arguments[0]}']`).click();", other);
    await waitForMarkdown(app, "The linked file.");
    assert.equal(await app.execute("return document.body.innerText.includes('Failed to read file');"), false);

    // Addresses with spaces and non-ASCII letters reach their heading and their file.
    await app.execute("document.querySelector(`[role=tab][data-tab-id='${arguments[0]}']`).click();", guide);
    await waitForMarkdown(app, "the Spanish section");
    await clickLink(app, "the Spanish section");
    await scrolledTo(app, "introducción");
    await clickLink(app, "the meeting notes");
    const notes = app.files["docs/notas de reunión.md"];
    await waitUntil(async () => (await activeTab(app)) === notes, { message: "the meeting notes' tab" });
    await scrolledTo(app, "acuerdos");
    assert.deepEqual(await tabIds(app), [guide, other, notes]);
    assert.equal(await app.execute("return location.href;"), href);
    assert.deepEqual(desktop.opened(), ["https://example.com/docs?from=guide", "https://example.com/diagram"]);
  });
});

test("a source file shows highlighted with line numbers level with its lines", async (t) => {
  await withApp(t, { files: docs(), env: { ZUNTA_TEST_ANALYTICS_INTERVAL_MS: "300" } }, async (app) => {
    await openFromTree(app, "sample.py");
    const source = fixture("sample.py");
    const view = await waitUntil(
      () =>
        app.execute(
          `const viewer = document.querySelector('.code-viewer');
           const code = viewer?.querySelector('.code-viewer-text code.hljs');
           if (!code) return null;
           const gutter = viewer.querySelector('.code-viewer-gutter');
           // The bottom of the first character of a line, in the number column and in the text.
           const lineBottom = (root, line) => {
             const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
             let seen = 0;
             for (let node = walker.nextNode(); node; node = walker.nextNode()) {
               for (let i = 0; i < node.data.length; i += 1) {
                 if (seen === line && node.data[i] !== '\\n') {
                   const range = document.createRange(); range.setStart(node, i); range.setEnd(node, i + 1);
                   // Right after a line feed the range also covers the end of the line before.
                   const rects = range.getClientRects();
                   return rects[rects.length - 1].bottom;
                 }
                 if (node.data[i] === '\\n') seen += 1;
               }
             }
             return null;
           };
           return {
             header: viewer.querySelector('.code-viewer-header')?.innerText.replace(/\\s+/g, ' ').trim(),
             className: code.className,
             text: code.textContent,
             keywords: [...new Set([...code.querySelectorAll('.hljs-keyword')].map((el) => el.textContent))],
             strings: code.querySelectorAll('.hljs-string').length,
             elements: [...code.querySelectorAll('*')].filter((el) => el.tagName !== 'SPAN').length,
             numbers: gutter.textContent.split('\\n'),
             selectable: getComputedStyle(gutter).getPropertyValue('-webkit-user-select') || getComputedStyle(gutter).userSelect,
             bottoms: [0, 8, 15].map((line) => [lineBottom(gutter, line), lineBottom(code, line)]),
           };`,
        ),
      { timeout: 15000, message: "the highlighted code" },
    );
    assert.equal(view.header, "PYTHON - sample.py");
    assert.equal(view.className, "hljs language-python");
    assert.equal(view.text, source, "the text shows character for character");
    for (const keyword of ["import", "class", "def", "if", "raise", "return"]) assert.ok(view.keywords.includes(keyword), keyword);
    assert.ok(view.strings >= 2);
    assert.equal(view.elements, 0, "the file's text never becomes page markup");
    // The file ends with a line feed, so its last numbered line is empty.
    assert.deepEqual(view.numbers, Array.from({ length: source.split("\n").length }, (_, i) => String(i + 1)));
    assert.equal(view.selectable, "none");
    for (const [number, line] of view.bottoms) assert.ok(Math.abs(number - line) < 1, `number at ${number}, line at ${line}`);

    // The long last line scrolls the text sideways; the numbers stay where they are.
    const sideways = await app.execute(
      `const text = document.querySelector('.code-viewer-text');
       const gutter = document.querySelector('.code-viewer-gutter');
       const before = { gutter: gutter.getBoundingClientRect().left, code: text.querySelector('code').getBoundingClientRect().left };
       text.scrollLeft = 200;
       return { wider: text.scrollWidth > text.clientWidth, scrolled: text.scrollLeft,
                gutter: gutter.getBoundingClientRect().left - before.gutter,
                code: text.querySelector('code').getBoundingClientRect().left - before.code };`,
    );
    assert.deepEqual(sideways, { wider: true, scrolled: 200, gutter: 0, code: -200 });

    // Each file shown is counted once by its view type.
    await doubleClickRow(app, app.files["docs/guide.md"]);
    await waitForMarkdown(app, "Field Guide");
    const viewed = () => app.sink.events.filter((e) => e.eventName === "file_viewed").map((e) => e.props?.file_type);
    await waitUntil(() => viewed().length >= 2, { message: `two file_viewed events, got ${JSON.stringify(app.sink.names())}` });
    assert.deepEqual(viewed(), ["code", "markdown"]);
  });
});

test("a long source file shows in blocks of lines, coloured off the page's thread, its numbers level with its lines", async (t) => {
  // Over 200,000 characters, with a block comment running over the first block's end.
  const lines = Array.from({ length: 1300 }, (_, n) => `const value${n} = "${"x".repeat(150)}"; // line ${n + 1}`);
  lines.splice(497, 6, "/* a comment", "   running over", "   the end of", "   the first", "   block */", "const after = 1;");
  const source = lines.join("\n") + "\n";
  // The viewer's blocks of lines; the text's final line feed starts one more (empty) line.
  const BLOCK = 100;
  const blockOf = (line) => Math.floor((line - 1) / BLOCK);
  const blockCount = Math.ceil(source.split("\n").length / BLOCK);
  await withApp(t, { files: { "docs/long.ts": source } }, async (app) => {
    await openFromTree(app, "long.ts");
    await waitUntil(() => app.execute("return !!document.querySelector('.code-viewer-text code.hljs .hljs-keyword');"), {
      timeout: 120000,
      message: "the coloured text",
    });
    // The bottom of line n (1-based) in the number column and in the text, scrolled into view first.
    const levels = (numbers) =>
      app.executeAsync(
        `const viewer = document.querySelector('.code-viewer');
         const gutter = viewer.querySelector('.code-viewer-gutter');
         const code = viewer.querySelector('.code-viewer-text code');
         const bottomOf = (node, index) => {
           const range = document.createRange(); range.setStart(node, index); range.setEnd(node, index + 1);
           const rects = range.getClientRects();
           return rects[rects.length - 1].bottom;
         };
         const lineIn = (root, line, newlines) => {
           const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
           let seen = 0;
           for (let node = walker.nextNode(); node; node = walker.nextNode()) {
             for (let i = 0; i < node.data.length; i += 1) {
               if (seen === line && node.data[i] !== '\\n') return bottomOf(node, i);
               if (node.data[i] === '\\n') seen += 1;
             }
             if (!newlines) seen += 1;
           }
           return null;
         };
         const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
         const done = arguments[arguments.length - 1];
         (async () => {
         const out = [];
         for (const n of arguments[0]) {
           // Numbers are one text per block, without a line feed between blocks.
           const block = gutter.querySelectorAll('.code-viewer-block')[Math.floor((n - 1) / arguments[1])];
           block.scrollIntoView({ block: 'start' });
           // Blocks out of view are laid out once a frame has found them near it.
           await frame();
           const lines = block.textContent.split('\\n');
           const at = lines.slice(0, lines.indexOf(String(n))).join('\\n').length + (lines.indexOf(String(n)) > 0 ? 1 : 0);
           out.push([n, bottomOf(block.firstChild, at), lineIn(code, n - 1, true)]);
         }
         return out;
         })().then(done, (error) => done([[0, String(error), null]]));`,
        numbers,
        BLOCK,
      );
    const shape = () =>
      app.execute(
        `const code = document.querySelector('.code-viewer-text code');
         const blocks = code.querySelectorAll('.code-viewer-block');
         return { text: code.textContent, blocks: blocks.length, numberBlocks: document.querySelectorAll('.code-viewer-gutter .code-viewer-block').length,
                  coloured: [...blocks].map((block) => block.querySelector('.hljs-keyword') !== null),
                  continued: blocks[arguments[0]].querySelector('.hljs-comment')?.textContent ?? null };`,
        blockOf(501),
      );
    const before = await shape();
    assert.equal(before.text, source, "the text shows character for character");
    assert.deepEqual([before.blocks, before.numberBlocks], [blockCount, blockCount]);
    // Blocks take their colours as they come near the view.
    assert.equal(before.coloured[0], true);
    assert.deepEqual(before.coloured.slice(blockOf(499)), Array(blockCount - blockOf(499)).fill(false));
    const visited = [1, 499, 500, 501, 502, 1000, 1001, 1300];
    for (const [n, number, line] of await levels(visited)) {
      assert.ok(number !== null && line !== null && Math.abs(number - line) < 1, `line ${n}: number at ${number}, text at ${line}`);
    }
    // A block's colours come in steps once it has come near, the last visited one's after the
    // others' still under way: waited for, within bounds, before they are checked.
    let after = await shape();
    await waitUntil(
      async () => {
        after = await shape();
        return visited.every((n) => after.coloured[blockOf(n)]);
      },
      { timeout: 30000, message: "the visited blocks' colours" },
    ).catch(() => {});
    assert.equal(after.text, source);
    for (const n of visited) assert.equal(after.coloured[blockOf(n)], true, `the block of line ${n} is coloured`);
    assert.equal(after.continued, "   the first\n   block */", "the comment goes on coloured in the next block");
  });
});

test("a viewer fills its panel and scrolls its own text, beside the editor too", async (t) => {
  // Long enough to scroll: the guide a few times over, and a source of some hundred lines.
  const guide = fixture("guide.md");
  const files = { "docs/long.md": [1, 2, 3, 4].map((n) => guide.replace(/^# /m, `# Part ${n}: `)).join("\n"), "docs/long.py": fixture("sample.py").repeat(12) };
  const CTRL = "\uE009";
  // The viewer's box against the column it sits in, and whether its scroller moves.
  const measure = (app, scroller) =>
    app.execute(
      `const scroller = [...document.querySelectorAll(arguments[0])].pop();
       const box = scroller.closest('.viewer-box') ?? scroller;
       const column = box.parentElement.getBoundingClientRect();
       const rect = box.getBoundingClientRect();
       scroller.scrollTop = 0;
       scroller.scrollTop = 400;
       return { box: [Math.round(rect.width), Math.round(rect.height)], column: [Math.round(column.width), Math.round(column.height)],
                scrolled: scroller.scrollTop, tall: scroller.scrollHeight > scroller.clientHeight + 400 };`,
      scroller,
    );
  const fills = (got, what) => {
    assert.ok(got.box[1] > 300, `${what}: the box is ${got.box[1]} px high`);
    assert.ok(got.box[0] > 200, `${what}: the box is ${got.box[0]} px wide`);
    assert.ok(Math.abs(got.box[0] - got.column[0]) <= 1 && Math.abs(got.box[1] - got.column[1]) <= 1, `${what}: box ${got.box} in a column of ${got.column}`);
    assert.ok(got.tall && got.scrolled === 400, `${what}: scrolls within its box (${JSON.stringify(got)})`);
  };
  await withApp(t, { files }, async (app) => {
    await openFromTree(app, "long.md");
    await waitForMarkdown(app, "Part 4");
    fills(await measure(app, ".themed-content"), "the Markdown view");
    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await app.driver.click(await findBy(app, "return document.querySelector('[data-view-mode=split]');"));
    await waitUntil(() => app.execute("return document.querySelector('.monaco-editor') !== null;"), { timeout: 60000, message: "the editor beside its preview" });
    await waitForMarkdown(app, "Part 4");
    fills(await measure(app, ".themed-content"), "the preview beside the editor");
    await app.driver.sendKeys(await app.driver.findElement("body"), `${CTRL}e${CTRL}`);
    await openFromTree(app, "long.py");
    await waitUntil(() => app.execute("return document.querySelector('.code-viewer-text code.hljs') !== null;"), { timeout: 30000, message: "the coloured source" });
    fills(await measure(app, ".code-viewer"), "the source view");
  });
});

test("a document the viewer cannot render shows the error card and its plain text", async (t) => {
  // Nesting this deep exhausts the renderer's stack.
  const deep = "<div>".repeat(30000) + "too deep" + "</div>".repeat(30000) + "\n";
  await withApp(t, { files: { ...docs(), "docs/deep.md": deep } }, async (app) => {
    const file = await openFromTree(app, "deep.md");
    const card = await waitUntil(
      () =>
        app.execute(
          `const panel = document.querySelector('#zunta-print-content');
           const title = [...(panel?.querySelectorAll('h3') ?? [])].find((h) => h.textContent === 'Error rendering file');
           if (!title) return null;
           const box = title.parentElement;
           return { text: box.innerText, details: box.querySelector('details pre')?.textContent ?? '' };`,
        ),
      { timeout: 20000, message: "the error card" },
    );
    assert.match(card.text, /An error occurred while trying to display this file\./);
    assert.match(card.text, /deep\.md/);
    assert.match(card.details, /call stack/i);
    // Only the viewer failed: the window's tree and tabs are still there.
    assert.deepEqual(await tabIds(app), [file]);
    assert.equal(await rowExists(app, app.files["docs/guide.md"]), true);

    // The report goes to the desktop's clipboard, and the button says so for a while.
    const button = (label) =>
      findBy(app, "return [...document.querySelectorAll('#zunta-print-content button')].find((b) => b.textContent === arguments[0]) ?? null;", label);
    await app.driver.click(await button("Copy error details"));
    await button("Copied!");
    const clipboard = spawnSync("xclip", ["-o", "-selection", "clipboard"], { env: { ...process.env, DISPLAY: app.env.DISPLAY } });
    assert.match(clipboard.stdout.toString(), /^File: deep\.md\nError: Maximum call stack size exceeded/);
    await button("Copy error details");
    // Trying again with the same text fails the same way.
    await app.driver.click(await button("Retry"));
    await button("View as plain text");

    await app.driver.click(await button("View as plain text"));
    const raw = await waitUntil(
      () =>
        app.execute(
          `const code = document.querySelector('#zunta-print-content .code-viewer-text code');
           return code ? { length: code.textContent.length, start: code.textContent.slice(0, 10), coloured: code.classList.contains('hljs') } : null;`,
        ),
      { message: "the plain-text view" },
    );
    assert.deepEqual(raw, { length: deep.length, start: "<div><div>", coloured: false });

    // Another document renders normally in the same panel.
    await doubleClickRow(app, app.files["docs/other.md"]);
    await waitForMarkdown(app, "The linked file.");
    assert.equal(await app.execute("return document.body.innerText.includes('Error rendering file');"), false);
  });
});
