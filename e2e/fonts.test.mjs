// Every language's own letters can be drawn: on the welcome screen and in
// the settings, in each of the sixteen languages, the engine finds a font
// with a glyph for every character it shows. A character is drawn on a
// canvas in its element's fonts and compared with a character that no
// installed font has: the same picture means the box of a missing glyph.
import assert from "node:assert/strict";
import test from "node:test";

import { reloadPage, waitUntil, withApp } from "./lib/index.mjs";
import { xkeys, xpoint } from "./lib/xinput.mjs";

const LANGUAGES = ["en", "es", "pt", "fr", "de", "it", "ru", "ja", "zh", "ko", "hi", "bn", "th", "tr", "vi", "id"];
// KATAKANA LETTER ARCHAIC E: assigned, and in no font the package list brings.
const NO_FONT_HAS = "\u{1B000}";

// The characters shown on the page (or in `extra`) whose glyph no font has,
// with the fonts they were asked of.
const MISSING_GLYPHS = `
  const [noFontHas, extra] = arguments;
  const canvas = document.createElement("canvas");
  canvas.width = 96;
  canvas.height = 64;
  const ctx = canvas.getContext("2d", { willReadFrequently: true });
  const picture = (family, ch) => {
    ctx.clearRect(0, 0, 96, 64);
    ctx.font = "40px " + family;
    ctx.fillStyle = "#000";
    ctx.fillText(ch, 16, 48);
    return ctx.getImageData(0, 0, 96, 64).data;
  };
  const same = (a, b) => a.every((v, i) => v === b[i]);
  const byFamily = new Map();
  const add = (family, text) => {
    const chars = byFamily.get(family) ?? new Set();
    for (const ch of text) if (!/\\s|\\p{Cc}|\\p{Cf}/u.test(ch)) chars.add(ch);
    byFamily.set(family, chars);
  };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node; (node = walker.nextNode()); ) {
    const el = node.parentElement;
    if (!el || el.closest("script, style") || el.getClientRects().length === 0) continue;
    add(getComputedStyle(el).fontFamily, node.data);
  }
  if (extra) add(getComputedStyle(document.body).fontFamily, extra);
  const missing = [];
  let checked = 0;
  for (const [family, chars] of byFamily) {
    const box = picture(family, noFontHas);
    for (const ch of chars) {
      checked++;
      if (same(picture(family, ch), box)) missing.push(ch + " U+" + ch.codePointAt(0).toString(16).toUpperCase() + " in " + family);
    }
  }
  return { missing, checked };
`;

const missingGlyphs = (app, extra = "") => app.execute(MISSING_GLYPHS, NO_FONT_HAS, extra);

function settingsScript(state) {
  return `localStorage.setItem('zunta-settings', JSON.stringify({ state: ${JSON.stringify(state)}, version: 21 }));`;
}

test("the welcome screen and the settings draw every character in each of the sixteen languages", async (t) => {
  await withApp(t, { files: { "docs/readme.md": "# Readme\n" } }, async (app) => {
    // The check itself: a character no font has is found, one every font has is not.
    await waitUntil(() => app.execute("return document.querySelector('h1') !== null;"), { message: "the welcome screen" });
    const control = await missingGlyphs(app, `A${NO_FONT_HAS}`);
    assert.deepEqual(control.missing.filter((m) => !m.startsWith(NO_FONT_HAS)), [], "the page's own text");
    assert.equal(control.missing.filter((m) => m.startsWith(NO_FONT_HAS)).length, 1, "the character no font has is found missing");

    const folder = `${app.dirs.files}/docs`;
    for (const language of LANGUAGES) {
      await reloadPage(app, `${settingsScript({ language, onboardingCompleted: false })} localStorage.removeItem('zunta-storage');`);
      await waitUntil(() => app.execute("return document.querySelector('h1') !== null;"), { message: `the welcome screen in ${language}` });
      const welcome = await missingGlyphs(app);
      assert.ok(welcome.checked > 50, `${language}: the welcome screen's characters were checked`);
      assert.deepEqual(welcome.missing, [], `${language}: the welcome screen`);

      await reloadPage(
        app,
        `${settingsScript({ language, onboardingCompleted: true, themeMode: "light" })}
         localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
        folder,
      );
      await waitUntil(() => app.execute("return document.querySelector('[data-path]') !== null;"), { message: `the folder in ${language}` });
      xpoint(app, { dx: 700, dy: 400 });
      xkeys(app, "ctrl+comma");
      await waitUntil(() => app.execute("return document.querySelector('[role=tab].active')?.dataset.tabId === '__settings__';"), {
        message: `the settings in ${language}`,
      });
      const settings = await missingGlyphs(app);
      assert.deepEqual(settings.missing, [], `${language}: the settings`);
    }
  });
});
