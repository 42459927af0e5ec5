// The program on the desktop: where its window opens, the icons the window
// system sees on every window, and what `make install` puts in place.
import assert from "node:assert/strict";
import test from "node:test";

import { ensureDisplay, reloadPage, waitUntil, withApp } from "./lib/index.mjs";
import { iconSizes, rootSize, topLevelWindows, windowGeometry } from "./lib/x11.mjs";

const iconList = ["16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"];
const has = (app, css) => app.execute("return !!document.querySelector(arguments[0]);", css);

// The mapped top-level windows titled Zunta, with their geometry.
function mappedWindows(display) {
  return topLevelWindows(display, "Zunta")
    .map((w) => ({ ...w, ...windowGeometry(display, w.id) }))
    .filter((w) => w.mapped);
}

test("past the welcome screen with nothing saved, the window takes 1200 by 800 centred on its monitor, with the icon list", async (t) => {
  const display = await ensureDisplay();
  await withApp(t, {}, async (app) => {
    await waitUntil(() => has(app, "[data-welcome-inner]"), { message: "the welcome screen" });
    const [welcome] = await waitUntil(() => mappedWindows(display).length === 1 && mappedWindows(display), {
      message: "the welcome screen's window",
    });
    assert.equal(welcome.width, 520);
    assert.deepEqual(iconSizes(display, welcome.id), iconList);

    await app.execute("localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true }, version: 21 }));");
    await reloadPage(app);
    await waitUntil(() => has(app, ".titlebar"), { message: "the title bar" });
    const root = rootSize(display);
    const placed = await waitUntil(
      () => {
        const [w] = mappedWindows(display);
        return w && w.width === 1200 && w.height === 800 ? w : null;
      },
      { message: "the working size" },
    );
    // Xvfb has no window manager: the work area is the whole screen.
    assert.deepEqual(
      { x: placed.x, y: placed.y },
      { x: Math.floor((root.width - 1200) / 2), y: Math.floor((root.height - 800) / 2) },
    );
    assert.deepEqual(iconSizes(display, placed.id), iconList);
    assert.deepEqual([placed.name, placed.className], ["zunta", "Zunta"]);

    // A further window carries the same list.
    await app.driver.click(await app.driver.findElement(".titlebar-controls .titlebar-btn:first-child"));
    const both = await waitUntil(() => mappedWindows(display).length === 2 && mappedWindows(display), {
      timeout: 30000,
      message: "a further window",
    });
    for (const w of both) assert.deepEqual(iconSizes(display, w.id), iconList, w.id);
  });
});
