// The search tab in the real program: options reach the backend and the
// matched text is highlighted exactly, also after characters outside ASCII.
import assert from "node:assert/strict";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { openStoredFolder } from "./lib/workspace.mjs";

const setField = (app, selector, value) =>
  app.execute(
    `const el = document.querySelector(arguments[0]);
     const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
     setter.call(el, arguments[1]);
     el.dispatchEvent(new Event('input', { bubbles: true }));`,
    selector,
    value,
  );

const pressEnter = (app) =>
  app.execute(
    "document.querySelector('.search-query').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));",
  );

test("the search tab finds, filters and highlights matches", async (t) => {
  const files = {
    "proj/notes.md": "Un café naïve au café\nnothing here\n",
    "proj/code.ts": "const café = 1;\n",
    "proj/sub/deep.md": "Café in capitals\n",
  };
  await withApp(t, { files }, async (app) => {
    const folder = `${app.dirs.files}/proj`;
    await openStoredFolder(app, folder);
    await waitUntil(() => app.execute("return document.querySelector('[title^=\"Search\"]') !== null;"), {
      message: "the sidebar's search button",
    });
    await app.execute("document.querySelector('.sidebar [title^=\"Search\"]').click();");
    await waitUntil(() => app.execute("return document.querySelector('.search-query') !== null;"), {
      message: "the search tab",
    });
    assert.equal(await app.execute("return document.activeElement === document.querySelector('.search-query');"), true);

    const results = () =>
      app.execute(
        `return [...document.querySelectorAll('.search-result')].map((item) => ({
           header: item.querySelector('button').innerText,
           marks: [...item.querySelectorAll('mark')].map((m) => m.textContent),
         }));`,
      );

    await setField(app, ".search-query", "café");
    await pressEnter(app);
    await waitUntil(async () => (await results()).length > 0, { message: "results" });
    let found = await results();
    // Case-insensitive by default: the capitalised line is found too.
    assert.equal(found.length, 3);
    for (const item of found) assert.ok(item.marks.every((m) => m.toLowerCase() === "café"), JSON.stringify(item));
    const notes = found.find((item) => item.header.includes("notes.md"));
    assert.deepEqual(notes.marks, ["café", "café"]);

    await app.execute("document.querySelector('.search-case').click();");
    await setField(app, ".search-extensions", ".md");
    await pressEnter(app);
    await waitUntil(async () => (await results()).length === 1, { message: "case-sensitive Markdown results" });
    found = await results();
    assert.ok(found[0].header.includes("notes.md"));

    await app.execute("document.querySelector('.search-regex').click();");
    await setField(app, ".search-query", "caf(");
    await pressEnter(app);
    await waitUntil(() => app.execute("return document.querySelector('.search-error') !== null;"), {
      message: "the regex error",
    });
    assert.match(await app.execute("return document.querySelector('.search-error').textContent;"), /^Invalid regex: /);

    await app.execute("document.querySelector('.search-regex').click();");
    await setField(app, ".search-query", "café");
    await pressEnter(app);
    await waitUntil(async () => (await results()).length === 1, { message: "results again" });
    await app.execute("document.querySelector('.search-match').click();");
    const notesPath = `${folder}/notes.md`;
    await waitUntil(
      () => app.execute("return document.querySelector('[role=tab].active')?.dataset.tabId === arguments[0];", notesPath),
      { message: "the matched file opened in a tab" },
    );
  });
});
