// Two drafts of about 1 MB compared in the real program, from the tree's menu as a user does:
// the time from "Compare with" until the differences are marked and the view no longer says it
// is comparing, with the longest main-thread task and the longest gap between frames meanwhile.
import { draftFixtures } from "./fixtures.mjs";
import { median } from "../lib/webkit.mjs";

// In the page: watches from now until the differences are marked and the status has gone, and
// leaves what it saw in window.__benchCompare.
const WATCH = `
  window.__benchCompare = null;
  const done = (result) => { window.__benchCompare = result; };
  const start = performance.now();
  let beat = start, longest = 0, lastFrame = start, frameGap = 0, said = false;
  const heartbeat = setInterval(() => { const now = performance.now(); longest = Math.max(longest, now - beat); beat = now; }, 10);
  const onFrame = (now) => {
    frameGap = Math.max(frameGap, now - lastFrame);
    lastFrame = now;
    said ||= document.querySelector('[data-diff-comparing]') !== null;
    const marked = document.querySelectorAll('.monaco-diff-editor .line-insert, .monaco-diff-editor .char-insert').length > 0;
    if (marked && !document.querySelector('[data-diff-comparing]')) {
      clearInterval(heartbeat);
      done({ ms: performance.now() - start, longest, frameGap, said });
    } else if (performance.now() - start > 600000) done({ error: 'no differences after 10 minutes' });
    else requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
`;

export async function measureCompare({ binary, runs, verbose }) {
  process.env.ZUNTA_BINARY = binary;
  const { startApp, waitUntil } = await import("../../e2e/lib/index.mjs");
  const { activeTab, openStoredFolder, treeMenu } = await import("../../e2e/lib/workspace.mjs");
  const drafts = draftFixtures();
  const app = await startApp({ analytics: false, files: Object.fromEntries(Object.entries(drafts).map(([name, text]) => [`cmp/${name}`, text])) });
  const results = [];
  try {
    app.driver.timeoutMs = 900000;
    await app.driver.setTimeouts({ script: 900000 });
    await app.driver.command("POST", app.driver.session("/window/rect"), { width: 1200, height: 900 }).catch(() => {});
    const folder = `${app.dirs.files}/cmp`;
    const [a, b] = Object.keys(drafts).map((name) => `${folder}/${name}`);
    await openStoredFolder(app, folder);
    for (let run = 0; run < runs; run += 1) {
      await treeMenu(app, a, "Select for compare");
      await waitUntil(async () => (await activeTab(app)) === `diff-pending:${a}`, { message: "the pending compare tab" });
      // The watch starts as the menu opens: the time includes the click on its entry.
      await app.execute(WATCH);
      await treeMenu(app, b, `Compare with "${Object.keys(drafts)[0]}"`);
      const result = await waitUntil(() => app.execute("return window.__benchCompare;"), { timeout: 900000, interval: 100, message: "the differences marked" });
      if (result.error) throw new Error(result.error);
      results.push(result);
      if (verbose) console.error(`compare run ${run + 1}: marked after ${result.ms.toFixed(0)} ms, longest task ${result.longest.toFixed(0)} ms, longest frame gap ${result.frameGap.toFixed(0)} ms, said it was comparing: ${result.said}`);
      await app.execute("document.querySelector('[role=tab].active .tab-close').click();");
      await waitUntil(() => app.execute("return document.querySelector('[role=tab]') === null;"), { timeout: 60000, message: "the compare tab to close" });
    }
  } finally {
    await app.stop();
  }
  return { size: drafts["draft1.txt"].length, results };
}

export function printCompare({ size, results }) {
  const ms = (value) => `${value.toFixed(0)} ms`;
  const time = median(results.map((r) => r.ms));
  console.log(`Compare, two drafts of ${(size / 1048576).toFixed(2)} MiB`);
  console.log(`  program, differences marked ${ms(time)} after "Compare with" (median; target 2000 ms: ${time <= 2000 ? "met" : "MISSED"})`);
  console.log(`  program, longest main-thread task ${ms(Math.max(...results.map((r) => r.longest)))}, longest gap between frames ${ms(Math.max(...results.map((r) => r.frameGap)))} (targets 50 ms and 100 ms)`);
  // The first comparison in a window also starts the editor and its worker; the later ones find
  // them running, so the median alone would hide what a user meets first.
  const [first] = results;
  console.log(`  program, first comparison in the window: marked ${ms(first.ms)}, longest task ${ms(first.longest)}, longest frame gap ${ms(first.frameGap)}`);
  console.log(`  said it was comparing meanwhile: ${results.every((r) => r.said) ? "yes" : "NO"}`);
}
