// Drives WebKitGTK (the engine the program embeds) through WebKitWebDriver: each fixture is
// rendered by a bare marked page, by our viewers alone, and by the real program opening the file;
// prints the times and the ratios to the bare page.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { measureApp } from "./app.mjs";
import { measureColouring, printColouring } from "./colour.mjs";
import { measureCompare, printCompare } from "./compare.mjs";
import { codeFixture, guideFixture, hostileFixtures, markdownFixture, notebookFixture } from "./fixtures.mjs";
import { FIRST_SCREEN_MS, FRAME_GAP_MS, TASK_MS, toFloor, withinMs } from "./limits.mjs";
import { NOTEBOOK_NAME, measureNotebookApp, measureNotebookViewer, printNotebook } from "./notebook.mjs";
import { buildPages, callPage, loadAverage, loadSince, median, openBrowser, openPage, runBench, serve } from "../lib/webkit.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
// The bare pages are the reference; in this engine marked alone may take minutes on the document.
const BASELINE_RUNS = Number(process.env.BENCH_BASELINE_RUNS ?? RUNS);
const VERBOSE = Boolean(process.env.BENCH_VERBOSE);
// Each viewer-alone run in a browser of its own: in one browser, the pages before left their
// garbage (the whole document's nodes and the floor's, twice 364,000 elements) in the engine's
// one heap, and its collection fell in the next run's timings (gaps of 130 to 520 ms).
const FRESH = process.env.BENCH_FRESH !== "0";
// As in the program's lines: a short document first, so a fresh engine's first use of each font
// and kind of element is not in every run's figures. BENCH_WARM=0 times the cold engine.
const WARM = process.env.BENCH_WARM !== "0";
const WARM_NAME = "warm.md";
const BINARY = process.env.BENCH_BINARY ?? path.resolve(here, "../..", process.argv[2] ?? "build/test", "zunta");

runBench("zunta-bench-docview-", async (work) => {
  const kinds = (process.env.BENCH_KINDS ?? "markdown,guide,code,notebook,compare").split(",");
  // The real long document is read from beside the repository; without it, its lines are skipped.
  const guide = kinds.includes("guide") ? guideFixture() : null;
  if (kinds.includes("guide") && !guide) console.log("Real long document (shared/data/long-guide.md beside the repository) not found: its lines are skipped");
  const fixtures = { "doc.md": markdownFixture(), "big.ts": codeFixture(), ...hostileFixtures(), ...(guide ? { "guide.md": guide.text } : {}) };
  const notebook = notebookFixture();
  buildPages(here, path.join(work, "dist"));
  const server = await serve(path.join(work, "dist"), { ...fixtures, [NOTEBOOK_NAME]: notebook, [WARM_NAME]: markdownFixture(32 * 1024) });
  const site = `http://127.0.0.1:${server.address().port}`;
  const browser = await openBrowser(work, { scriptTimeout: 3600000 });
  await browser.command("POST", "/window/rect", { width: 1200, height: 900 }).catch(() => {});

  // `warm` (the viewer alone only): a short Markdown document rendered whole first, untimed.
  const measure = async (page, kind, { query = "", runs = RUNS, name = undefined, warm = false } = {}) => {
    const times = [];
    const completes = [];
    const floors = [];
    const longest = [];
    const frameGaps = [];
    const workers = [];
    const jumps = [];
    let nodes = 0;
    for (let run = 0; run < runs; run += 1) {
      if (FRESH && page === "ours") {
        await browser.renew();
        await browser.command("POST", "/window/rect", { width: 1200, height: 900 }).catch(() => {});
      }
      await openPage(browser, `${site}/${page}.html${query}`, "runBench");
      const result = await callPage(browser, "runBench", [kind, name, WARM && warm ? WARM_NAME : undefined]);
      if (VERBOSE) console.error(`${page}${query} ${name ?? kind} run ${run + 1}: ${result.ms.toFixed(0)} ms (elements built after ${result.built.toFixed(0)} ms, whole ${(result.complete ?? result.ms).toFixed(0)} ms)${result.gaps ? `; gaps over 50 ms (start+length): ${result.gaps}` : ""}`);
      times.push(result.ms);
      completes.push(result.complete ?? result.ms);
      if (result.floor !== undefined) floors.push(result.floor);
      if (result.longest !== undefined) longest.push(result.longest);
      if (result.frameGap !== undefined) frameGaps.push(result.frameGap);
      if (result.worker?.lastPart !== undefined) workers.push(result.worker);
      if (result.jump) jumps.push(result.jump);
      if (VERBOSE && result.jump) console.error(`${page}${query} ${name ?? kind} run ${run + 1}: jump to the last heading drawn after ${result.jump.ms.toFixed(0)} ms, longest task ${result.jump.longest.toFixed(0)} ms; gaps over 50 ms: ${result.jump.gaps || "none"}`);
      nodes = result.nodes;
    }
    const worker = workers.length
      ? { firstPart: median(workers.map((w) => w.firstPart)), lastPart: median(workers.map((w) => w.lastPart)), parts: median(workers.map((w) => w.parts)) }
      : null;
    const jump = jumps.length ? { ms: median(jumps.map((j) => j.ms)), longest: Math.max(...jumps.map((j) => j.longest)) } : null;
    const most = (values) => (values.length ? Math.max(...values) : null);
    return { ms: median(times), complete: median(completes), nodes, floor: floors.length ? median(floors) : null, longest: most(longest), frameGap: most(frameGaps), worker, jump };
  };

  const parts = (process.env.BENCH_PARTS ?? "bare,viewer,hostile,colour,program").split(",");
  // Per row: its kind, the fixture, the viewer it opens in, the first frame's target in the program,
  // and whether the bare pages render it too (the real long document has the floor only).
  const rows = [
    { label: "Markdown 1 MB (headings, tables, code, math)", kind: "markdown", name: "doc.md", view: "markdown", target: FIRST_SCREEN_MS, bare: true },
    { label: "Real long document: a style guide in one Markdown file (many code blocks and tables)", kind: "guide", name: "guide.md", view: "markdown", target: FIRST_SCREEN_MS, bare: false },
    { label: "Code viewer 5 MB TypeScript", kind: "code", name: "big.ts", view: "code", target: 2000, bare: true },
  ].filter((row) => kinds.includes(row.kind) && fixtures[row.name] !== undefined);
  const loadBefore = loadAverage();
  const page = {};
  for (const { kind, name, view, bare: hasBare } of rows) {
    const bare = hasBare && parts.includes("bare");
    page[kind] = {
      marked: bare ? await measure("bare", view, { runs: BASELINE_RUNS }) : null,
      markdownIt: bare ? await measure("bare", view, { query: "?engine=markdown-it", runs: BASELINE_RUNS }) : null,
      ours: parts.includes("viewer") ? await measure("ours", view, { name, warm: view === "markdown" }) : null,
    };
  }
  const hostile = {};
  if (parts.includes("hostile") && kinds.includes("markdown")) {
    for (const name of Object.keys(hostileFixtures())) hostile[name] = await measure("ours", "markdown", { runs: 1, name });
  }
  const colouring =
    kinds.includes("code") && parts.includes("colour") ? await measureColouring({ browser, site, runs: RUNS, verbose: VERBOSE }) : null;
  const notebookViewer = kinds.includes("notebook") && parts.includes("viewer") ? await measureNotebookViewer({ browser, site, runs: RUNS, verbose: VERBOSE }) : null;
  let stages = null;
  if (process.env.BENCH_STAGES && kinds.includes("markdown")) {
    await openPage(browser, `${site}/stages.html`, "runStages");
    stages = await callPage(browser, "runStages");
  }
  await browser.close();
  server.close();
  const program = parts.includes("program") && fs.existsSync(BINARY);
  const app = program && rows.length > 0 ? await measureApp({ binary: BINARY, fixtures, kinds, runs: RUNS, verbose: VERBOSE }) : null;
  const notebookApp = program && kinds.includes("notebook") ? await measureNotebookApp({ binary: BINARY, text: notebook, runs: RUNS, verbose: VERBOSE }) : null;
  const compare = program && kinds.includes("compare") ? await measureCompare({ binary: BINARY, runs: RUNS, verbose: VERBOSE }) : null;

  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`WebKitGTK, median of ${RUNS} runs (bare pages ${BASELINE_RUNS}); ${loadSince(loadBefore)}`);
  if (!program && parts.includes("program")) console.log(`(no program at ${BINARY}: build it to time the real content panel)`);
  for (const { label, kind, name, view, target } of rows) {
    const { marked, markdownIt, ours } = page[kind];
    const ratio = (value) =>
      marked ? `${ms(value)} (${(value / marked.ms).toFixed(2)}x marked, ${(value / markdownIt.ms).toFixed(2)}x markdown-it)` : ms(value);
    console.log(`${label}, ${(fixtures[name].length / 1048576).toFixed(2)} MiB`);
    if (marked) {
      console.log(`  bare marked page         first frame ${ms(marked.ms)} (${marked.nodes} elements)`);
      console.log(`  bare markdown-it page    first frame ${ms(markdownIt.ms)} (${markdownIt.nodes} elements)`);
    }
    if (ours) console.log(`  viewer alone             first frame ${ratio(ours.ms)}, whole ${ratio(ours.complete)} (${ours.nodes} elements on the page then)`);
    if (ours?.floor) {
      console.log(`  floor: final markup laid out alone ${ms(ours.floor)}; viewer whole ${toFloor(ours.complete, ours.floor)}`);
    }
    if (ours?.worker) {
      const { firstPart, lastPart, parts } = ours.worker;
      console.log(`  viewer alone, worker's parts received at ${ms(firstPart)} (first) to ${ms(lastPart)} (last of ${parts}); whole ${ms(ours.complete)}, ${ms(ours.complete - lastPart)} after the last part`);
    }
    if (ours?.longest) console.log(`  viewer alone, longest main-thread task ${withinMs(ours.longest, TASK_MS)}`);
    if (ours?.frameGap) console.log(`  viewer alone, longest gap between frames ${withinMs(ours.frameGap, FRAME_GAP_MS)}`);
    if (ours?.jump) console.log(`  viewer alone, once whole: jump to the last heading (as the table of contents does) drawn in place after ${ms(ours.jump.ms)}, longest task meanwhile ${ms(ours.jump.longest)}`);
    if (app?.[kind]) {
      const first = median(app[kind].firsts);
      const complete = median(app[kind].completes);
      console.log(`  program, opened in tree  first frame ${ratio(first)}, whole ${ratio(complete)}`);
      console.log(`  target ${ms(target)} to the first frame in the program: ${first <= target ? "met" : "MISSED"}`);
      if (view === "markdown" && ours?.floor) console.log(`  program whole ${toFloor(complete, ours.floor)}`);
      const until = view === "markdown" ? "whole" : "coloured";
      if (app[kind].longest.length) console.log(`  program, longest main-thread task from the double click until ${until} ${withinMs(Math.max(...app[kind].longest), TASK_MS)}`);
      if (app[kind].frameGaps.length) console.log(`  program, longest gap between frames from the double click until ${until} ${withinMs(Math.max(...app[kind].frameGaps), FRAME_GAP_MS)}`);
      if (app[kind].copies?.length) {
        const copy = median(app[kind].copies.map((c) => c.ms));
        const handled = median(app[kind].copies.map((c) => c.handled));
        const { length, markup } = app[kind].copies[0];
        const share = ((100 * length) / fixtures[name].length).toFixed(0);
        console.log(`  program, select-all and copy once whole: ${ms(copy)} (median; the view's part ${ms(handled)}), ${length} characters of text (${share} % of the file's), ${markup} of markup`);
      }
      if (app[kind].scrolls?.length) {
        const frames = app[kind].scrolls.flat();
        console.log(`  program, scrolled 300 px a frame once whole: frames ${ms(median(frames))} (median), longest ${ms(Math.max(...frames))}`);
      }
      for (const [run, { before, warm, whole, after, ended, read }] of (app[kind].memory ?? []).entries()) {
        const label = `  program, web process resident memory run ${run + 1}:`;
        const gone = ended ? `; the web process ENDED ${ended} s after closing` : "";
        if (Number.isNaN(before)) console.log(`${label} no web process found under the program`);
        else if (Number.isNaN(after)) console.log(`${label} ${before.toFixed(0)} MiB before, ${whole.toFixed(0)} MiB whole${gone}`);
        else {
          const held = after - before;
          console.log(`${label} ${before.toFixed(0)} MiB before, ${whole.toFixed(0)} MiB whole, least ${after.toFixed(0)} MiB within 20 s after closing (${held.toFixed(0)} MiB held; limit 150: ${held <= 150 ? "met" : "MISSED"})${gone}`);
          if (!Number.isNaN(warm)) console.log(`   after a 32 KB document was opened and closed first ${warm.toFixed(0)} MiB: ${(warm - before).toFixed(0)} MiB the viewer's first use, ${(after - warm).toFixed(0)} MiB this document's`);
          if (read) {
            console.log(`   opened again: jump to the last heading from the table of contents drawn in place after ${ms(read.jump.ms)} (longest task ${ms(read.jump.longest)})`);
            console.log(`   read end to end, then closed: ${read.before.toFixed(0)} MiB before, ${read.whole.toFixed(0)} MiB at the end, least ${read.after.toFixed(0)} MiB within 20 s after closing (${(read.after - before).toFixed(0)} MiB held since the first before)`);
          }
        }
      }
    }
  }
  for (const [name, result] of Object.entries(hostile)) {
    console.log(`Hostile ${name}: viewer alone whole ${ms(result.complete)}, longest main-thread task ${ms(result.longest)} (${(result.longest / 250).toFixed(2)}x the 250 ms limit)`);
  }
  if (colouring) printColouring(colouring, ms);
  if (notebookViewer || notebookApp) printNotebook({ viewer: notebookViewer, app: notebookApp, text: notebook, ms });
  if (compare) printCompare(compare);
  if (stages) {
    console.log("Markdown 1 MB step by step (one run, leading blocks in a fresh page, then the whole):");
    for (const [name, time] of stages) console.log(`  ${name.padEnd(46)} ${ms(time)}`);
  }
});
