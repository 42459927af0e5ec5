// The code viewer's colouring of the 5 MB fixture against highlight.js alone in a worker of the
// same page, run after run in one browser session.
import { callPage, median, openPage } from "../lib/webkit.mjs";

export async function measureColouring({ browser, site, runs, verbose }) {
  const results = [];
  for (let run = 0; run < runs; run += 1) {
    await openPage(browser, `${site}/colour.html`, "runColour");
    const result = await callPage(browser, "runColour");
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
