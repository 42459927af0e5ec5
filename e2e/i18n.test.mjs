// The page starts in the language the system asks for, falls back to
// English for a language without tables, switches at once when the user
// picks another one on the welcome screen, and starts in the picked one on
// the next run whatever the system says.
import assert from "node:assert/strict";
import test from "node:test";

import { startApp, waitUntil, withApp } from "./lib/index.mjs";

const readWelcome = (app) =>
  app.execute(
    "const h = document.querySelector('h1'); return { languages: [...navigator.languages], title: h ? h.textContent : null };",
  );

async function welcomeTitle(app, expected) {
  let last;
  await waitUntil(
    async () => {
      last = await readWelcome(app);
      return last.title === expected;
    },
    { message: `the welcome title "${expected}"` },
  ).catch((e) => {
    e.message += ` (last seen: ${JSON.stringify(last)})`;
    throw e;
  });
  return last;
}

// The welcome screen may still be sizing and showing its window when its
// title is already there; the option becomes clickable once it is shown.
async function pickLanguage(app, code) {
  await waitUntil(
    async () => {
      try {
        await app.driver.click(await app.driver.findElement(`select option[value="${code}"]`));
        return true;
      } catch {
        return false;
      }
    },
    { message: `the "${code}" option to be clickable` },
  );
}

const cases = [
  { name: "LANGUAGE list with a region", env: { LANGUAGE: "fr_CA:en", LANG: "fr_CA.UTF-8" }, title: "Bienvenue dans Zunta", first: "fr-CA" },
  { name: "LANG alone", env: { LANG: "de_DE.UTF-8" }, title: "Willkommen bei Zunta", first: "de-DE" },
  { name: "a language without tables", env: { LANG: "sv_SE.UTF-8" }, title: "Welcome to Zunta", first: "sv-SE" },
  { name: "Japanese", env: { LANG: "ja_JP.UTF-8" }, title: "Zunta へようこそ", first: "ja-JP" },
];

for (const c of cases) {
  test(`first start in the detected language: ${c.name}`, async (t) => {
    await withApp(t, { env: c.env }, async (app) => {
      const seen = await welcomeTitle(app, c.title);
      assert.equal(seen.languages[0], c.first);
    });
  });
}

test("picking a language on the welcome screen relabels it at once", async (t) => {
  await withApp(t, { env: { LANG: "en_US.UTF-8" } }, async (app) => {
    await welcomeTitle(app, "Welcome to Zunta");
    await pickLanguage(app, "es");
    await welcomeTitle(app, "Bienvenido a Zunta");
  });
});

test("the chosen language wins over the system's on the next start", async (t) => {
  const first = await startApp({ env: { LANG: "en_US.UTF-8" } });
  let dirs;
  try {
    await welcomeTitle(first, "Welcome to Zunta");
    await pickLanguage(first, "de");
    await welcomeTitle(first, "Willkommen bei Zunta");
    dirs = first.dirs;
  } finally {
    await first.stop({ keepDirs: true });
  }
  await withApp(t, { env: { LANGUAGE: "fr_CA", LANG: "fr_CA.UTF-8" }, dirs }, async (app) => {
    const seen = await welcomeTitle(app, "Willkommen bei Zunta");
    assert.equal(seen.languages[0], "fr-CA");
  });
});
