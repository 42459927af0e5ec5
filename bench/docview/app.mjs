// Opens the fixtures in the real program as a user does (a stored folder, a double click on the
// file's row in the tree) and times the content panel until the document is on screen.
import fs from "node:fs";
import path from "node:path";
import { markdownFixture } from "./fixtures.mjs";
import { describeMap, followMemory, memoryMap, residentMiB, webProcessOf } from "./memory.mjs";

// Opened and closed before the 1 MB Markdown document, to tell what the viewer's first use costs
// (its code loaded and compiled, the worker's, KaTeX's fonts) from what the document leaves. Long
// enough to go through the worker, with math, code and tables.
const WARM_NAME = "warm.md";
const WARM = process.env.BENCH_WARM !== "0";
// After the document closed at once, it is opened again and read end to end before closing.
const READ = process.env.BENCH_READ !== "0";

// In the page: double-clicks the row, reports the first frame laid out with the viewer's text in
// it, and keeps watching until a frame is laid out with the whole document rendered.
const OPEN_AND_TIME = `
  const [file, kind, sections, done] = arguments;
  const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === file);
  if (!row) return done({ error: 'no tree row for ' + file });
  const shown = () => document.querySelector(kind === 'markdown' ? '.markdown-preview h1' : '.code-viewer-text code');
  // A long Markdown document makes its slices' nodes only near the view: it is whole once every
  // slice is on the page, as a box or made, which is when the viewer no longer marks itself busy.
  const whole = () => kind === 'markdown'
    ? document.querySelector('.markdown-preview .md-slice') !== null && document.querySelector('.markdown-preview[aria-busy]') === null
    : document.querySelector('.code-viewer-text code.hljs') !== null;
  window.__benchWhole = null;
  // A heartbeat: the longest gap between its beats is the longest task the page ran meanwhile.
  // The gaps over 50 ms are kept as "start+length" in ms from the double click, to find the tasks.
  window.__benchLongest = 0;
  window.__benchGaps = [];
  const start = performance.now();
  let beat = start;
  const heartbeat = setInterval(() => {
    const now = performance.now();
    window.__benchLongest = Math.max(window.__benchLongest, now - beat);
    if (now - beat > 50) window.__benchGaps.push(Math.round(beat - start) + '+' + Math.round(now - beat));
    beat = now;
  }, 10);
  // And the longest time between two frames the engine rendered, from the double click on; the
  // gaps over 100 ms kept as the heartbeat's are.
  window.__benchFrameGap = 0;
  window.__benchFrameGaps = [];
  let lastFrame = start;
  let framing = true;
  const onFrame = (now) => {
    window.__benchFrameGap = Math.max(window.__benchFrameGap, now - lastFrame);
    if (now - lastFrame > 100) window.__benchFrameGaps.push(Math.round(lastFrame - start) + '+' + Math.round(now - lastFrame));
    lastFrame = now;
    if (framing) requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => {
    document.body.getBoundingClientRect();
    resolve(performance.now() - start);
  }));
  // Looked at in every frame: the first one laid out whole is timed, to the frame.
  const watchWhole = () => requestAnimationFrame(() => {
    if (!whole()) return watchWhole();
    document.body.getBoundingClientRect();
    clearInterval(heartbeat);
    framing = false;
    window.__benchWhole = performance.now() - start;
  });
  let seen = false;
  const observer = new MutationObserver(() => {
    if (seen || !shown()) return;
    seen = true;
    observer.disconnect();
    frame().then((ms) => { done({ ms }); watchWhole(); });
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
`;

// In the page, once the document is whole: everything selected and copied as Ctrl+A and Ctrl+C do,
// timed in the copy's own task; the length of the text it put on the clipboard.
const COPY_WHOLE = `
  const done = arguments[arguments.length - 1];
  const content = document.querySelector(arguments[0]);
  getSelection().selectAllChildren(content);
  // Before the view's handler (the window's capturing listener) and after it (its bubbling one):
  // the view's part of the time, the rest is the engine's (the clipboard written).
  let length = 0;
  let markup = 0;
  let handled = 0;
  let before = 0;
  const first = () => { before = performance.now(); };
  const after = (event) => {
    handled = performance.now() - before;
    length = event.clipboardData.getData("text/plain").length;
    markup = event.clipboardData.getData("text/html").length;
  };
  window.addEventListener("copy", first, true);
  window.addEventListener("copy", after);
  const started = performance.now();
  document.execCommand("copy");
  const ms = performance.now() - started;
  window.removeEventListener("copy", first, true);
  window.removeEventListener("copy", after);
  getSelection().removeAllRanges();
  done({ ms, handled, length, markup });
`;

// In the page, once the document is whole: the last entry of the table of contents clicked, timed
// until its heading is drawn in the view and stays in place (ten frames), with the longest task.
const JUMP_TO_LAST = `
  const done = arguments[arguments.length - 1];
  const nav = document.querySelector('.toc-nav');
  if (!nav) return done({ error: 'no table of contents' });
  nav.scrollTop = nav.scrollHeight;
  const column = document.querySelector('.themed-content');
  const pick = () => {
    const entries = [...document.querySelectorAll('.toc-entry')];
    const last = entries[entries.length - 1];
    if (!last || nav.scrollTop + nav.clientHeight < nav.scrollHeight - 2) return requestAnimationFrame(pick);
    const text = last.getAttribute('title');
    let longest = 0;
    const start = performance.now();
    let beat = start;
    const heartbeat = setInterval(() => { const now = performance.now(); longest = Math.max(longest, now - beat); beat = now; }, 10);
    last.click();
    let landed = NaN, steady = 0, previous = NaN;
    const look = () => {
      const headings = [...document.querySelectorAll('.markdown-preview h1, .markdown-preview h2, .markdown-preview h3, .markdown-preview h4, .markdown-preview h5, .markdown-preview h6')];
      const heading = headings.reverse().find((h) => h.textContent.trim() === text);
      const top = heading ? heading.getBoundingClientRect().top - column.getBoundingClientRect().top : NaN;
      if (top >= -2 && top < column.clientHeight && top === previous) steady += 1;
      else { steady = 0; landed = performance.now() - start; }
      previous = top;
      if (steady >= 10 || performance.now() - start > 30000) {
        clearInterval(heartbeat);
        done({ ms: steady >= 10 ? landed : NaN, longest });
      } else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };
  pick();
`;

// In the page: the document read end to end, a page down every 50 ms from the top.
const READ_THROUGH = `
  const done = arguments[arguments.length - 1];
  const column = document.querySelector('.themed-content');
  column.scrollTop = 0;
  let steps = 0;
  const step = () => {
    column.scrollTop += column.clientHeight * 0.9;
    steps += 1;
    if (column.scrollTop + column.clientHeight >= column.scrollHeight - 2 || steps > 20000) done({ steps, height: column.scrollHeight });
    else setTimeout(step, 50);
  };
  step();
`;

// In the page, once the document is whole: its scroller moved 300 px a frame for 60 frames from
// the top; the times between the frames, as a reader scrolling fast through it sees them.
const SCROLL_FRAMES = `
  const [selector, done] = arguments;
  const scroller = document.querySelector(selector);
  scroller.scrollTop = 0;
  const frames = [];
  let last = 0;
  const tick = (now) => {
    if (last) frames.push(now - last);
    last = now;
    if (frames.length >= 60) return done({ frames, top: scroller.scrollTop });
    scroller.scrollTop += 300;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
`;

// The documents the program opens, by row: the fixture's name, the viewer it opens in, and whether
// it is opened again after its memory figures to be scrolled, jumped in and read end to end (the
// real long document is not, to keep the run short: its lines are the times, the tasks and frames).
const DOCUMENTS = [
  { kind: "markdown", name: "doc.md", view: "markdown", reread: true },
  { kind: "guide", name: "guide.md", view: "markdown", reread: false },
  { kind: "code", name: "big.ts", view: "code", reread: true },
];

export async function measureApp({ binary, fixtures, kinds, runs, verbose }) {
  process.env.ZUNTA_BINARY = binary;
  const { startApp, waitUntil, sleep } = await import("../../e2e/lib/index.mjs");
  const { openStoredFolder } = await import("../../e2e/lib/workspace.mjs");
  const files = { ...fixtures, [WARM_NAME]: markdownFixture(32 * 1024) };
  // JSC_logGC=1 and the like reach the web process (its collections go to the program's log).
  const engine = Object.fromEntries(Object.entries(process.env).filter(([name]) => name.startsWith("JSC_")));
  const app = await startApp({ analytics: false, env: engine, files: Object.fromEntries(Object.entries(files).map(([name, text]) => [`docs/${name}`, text])) });
  const results = {};
  try {
    // A whole render of the largest document may keep the page busy for a long time.
    app.driver.timeoutMs = 900000;
    await app.driver.setTimeouts({ script: 900000 });
    await app.driver.command("POST", app.driver.session("/window/rect"), { width: 1200, height: 900 }).catch(() => {});
    await openStoredFolder(app, path.join(app.dirs.files, "docs"));
    let warmed = !WARM;
    for (const { kind, name, view, reread } of DOCUMENTS.filter((document) => kinds.includes(document.kind) && fixtures[document.name] !== undefined)) {
      const file = app.files[`docs/${name}`];
      const sections = (fixtures[name].match(/^## /gm) ?? []).length;
      await waitUntil(() => app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", file), {
        timeout: 30000,
        message: `the tree row of ${name}`,
      });
      const firsts = [];
      const completes = [];
      const longest = [];
      const memory = [];
      const scrolls = [];
      const frameGaps = [];
      const copies = [];
      const launcher = Number(fs.readFileSync(app.env.ZUNTA_E2E_STATUS + ".pid", "utf8"));
      const web = webProcessOf(launcher);
      const closeTab = async () => {
        await app.execute("document.querySelector('[role=tab].active .tab-close').click();");
        await waitUntil(() => app.execute("return document.querySelector('[role=tab]') === null;"), { timeout: 60000, message: "the tab to close" });
      };
      // Apart from the memory figures: scrolled, the engine keeps more of the document for a while.
      const scrollThrough = async (run) => {
        const scrolled = await app.executeAsync(SCROLL_FRAMES, view === "markdown" ? ".themed-content" : ".code-viewer");
        if (scrolled.top < 300 * 50) throw new Error(`${name} scrolled to ${scrolled.top} px only`);
        scrolls.push(scrolled.frames);
        if (verbose) console.error(`app ${kind} run ${run + 1}: scrolled 300 px a frame, frames ${scrolled.frames.map((ms) => ms.toFixed(0)).join(" ")} ms`);
      };
      // Double-clicks the row and waits, polled from outside (the page may stay busy longer than one
      // command should wait), until the document is whole: its first frame and whole times.
      const openWhole = async (target, count, message, timeout = 900000) => {
        const first = await app.executeAsync(OPEN_AND_TIME, target, view, count);
        if (first.error) throw new Error(first.error);
        const complete = await waitUntil(() => app.execute("return window.__benchWhole;"), { timeout, interval: 200, message });
        return { first: first.ms, complete };
      };
      let cold = Number.NaN;
      let warm = Number.NaN;
      // Before the first Markdown document only: the window has shown text once, as a user's has.
      if (view === "markdown" && !warmed && web) {
        warmed = true;
        cold = residentMiB(web);
        if (verbose) console.error(`app markdown: before anything opened ${describeMap(memoryMap(web))}`);
        const warmFile = app.files[`docs/${WARM_NAME}`];
        await openWhole(warmFile, (files[WARM_NAME].match(/^## /gm) ?? []).length, `${WARM_NAME} rendered whole`, 300000);
        await closeTab();
        ({ least: warm } = await followMemory(web, 15, sleep));
        if (verbose) console.error(`app markdown: after a 32 KB document opened and closed ${warm.toFixed(0)} MiB; ${describeMap(memoryMap(web))}`);
      }
      for (let run = 0; run < runs; run += 1) {
        const before = run === 0 && !Number.isNaN(cold) ? cold : web ? residentMiB(web) : Number.NaN;
        const { first, complete } = await openWhole(file, sections, `${name} rendered whole`);
        if (verbose) console.error(`app ${kind} run ${run + 1}: first frame ${first.toFixed(0)} ms, whole ${complete.toFixed(0)} ms`);
        firsts.push(first);
        completes.push(complete);
        longest.push(await app.execute("return window.__benchLongest;"));
        frameGaps.push(await app.execute("return window.__benchFrameGap;"));
        const copy = await app.executeAsync(COPY_WHOLE, view === "markdown" ? ".markdown-preview .md-document" : ".code-viewer-text");
        copies.push(copy);
        if (verbose) console.error(`app ${kind} run ${run + 1}: longest frame gap ${frameGaps.at(-1).toFixed(0)} ms; copied whole in ${copy.ms.toFixed(0)} ms (the view's part ${copy.handled.toFixed(0)} ms), ${copy.length} characters of text, ${copy.markup} of markup`);
        const gaps = (await app.execute("return window.__benchGaps.join(' ');")) || "none";
        const frameGapList = (await app.execute("return window.__benchFrameGaps.join(' ');")) || "none";
        const whole = web ? residentMiB(web) : Number.NaN;
        if (verbose && web) console.error(`app ${kind} run ${run + 1}: whole ${describeMap(memoryMap(web))}`);
        // Closed at once after the document is whole, with the heartbeat going again meanwhile.
        await app.execute(`
          window.__benchAfterClose = 0;
          let beat = performance.now();
          const heartbeat = setInterval(() => {
            const now = performance.now();
            window.__benchAfterClose = Math.max(window.__benchAfterClose, now - beat);
            beat = now;
          }, 10);
          setTimeout(() => clearInterval(heartbeat), 5000);`);
        await closeTab();
        // The engine gives memory back when its collector runs: the least seen within 20 s. A web
        // process that ends meanwhile (a crash, the system's out-of-memory killer) is reported as
        // such instead of poisoning the reading.
        const { least: after, samples, ended } = await followMemory(web, 20, sleep);
        // Then as a reader: opened again, its last heading jumped to from the table of contents,
        // read end to end from the top, and closed.
        let read = null;
        if (view === "markdown" && reread && READ) {
          const readBefore = residentMiB(web);
          await openWhole(file, sections, `${name} rendered whole again`);
          await scrollThrough(run);
          const jump = await app.executeAsync(JUMP_TO_LAST);
          if (jump.error) throw new Error(jump.error);
          const through = await app.executeAsync(READ_THROUGH);
          const readWhole = residentMiB(web);
          const made = await app.execute("const slices = [...document.querySelectorAll('.markdown-preview .md-slice')]; return slices.filter((slice) => slice.childNodes.length > 0).length + ' of ' + slices.length;");
          await closeTab();
          const { least: readAfter } = await followMemory(web, 20, sleep);
          read = { before: readBefore, whole: readWhole, after: readAfter, jump };
          if (verbose) console.error(`app ${kind} run ${run + 1}: jump to the last heading drawn after ${jump.ms.toFixed(0)} ms (longest task ${jump.longest.toFixed(0)} ms); read through in ${through.steps} page-downs (${through.height} px), slices made at the end ${made}; memory ${readBefore.toFixed(0)} / ${readWhole.toFixed(0)} / ${readAfter.toFixed(0)} MiB`);
        }
        if (view === "code" && reread) {
          await openWhole(file, sections, `${name} coloured again`);
          await scrollThrough(run);
          await closeTab();
        }
        memory.push({ before, warm: run === 0 ? warm : Number.NaN, whole, after, ended, read });
        if (verbose && web) console.error(`app ${kind} run ${run + 1}: 20 s after closing ${describeMap(memoryMap(web))}`);
        if (verbose) console.error(`app ${kind} run ${run + 1}: gaps over 50 ms (start+length): ${gaps}; frame gaps over 100 ms: ${frameGapList}`);
        if (verbose) console.error(`app ${kind} run ${run + 1}: longest task ${longest.at(-1).toFixed(0)} ms (${(await app.execute("return window.__benchAfterClose;")).toFixed(0)} ms in the 5 s after closing), memory ${before.toFixed(0)} / ${whole.toFixed(0)} / ${after.toFixed(0)} MiB; after closing, per second: ${samples.map((value) => value.toFixed(0)).join(" ")}`);
        if (ended) console.error(`app ${kind} run ${run + 1}: the web process ended ${ended} s after the tab was closed\n${app.programLog().split("\n").slice(-20).join("\n")}`);
      }
      results[kind] = { firsts, completes, longest, frameGaps, copies, memory, scrolls };
    }
  } finally {
    await app.stop();
  }
  return results;
}
