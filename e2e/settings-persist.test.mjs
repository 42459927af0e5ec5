// The settings store's record outlives the program: what the page writes in
// one run is what it reads in the next.
import assert from "node:assert/strict";
import test from "node:test";

import { reloadPage, startApp, waitUntil } from "./lib/index.mjs";

const readRecord = (app) => app.execute("return JSON.parse(localStorage.getItem('zunta-settings'));");

test("a setting written in one run is read in the next", async () => {
  // First run: an older record is converted by the store when the page loads
  // and written back as the current version.
  const first = await startApp({ analytics: false });
  const dirs = first.dirs;
  try {
    await reloadPage(first, `
      localStorage.setItem("zunta-settings", JSON.stringify({
        state: { themeMode: "light", fontSize: 19, tabScrollMode: "wheel", customizations: { bundleId: "dracula", iconTheme: { folder: "#ff0000" } } },
        version: 20,
      }));`);
    const converted = await waitUntil(() => readRecord(first).then((r) => (r?.version === 21 ? r : null)), {
      message: "the store to write the converted record",
    });
    assert.equal(converted.state.fontSize, 19);
    assert.equal(converted.state.tabScrollMode, "arrows");
    assert.equal(converted.state.onboardingCompleted, true);
    await first.driver.closeWindow().catch(() => {});
    assert.equal((await first.waitForExit()).status, 0);
  } finally {
    await first.stop({ keepDirs: true });
  }

  // Second run on the same data: the record is there and the page starts from it.
  const second = await startApp({ analytics: false, dirs });
  try {
    const record = await readRecord(second);
    assert.equal(record.version, 21);
    assert.equal(Object.keys(record.state).length, 52);
    assert.deepEqual(
      [record.state.themeMode, record.state.fontSize, record.state.language, record.state.customizations],
      ["light", 19, "en", { bundleId: "dracula", iconColorOverrides: { folder: "#ff0000" } }],
    );
    // The stored light mode decided the page's colours before the first paint.
    assert.equal(await second.execute("return document.documentElement.classList.contains('dark');"), false);
    await second.driver.closeWindow().catch(() => {});
    assert.equal((await second.waitForExit()).status, 0);
  } finally {
    await second.stop();
  }
});
