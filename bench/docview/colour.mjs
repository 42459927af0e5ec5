// The code viewer's colouring of the 5 MB fixture against highlight.js alone in a worker of the
// same page, run after run in one browser session.
import { median, sleep } from "../lib/webkit.mjs";

export async function measureColouring({ webdriver, base, route, site, runs, verbose }) {
  const results = [];
  for (let run = 0; run < runs; run += 1) {
    await webdriver(base, "POST", `${route}/url`, { url: `${site}/colour.html` });
    for (let wait = 0; ; wait += 1) {
      const state = await webdriver(base, "POST", `${route}/execute/sync`, { script: "return [typeof window.runColour, window.benchError || null];", args: [] });
      if (state[0] === "function") break;
      if (state[1] || wait > 300) throw new Error(`colour.html did not load: ${state[1]}`);
      await sleep(100);
    }
    const result = await webdriver(base, "POST", `${route}/execute/async`, {
      script: "const done = arguments[arguments.length - 1]; window.runColour().then(done, (e) => done({ error: String(e) }));",
      args: [],
    });
    if (result.error) throw new Error(`colour.html: ${result.error}`);
    if (verbose) console.error(`colour run ${run + 1}: ${JSON.stringify(Object.fromEntries(Object.entries(result).map(([k, v]) => [k, typeof v === "number" ? Math.round(v) : v])))}`);
    results.push(result);
  }
  const of = (key) => median(results.map((result) => result[key]));
  return { floor: of("floor"), floorRoundTrip: of("floorRoundTrip"), first: of("first"), whole: of("whole"), longestTask: of("longestTask"), idleGap: of("idleGap"), workerLoad: of("workerLoad"), ratio: of("whole") / of("floor") };
}

export function printColouring(colouring, ms) {
  console.log("Code colouring, 5 MB TypeScript (same page, same run)");
  console.log(`  highlight.js alone in a worker  ${ms(colouring.floor)} (posted and back ${ms(colouring.floorRoundTrip)}; loading the worker ${ms(colouring.workerLoad)})`);
  console.log(`  viewer, first frame             ${ms(colouring.first)}`);
  console.log(`  viewer, coloured whole          ${ms(colouring.whole)}: ${colouring.ratio.toFixed(2)}x the floor (target 2x: ${colouring.ratio <= 2 ? "met" : "MISSED"})`);
  console.log(`  longest main-thread task        ${ms(colouring.longestTask)} (target 100 ms: ${colouring.longestTask <= 100 ? "met" : "MISSED"}; the idle page's longest gap meanwhile, the machine's own: ${ms(colouring.idleGap)})`);
}
