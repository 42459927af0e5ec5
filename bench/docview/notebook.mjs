// The 5 MB notebook: the viewer alone in the bench browser (with its floor, the final markup laid
// out alone, and JSON.parse of the text) and the real program opening it from the tree.
import path from "node:path";
import { callPage, median, openPage } from "../lib/webkit.mjs";
import { FRAME_GAP_MS, TASK_MS, withinMs } from "./limits.mjs";

export const NOTEBOOK_NAME = "notebook.ipynb";

/** One run's times rounded, then the heartbeat's gaps over 50 ms and the frame gaps over 100 ms, as "start+length". */
function describeRun({ gaps, frameGaps, ...times }) {
  const rounded = JSON.stringify(Object.fromEntries(Object.entries(times).map(([key, value]) => [key, Math.round(value)])));
  return `${rounded}; gaps over 50 ms (start+length): ${gaps || "none"}; frame gaps over 100 ms: ${frameGaps || "none"}`;
}

export async function measureNotebookViewer({ browser, site, runs, verbose }) {
  const results = [];
  for (let run = 0; run < runs; run += 1) {
    await openPage(browser, `${site}/notebook.html`, "runNotebook");
    const result = await callPage(browser, "runNotebook");
    if (verbose) console.error(`notebook viewer run ${run + 1}: ${describeRun(result)}`);
    results.push(result);
  }
  const of = (key) => median(results.map((result) => result[key]));
  return {
    parse: of("parse"),
    first: of("first"),
    view: of("view"),
    end: of("end"),
    viewFloor: of("viewFloor"),
    endFloor: of("endFloor"),
    longest: Math.max(...results.map((result) => result.longest)),
    frameGap: Math.max(...results.map((result) => result.frameGap)),
  };
}

// In the program's page: double-clicks the row, reports the first frame with a drawn cell, then
// the frame with every cell in view drawn, then jumps to the end and waits for the same there;
// a 10 ms heartbeat gives the longest task meanwhile, the frames' times the longest gap between
// two frames (until every cell in view is drawn, and until the end is).
const OPEN_AND_TIME = `
  const [file, done] = arguments;
  const row = [...document.querySelectorAll('[data-path]')].find((el) => el.dataset.path === file);
  if (!row) return done({ error: 'no tree row for ' + file });
  const scroller = () => document.querySelector('[data-notebook-scroller]');
  const settled = () => {
    const area = scroller();
    if (!area) return false;
    const { top, bottom } = area.getBoundingClientRect();
    return [...area.querySelectorAll('[data-notebook-pending], .markdown-preview[aria-busy]')].every((element) => {
      const box = element.getBoundingClientRect();
      return box.bottom <= top || box.top >= bottom;
    });
  };
  const shown = () => document.querySelector('[data-notebook-cell]:not([data-notebook-pending])') !== null;
  const atEnd = () => settled() && document.querySelector('[data-notebook-group]:last-child > [data-notebook-cell]:last-child:not([data-notebook-pending])') !== null;
  window.__bench = null;
  let longest = 0;
  const gaps = [];
  const start = performance.now();
  let beat = start;
  const heartbeat = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - beat);
    if (now - beat > 50) gaps.push(Math.round(beat - start) + '+' + Math.round(now - beat));
    beat = now;
  }, 10);
  let frameGap = 0;
  const frameGaps = [];
  let lastFrame = start;
  let framing = true;
  const onFrame = (now) => {
    frameGap = Math.max(frameGap, now - lastFrame);
    if (now - lastFrame > 100) frameGaps.push(Math.round(lastFrame - start) + '+' + Math.round(now - lastFrame));
    lastFrame = now;
    if (framing) requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => {
    document.body.getBoundingClientRect();
    resolve(performance.now());
  }));
  const until = (test) => new Promise((resolve) => {
    const check = () => (test() ? frame().then(resolve) : setTimeout(check, 20));
    check();
  });
  (async () => {
    const first = (await until(shown)) - start;
    const view = (await until(settled)) - start;
    const viewLongest = longest;
    const viewFrameGap = frameGap;
    const area = scroller();
    const jump = performance.now();
    area.scrollTop = area.scrollHeight;
    const end = (await until(atEnd)) - jump;
    clearInterval(heartbeat);
    framing = false;
    window.__bench = { first, view, end, viewLongest, longest, viewFrameGap, frameGap, gaps: gaps.join(' '), frameGaps: frameGaps.join(' ') };
  })().catch((error) => { window.__bench = { error: String(error) }; });
  row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
  done(true);
`;

export async function measureNotebookApp({ binary, text, runs, verbose }) {
  process.env.ZUNTA_BINARY = binary;
  const { startApp, waitUntil } = await import("../../e2e/lib/index.mjs");
  const { openStoredFolder } = await import("../../e2e/lib/workspace.mjs");
  const app = await startApp({ analytics: false, files: { [`notebooks/${NOTEBOOK_NAME}`]: text } });
  const timed = [];
  try {
    app.driver.timeoutMs = 900000;
    await app.driver.setTimeouts({ script: 900000 });
    await app.driver.command("POST", app.driver.session("/window/rect"), { width: 1200, height: 900 }).catch(() => {});
    await openStoredFolder(app, path.join(app.dirs.files, "notebooks"));
    const file = app.files[`notebooks/${NOTEBOOK_NAME}`];
    await waitUntil(() => app.execute("return [...document.querySelectorAll('[data-path]')].some((el) => el.dataset.path === arguments[0]);", file), {
      timeout: 30000,
      message: "the notebook's tree row",
    });
    for (let run = 0; run < runs; run += 1) {
      await app.executeAsync(OPEN_AND_TIME, file);
      // Polled from outside: the page may stay busy longer than one command should wait.
      const result = await waitUntil(() => app.execute("return window.__bench;"), { timeout: 900000, interval: 200, message: "the notebook drawn" });
      if (result.error) throw new Error(result.error);
      if (verbose) console.error(`app notebook run ${run + 1}: ${describeRun(result)}`);
      timed.push(result);
      await app.execute("document.querySelector('[role=tab].active .tab-close').click();");
      await waitUntil(() => app.execute("return document.querySelector('[role=tab]') === null;"), { timeout: 60000, message: "the tab to close" });
    }
  } finally {
    await app.stop();
  }
  const of = (key) => median(timed.map((result) => result[key]));
  const most = (key) => Math.max(...timed.map((result) => result[key]));
  return { first: of("first"), view: of("view"), end: of("end"), viewLongest: most("viewLongest"), longest: most("longest"), viewFrameGap: most("viewFrameGap"), frameGap: most("frameGap") };
}

export function printNotebook({ viewer, app, text, ms }) {
  console.log(`Notebook, ${(text.length / 1048576).toFixed(2)} MiB, ${JSON.parse(text).cells.length} cells`);

  if (viewer) {
    console.log(`  JSON.parse of the text alone            ${ms(viewer.parse)}`);
    console.log(`  viewer alone, first cell                ${ms(viewer.first)}`);
    console.log(`  viewer alone, every cell in view drawn  ${ms(viewer.view)}; floor (that markup laid out alone) ${ms(viewer.viewFloor)}: ${(viewer.view / viewer.viewFloor).toFixed(2)}x`);
    console.log(`  viewer alone, jump to the end drawn     ${ms(viewer.end)}; floor (the markup by then laid out alone) ${ms(viewer.endFloor)}: ${(viewer.end / viewer.endFloor).toFixed(2)}x`);
    console.log(`  viewer alone, longest main-thread task  ${withinMs(viewer.longest, TASK_MS)}`);
    console.log(`  viewer alone, longest gap between frames ${withinMs(viewer.frameGap, FRAME_GAP_MS)}`);
  }
  if (app) {
    const ratio = (value, floor) => (viewer ? ` (${(value / floor).toFixed(2)}x the viewer's floor)` : "");
    console.log(`  program, opened in tree, first cell     ${ms(app.first)} (target 1500 ms: ${app.first <= 1500 ? "met" : "MISSED"})`);
    console.log(`  program, every cell in view drawn       ${ms(app.view)}${ratio(app.view, viewer?.viewFloor)}`);
    console.log(`  program, jump to the end drawn          ${ms(app.end)}${ratio(app.end, viewer?.endFloor)}`);
    // From the double click until every cell in view is drawn (the notebook's whole first screen),
    // and on through the jump to the end until it is drawn there.
    console.log(`  program, longest main-thread task       ${withinMs(app.viewLongest, TASK_MS)} until every cell in view drawn; ${withinMs(app.longest, TASK_MS)} until the end drawn`);
    console.log(`  program, longest gap between frames     ${withinMs(app.viewFrameGap, FRAME_GAP_MS)} until every cell in view drawn; ${withinMs(app.frameGap, FRAME_GAP_MS)} until the end drawn`);
  }
}
