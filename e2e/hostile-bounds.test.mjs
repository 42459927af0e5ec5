// Files a user can receive that would hold the window if shown as they are, in the real program:
// an SVG picture whose entities multiply, a picture of hundreds of megabytes, a drawing of
// hundreds of thousands of shapes, a subtitle file of a long film. Each shows its bounded result
// while a heartbeat in the page records the longest pause. Subtitles with CR line ends or hours
// of three digits list every cue.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { doubleClickRow, openStoredFolder, openTreeFile, rowExists } from "./lib/workspace.mjs";

const PAUSE_LIMIT_MS = 250;

// Ten entities, each the one before ten times: the last stands for 10^10 copies of the first.
const BOMB_SVG = [
  '<?xml version="1.0"?>',
  "<!DOCTYPE svg [",
  '  <!ENTITY e0 "lol">',
  ...Array.from({ length: 9 }, (_, i) => `  <!ENTITY e${i + 1} "${`&e${i};`.repeat(10)}">`),
  "]>",
  '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50"><text y="20">&e9;</text></svg>',
  "",
].join("\n");
const PLAIN_SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8"><rect width="12" height="8" fill="teal"/></svg>\n';
const PNG_HEADER = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// The page's longest pause since the start: a 16 ms timer that notes the largest gap between ticks.
const startHeartbeat = (app) =>
  app.execute(`clearInterval(window.__beatTimer);
    window.__beat = { last: performance.now(), worst: 0 };
    window.__beatTimer = setInterval(() => { const now = performance.now(); window.__beat.worst = Math.max(window.__beat.worst, now - window.__beat.last); window.__beat.last = now; }, 16);`);
const worstPause = (app) => app.execute("return window.__beat.worst;");

/** The longest pause while opening `file` and waiting for `shown`. */
async function pauseOpening(app, file, shown, message) {
  await startHeartbeat(app);
  await openTreeFile(app, file);
  const result = await waitUntil(shown, { timeout: 30000, message });
  // A few more beats after the result, so a stall that follows it is counted too.
  await new Promise((resolve) => setTimeout(resolve, 300));
  return { result, pause: await worstPause(app) };
}

/**
 * Opens a hostile file with the heartbeat running, waits for `shown`, and checks the longest
 * pause: under 250 ms, or under three times the pause of opening a harmless file of the same
 * kind in the same run (`floor`) when the machine is that loaded. A busy machine can stall any
 * page for a moment: an attempt over the limit is tried again after going to the harmless file
 * `away`, up to three times in all, while a freeze of the page's own making stalls every one.
 */
async function openWithin(t, app, file, shown, message, { floor, away, awayShown }) {
  const limit = Math.max(PAUSE_LIMIT_MS, 3 * floor);
  const pauses = [];
  let result;
  for (let attempt = 0; attempt < 3; attempt++) {
    if (attempt > 0) {
      await openTreeFile(app, away);
      await waitUntil(awayShown, { timeout: 30000, message: "the harmless file between attempts" });
    }
    const opened = await pauseOpening(app, file, shown, message);
    result = opened.result;
    pauses.push(Math.round(opened.pause));
    if (opened.pause < limit) break;
  }
  t.diagnostic(`${message}: longest pause ${pauses.join(", ")} ms (a harmless file: ${Math.round(floor)} ms)`);
  assert.ok(Math.min(...pauses) < limit, `the page paused for ${pauses.join(", ")} ms while showing ${message} (a harmless file: ${Math.round(floor)} ms)`);
  return result;
}

/** What the document's picture elements show: broken (loaded without a size) or drawn. */
const pictureStates = (app) =>
  app.execute(`return [...document.querySelectorAll(arguments[0])].map((image) => ({
    src: image.getAttribute("src").slice(0, 30), complete: image.complete, width: image.naturalWidth, hidden: image.hidden }));`, ".markdown-preview img, .notebook-viewer img, img[alt=Output]");

function notebookWith(outputs) {
  return JSON.stringify({
    nbformat: 4,
    nbformat_minor: 5,
    metadata: { kernelspec: { display_name: "Python 3", language: "python", name: "python3" } },
    cells: [{ cell_type: "code", execution_count: 1, metadata: {}, source: ["plot()"], outputs }],
  });
}

test("an SVG entity bomb shows as a broken picture in a document and a notebook while the window answers", { timeout: 180000 }, async (t) => {
  const files = {
    "proj/bomb.svg": BOMB_SVG,
    "proj/fine.svg": PLAIN_SVG,
    "proj/pic.md": "# Pictures\n\n![bomb](bomb.svg)\n\n![fine](fine.svg)\n",
    "proj/warm.md": "# Warm\n\n![fine](fine.svg)\n",
    "proj/floor.md": "# Floor\n\n![fine](fine.svg)\n\n![fine too](fine.svg)\n",
    "proj/plots.ipynb": notebookWith([{ output_type: "display_data", metadata: {}, data: { "image/svg+xml": BOMB_SVG.split("\n").map((line) => `${line}\n`), "text/plain": ["<Figure>"] } }]),
    "proj/warm.ipynb": notebookWith([{ output_type: "display_data", metadata: {}, data: { "image/svg+xml": [PLAIN_SVG], "text/plain": ["<Figure>"] } }]),
    "proj/floor.ipynb": notebookWith([{ output_type: "display_data", metadata: {}, data: { "image/svg+xml": [PLAIN_SVG, "\n"], "text/plain": ["<Figure>"] } }]),
  };
  await withApp(t, { analytics: false, files }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/proj`);
    // The viewers' code is loaded once, with harmless files.
    await openTreeFile(app, app.files["proj/warm.md"]);
    await waitUntil(async () => (await pictureStates(app)).some((image) => image.width === 12), { timeout: 30000, message: "the warm-up picture" });
    const drawn = (count) => async () => ((await pictureStates(app)).filter((image) => image.width === 12).length === count ? true : null);
    const markdownAway = { away: app.files["proj/floor.md"], awayShown: drawn(2) };
    const { pause: markdownFloor } = await pauseOpening(app, markdownAway.away, markdownAway.awayShown, "the harmless document");

    const states = await openWithin(
      t,
      app,
      app.files["proj/pic.md"],
      async () => {
        const images = await pictureStates(app);
        return images.length === 2 && images.every((image) => image.complete && image.src.startsWith("data:image/svg+xml")) ? images : null;
      },
      "the Markdown picture bomb",
      { floor: markdownFloor, ...markdownAway },
    );
    assert.deepEqual(
      states.map((image) => image.width),
      [0, 12],
      "the bomb is a broken picture, the harmless drawing beside it is drawn",
    );

    await openTreeFile(app, app.files["proj/warm.ipynb"]);
    await waitUntil(async () => (await pictureStates(app)).some((image) => image.width === 12), { timeout: 30000, message: "the warm-up notebook drawing" });
    const notebookAway = { away: app.files["proj/floor.ipynb"], awayShown: drawn(1) };
    const { pause: notebookFloor } = await pauseOpening(app, notebookAway.away, notebookAway.awayShown, "the harmless notebook");
    const output = await openWithin(
      t,
      app,
      app.files["proj/plots.ipynb"],
      async () => {
        const images = await pictureStates(app);
        return images.length === 1 && images[0].complete ? images[0] : null;
      },
      "the notebook output bomb",
      { floor: notebookFloor, ...notebookAway },
    );
    assert.equal(output.width, 0, "the notebook's bomb is a broken picture");
  });
});

test("a 400 MB picture is not read: a note in the document, the image viewer's error", { timeout: 180000 }, async (t) => {
  const files = {
    "proj/huge.png": PNG_HEADER,
    "proj/small.png": PNG_HEADER,
    "proj/README.md": "# Project\n\nThe plot:\n\n![Huge plot](huge.png)\n\nText after it.\n",
    "proj/warm.md": "# Warm\n",
    "proj/floor.md": "# Floor\n\n![Small](small.png)\n\nText after it.\n",
  };
  await withApp(t, { analytics: false, files }, async (app) => {
    // Sparse: four hundred megabytes that take no room.
    fs.truncateSync(app.files["proj/huge.png"], 400 * 1024 * 1024);
    await openStoredFolder(app, `${app.dirs.files}/proj`);
    await openTreeFile(app, app.files["proj/warm.md"]);
    await waitUntil(() => app.execute("return document.querySelector('.markdown-preview h1') !== null;"), { timeout: 30000, message: "the warm-up document" });
    const away = {
      away: app.files["proj/floor.md"],
      awayShown: () => app.execute("return document.querySelector('.markdown-preview img[alt=Small]')?.getAttribute('src').startsWith('data:') || null;"),
    };
    const { pause: floor } = await pauseOpening(app, away.away, away.awayShown, "the harmless document");

    const note = await openWithin(
      t,
      app,
      app.files["proj/README.md"],
      () => app.execute("return document.querySelector('.markdown-preview .picture-too-large')?.textContent ?? null;"),
      "the note for the large picture",
      { floor, ...away },
    );
    assert.equal(note, "Picture too large to show: Huge plot (400 MB)");
    assert.equal(await app.execute("return document.querySelector('.picture-too-large').closest('.markdown-preview').textContent.includes('Text after it.');"), true);

    await startHeartbeat(app);
    await waitUntil(() => rowExists(app, app.files["proj/huge.png"]), { message: "the tree row of the picture" });
    await doubleClickRow(app, app.files["proj/huge.png"]);
    const error = await waitUntil(() => app.execute("const text = document.body.innerText; return text.includes('too large to show') ? text : null;"), {
      timeout: 30000,
      message: "the image viewer's error",
    });
    assert.match(error, /This picture is too large to show \(400 MB; at most 50 MB\)/);
    const pause = await worstPause(app);
    t.diagnostic(`opening the large picture: longest pause ${Math.round(pause)} ms`);
    assert.ok(pause < Math.max(PAUSE_LIMIT_MS, 3 * floor), `the page paused for ${Math.round(pause)} ms (a harmless document: ${Math.round(floor)} ms)`);
  });
});

test("a 50 MB drawing of 400,000 shapes shows its message and its source while the window answers", { timeout: 240000 }, async (t) => {
  const shapes = [];
  for (let i = 0; i < 400_000; i++) {
    const x = (i % 800) * 10;
    const y = Math.floor(i / 800) * 10;
    shapes.push(`<rect x="${x}" y="${y}" width="9" height="9" fill="#${(i % 4096).toString(16).padStart(3, "0")}" stroke="#000" stroke-width="0.5" opacity="0.9" class="tile" rx="1.5" ry="1.5"/>`);
  }
  const huge = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8000 5000" width="8000" height="5000">\n${shapes.join("\n")}\n</svg>\n`;
  assert.ok(huge.length > 50 * 1024 * 1024, `the drawing has ${huge.length} characters`);
  const files = { "art/map.svg": huge, "art/small.svg": PLAIN_SVG, "art/floor.svg": PLAIN_SVG.replace("teal", "navy") };
  await withApp(t, { analytics: false, files }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/art`);
    await openTreeFile(app, app.files["art/small.svg"]);
    await waitUntil(() => app.execute("return document.querySelector('.svg-frame') !== null;"), { timeout: 30000, message: "the small drawing" });
    const away = { away: app.files["art/floor.svg"], awayShown: () => app.execute("return document.querySelector('.svg-frame')?.srcdoc.includes('navy') || null;") };
    const { pause: floor } = await pauseOpening(app, away.away, away.awayShown, "the harmless drawing");

    const message = await openWithin(
      t,
      app,
      app.files["art/map.svg"],
      () => app.execute("return document.querySelector('.svg-too-large')?.textContent ?? null;"),
      "the large drawing's message",
      { floor, ...away },
    );
    assert.match(message, /^This drawing is too large to draw here \(\d+ MB\)\. The code view shows its source\.$/);
    assert.equal(await app.execute("return document.querySelector('.svg-size')?.textContent;"), "(8000 x 5000)");
    assert.equal(await app.execute("return document.querySelector('.svg-frame');"), null, "no frame holds the drawing");
  });
});

const vttTime = (seconds) => {
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return `${String(hours).padStart(2, "0")}:${String(minutes).padStart(2, "0")}:${(seconds % 60).toFixed(3).padStart(6, "0")}`;
};

const cueRows = (app) =>
  app.execute("return [...document.querySelectorAll('.subtitle-cue')].map((row) => [...row.cells].map((cell) => cell.innerText.trim()));");

test("a film's 20,000 cues open while the window answers; CR line ends and long hours list every cue", { timeout: 180000 }, async (t) => {
  const cues = Array.from({ length: 20_000 }, (_, i) => `${i + 1}\n${vttTime(i * 0.3)} --> ${vttTime(i * 0.3 + 0.25)} line:85%\n- Line ${i + 1} of the film`);
  const files = {
    "subs/film.vtt": `WEBVTT\nKind: captions\nLanguage: en\n\n${cues.join("\n\n")}\n`,
    "subs/small.vtt": "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello\n",
    "subs/floor.vtt": "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello\n\n00:00:03.000 --> 00:00:04.000\nAgain\n",
    "subs/old-mac.vtt": "WEBVTT\r\r1\r00:00:01.000 --> 00:00:02.000\rOne\r\r2\r00:00:03.000 --> 00:00:04.000\rTwo\rsecond line\r\r00:00:05.000 --> 00:00:06.000\rThree\r",
    "subs/mixed.vtt": "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\rOne\n\r\n00:00:03.000 --> 00:00:04.000\nTwo\r\r00:00:05.000 --> 00:00:06.000\r\nThree\n",
    "subs/marathon.vtt": "WEBVTT\n\n99:59:59.000 --> 100:00:02.000\nNinety-nine\n\n100:00:02.000 --> 100:00:04.500\nOne hundred\n\n1000:00:00.000 --> 1000:00:01.000\nOne thousand\n",
  };
  await withApp(t, { analytics: false, files }, async (app) => {
    await openStoredFolder(app, `${app.dirs.files}/subs`);
    await openTreeFile(app, app.files["subs/small.vtt"]);
    await waitUntil(async () => (await cueRows(app)).length === 1, { timeout: 30000, message: "the small file's cue" });
    const away = { away: app.files["subs/floor.vtt"], awayShown: async () => (await cueRows(app)).length === 2 || null };
    const { pause: floor } = await pauseOpening(app, away.away, away.awayShown, "the harmless file");

    const count = await openWithin(
      t,
      app,
      app.files["subs/film.vtt"],
      () => app.execute("const text = document.querySelector('.subtitle-viewer')?.innerText ?? ''; return text.includes('Line 1 of the film') ? text.match(/[\\d,]+ cues/)?.[0] ?? null : null;"),
      "the film's cues",
      { floor, ...away },
    );
    assert.equal(count, "20000 cues");
    const drawn = (await cueRows(app)).length;
    assert.ok(drawn > 0 && drawn < 2000, `${drawn} rows drawn of 20,000`);
    // Scrolled to the end, the last cues are drawn.
    await app.execute("const box = document.querySelector('.subtitle-table').parentElement; box.scrollTop = box.scrollHeight;");
    await waitUntil(async () => (await cueRows(app)).some((cells) => cells[3] === "- Line 20000 of the film"), { message: "the last cue after scrolling" });

    const expected = {
      "subs/old-mac.vtt": [
        ["1", "00:00:01.000", "00:00:02.000", "One"],
        ["2", "00:00:03.000", "00:00:04.000", "Two\nsecond line"],
        ["3", "00:00:05.000", "00:00:06.000", "Three"],
      ],
      "subs/mixed.vtt": [
        ["1", "00:00:01.000", "00:00:02.000", "One"],
        ["2", "00:00:03.000", "00:00:04.000", "Two"],
        ["3", "00:00:05.000", "00:00:06.000", "Three"],
      ],
      "subs/marathon.vtt": [
        ["1", "99:59:59.000", "100:00:02.000", "Ninety-nine"],
        ["2", "100:00:02.000", "100:00:04.500", "One hundred"],
        ["3", "1000:00:00.000", "1000:00:01.000", "One thousand"],
      ],
    };
    for (const [rel, rows] of Object.entries(expected)) {
      await openTreeFile(app, app.files[rel]);
      await waitUntil(async () => JSON.stringify(await cueRows(app)) === JSON.stringify(rows), { message: `every cue of ${rel}` }).catch(async (error) => {
        throw new Error(`${error.message}: ${JSON.stringify(await cueRows(app))}`);
      });
    }
  });
});
