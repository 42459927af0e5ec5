// Drives WebKitGTK through WebKitWebDriver: a tree of 20,000 visible entries, the time of one
// filter keystroke and of opening a folder of 5,000 files, each until the next painted frame.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildPages, callPage, loadAverage, loadSince, median, openBrowser, openPage, runBench, serve } from "../lib/webkit.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

runBench("zunta-bench-tree-", async (work) => {
  buildPages(here, path.join(work, "dist"));
  const server = await serve(path.join(work, "dist"), {});
  const site = `http://127.0.0.1:${server.address().port}`;
  const browser = await openBrowser(work, { scriptTimeout: 300000 });
  await openPage(browser, `${site}/tree.html`, "runBench");
  const loadBefore = loadAverage();
  console.log(`median of ${RUNS} runs until the next paint (WebKitGTK MiniBrowser); the machine's load shows in the spread`);
  const timed = async (entry, args) => {
    const times = [];
    let rows = 0;
    for (let run = 0; run < RUNS; run += 1) {
      const result = await callPage(browser, entry, args);
      times.push(result.ms);
      rows = result.rows;
    }
    return { ms: median(times), fastest: Math.min(...times), rows };
  };
  for (const pattern of ["*", "*.md", "file-1*"]) {
    const { ms, fastest, rows } = await timed("runBench", [pattern]);
    console.log(`filter "${pattern}": ${ms.toFixed(1)} ms (fastest ${fastest.toFixed(1)}), ${rows} rows shown; target 50 ms ${ms <= 50 ? "met" : "MISSED"}`);
  }
  const expand = await timed("runExpand", []);
  console.log(`open a folder of 5,000 files: ${expand.ms.toFixed(1)} ms (fastest ${expand.fastest.toFixed(1)}), ${expand.rows} rows shown; target 50 ms ${expand.ms <= 50 ? "met" : "MISSED"}`);
  console.log(loadSince(loadBefore));
  await browser.close();
  server.close();
});
