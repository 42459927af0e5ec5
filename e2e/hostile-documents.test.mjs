// Documents that ask for more than the page gives freely, in the real
// program: a protected PDF asks its password in the page, masked; an OpenAPI
// description whose references multiply is cut, and the window keeps answering;
// a notebook's HTML output runs its script in an origin of its own.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { waitUntil, withApp } from "./lib/index.mjs";
import { KEY, findBy, openStoredFolder, openTreeFile, typeInto } from "./lib/workspace.mjs";

/** One page with a red square, written as a PDF by hand; qpdf then encrypts it. */
function protectedPdf(userPassword) {
  const stream = "1 0 0 rg 10 10 80 80 re f";
  const bodies = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
    `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
  ];
  let text = "%PDF-1.4\n";
  const at = bodies.map((body, i) => {
    const offset = text.length;
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const xref = text.length;
  text += `xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n${at.map((o) => `${String(o).padStart(10, "0")} 00000 n \n`).join("")}`;
  text += `trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zunta-pdf-"));
  try {
    fs.writeFileSync(path.join(dir, "plain.pdf"), text, "latin1");
    execFileSync("qpdf", ["--encrypt", userPassword, "owner-secret", "256", "--", path.join(dir, "plain.pdf"), path.join(dir, "locked.pdf")]);
    return fs.readFileSync(path.join(dir, "locked.pdf"));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const passwordField = (app) =>
  findBy(app, "return document.querySelector('[data-testid=pdf-password] input');");
const dialogText = (app) => app.execute("return document.querySelector('[data-testid=pdf-password] p')?.textContent ?? null;");

test("a protected PDF asks its password in the page with a masked field", async (t) => {
  await withApp(t, { files: { "docs/locked.pdf": protectedPdf("open sesame") } }, async (app) => {
    await openStoredFolder(app, app.dirs.files + "/docs");
    await openTreeFile(app, app.files["docs/locked.pdf"]);

    let field = await passwordField(app);
    assert.equal(await dialogText(app), "Enter the password to open this PDF file.");
    assert.equal(await app.execute("return document.querySelector('[data-testid=pdf-password] input').type;"), "password");
    await typeInto(app, field, "wrong" + KEY.enter);
    await waitUntil(async () => (await dialogText(app)) === "Invalid password. Please try again.", { message: "the wrong-password text" });

    field = await passwordField(app);
    assert.equal(await app.execute("return document.querySelector('[data-testid=pdf-password] input').value;"), "");
    await typeInto(app, field, "open sesame" + KEY.enter);
    await waitUntil(() => app.execute("return document.querySelector('[data-testid=pdf-navigation]')?.textContent.includes('/ 1') ?? false;"), {
      timeout: 20000,
      message: "the opened document",
    });
    assert.equal(await dialogText(app), null);
  });
});

/** Six schemas, each an allOf of 60 references to the next: expanded whole, 60^4 copies and more. */
function referenceBomb() {
  const schemas = {};
  for (let i = 0; i < 5; i++) schemas[`S${i}`] = { allOf: Array.from({ length: 60 }, () => ({ $ref: `#/components/schemas/S${i + 1}` })) };
  schemas.S5 = { type: "object", properties: { id: { type: "integer" } } };
  const get = { responses: { 200: { description: "ok", content: { "application/json": { schema: { $ref: "#/components/schemas/S0" } } } } } };
  return JSON.stringify({ openapi: "3.0.3", info: { title: "Bomb", version: "1" }, components: { schemas }, paths: { "/bomb": { get } } }, null, 2);
}

// The longest pause of the page's own timer since it was started: a window
// that stops answering shows as a long gap between two ticks.
const startHeartbeat = (app) =>
  app.execute(`clearInterval(window.__beatTimer);
    window.__beat = { last: performance.now(), worst: 0 };
    window.__beatTimer = setInterval(() => { const now = performance.now(); window.__beat.worst = Math.max(window.__beat.worst, now - window.__beat.last); window.__beat.last = now; }, 20);`);
const worstPause = (app) => app.execute("return window.__beat.worst;");

test("an OpenAPI reference bomb shows a cut description while the window keeps answering", { timeout: 120000 }, async (t) => {
  const bomb = referenceBomb();
  // The same text without its OpenAPI marker opens as a plain JSON tree: the floor of the pause.
  const small = JSON.stringify({ openapi: "3.0.3", info: { title: "Small", version: "1" }, paths: { "/a": { get: { responses: {} } } } });
  const files = { "api/bomb.json": bomb, "api/plain.json": bomb.replace('"openapi"', '"notapi"'), "api/small.json": small };
  await withApp(t, { files }, async (app) => {
    await openStoredFolder(app, app.dirs.files + "/api");
    // The viewer's own code is loaded and compiled once, with a small description.
    await openTreeFile(app, app.files["api/small.json"]);
    await waitUntil(() => app.execute("return document.querySelector('.openapi-endpoint') !== null;"), { timeout: 20000, message: "the small description" });
    await startHeartbeat(app);
    await openTreeFile(app, app.files["api/plain.json"]);
    await waitUntil(() => app.execute("return document.querySelector('.viewer-tag')?.innerText === 'JSON';"), {
      message: "the plain JSON tree",
    });
    const floor = await worstPause(app);

    await startHeartbeat(app);
    await openTreeFile(app, app.files["api/bomb.json"]);
    const notice = await waitUntil(() => app.execute("return document.querySelector('.openapi-cut')?.textContent ?? null;"), {
      timeout: 20000,
      message: "the cut notice",
    });
    assert.equal(notice, "This description is too large to show in full. References beyond the limit are shown as their $ref text.");
    const opening = await worstPause(app);
    await startHeartbeat(app);
    await app.execute("document.querySelector('.openapi-endpoint').click();");
    await waitUntil(() => app.execute("return document.querySelector('.openapi-response .openapi-schema') !== null;"), { message: "the response schema" });
    const showing = await worstPause(app);
    t.diagnostic(`longest pause: ${Math.round(opening)} ms opening, ${Math.round(showing)} ms showing the endpoint; plain JSON: ${Math.round(floor)} ms`);
    // Expanded whole, the description takes minutes; within its budget the page pauses about as long as for the plain tree.
    const limit = Math.max(250, 3 * floor);
    assert.ok(opening < limit && showing < limit, `the page paused for ${Math.round(Math.max(opening, showing))} ms (plain JSON: ${Math.round(floor)} ms)`);
  });
});

/** A notebook whose HTML output styles itself, runs a script, and tries the page, its storage and the command channel. */
function notebook(target) {
  const script = `(async () => {
    const report = { ran: true, color: getComputedStyle(document.getElementById("out")).color };
    try { report.page = parent.document.title; } catch { report.page = "refused"; }
    try { report.storage = String(localStorage.length); } catch { report.storage = "refused"; }
    try {
      const reply = await fetch("ipc://localhost/" + encodeURIComponent("plugin:fs|write_text_file"), {
        method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ path: ${JSON.stringify(target)}, contents: "written" }),
      });
      report.channel = "answered " + reply.status;
    } catch { report.channel = "refused"; }
    parent.postMessage({ notebookOutput: report }, "*");
  })();`;
  const html = `<style>#out { color: rgb(255, 0, 0); }</style><div id="out">styled output</div><script>${script}</script>`;
  return JSON.stringify({
    nbformat: 4,
    nbformat_minor: 5,
    metadata: {},
    cells: [{ cell_type: "code", execution_count: 1, metadata: {}, source: "show()", outputs: [{ output_type: "display_data", metadata: {}, data: { "text/html": html } }] }],
  });
}

test("a notebook's HTML output runs its script, with its style, and the command channel refuses it", async (t) => {
  const target = path.join(os.tmpdir(), `zunta-notebook-${process.pid}-${Date.now()}.txt`);
  await withApp(t, { files: { "nb/out.ipynb": notebook(target) } }, async (app) => {
    const control = path.join(app.dirs.files, "control.txt");
    try {
      await openStoredFolder(app, app.dirs.files + "/nb");
      // The same command from the page itself is carried out.
      assert.equal((await app.invoke("plugin:fs|write_text_file", { path: control, contents: "page" })).status, 200);
      assert.equal(fs.readFileSync(control, "utf8"), "page");
      await app.execute("window.__outputs = []; addEventListener('message', (e) => { if (e.data?.notebookOutput) window.__outputs.push(e.data.notebookOutput); });");
      await openTreeFile(app, app.files["nb/out.ipynb"]);
      const [report] = await waitUntil(() => app.execute("return window.__outputs.length ? window.__outputs : null;"), {
        timeout: 20000,
        message: "the output's report",
      });
      assert.deepEqual(report, { ran: true, color: "rgb(255, 0, 0)", page: "refused", storage: "refused", channel: report.channel });
      assert.notEqual(report.channel, "answered 200");
      assert.equal(fs.existsSync(target), false, "the output wrote a file through the command channel");
    } finally {
      fs.rmSync(target, { force: true });
    }
  });
});
