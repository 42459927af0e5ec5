// Pictures in a Markdown document, in the real program: relative addresses inside the opened
// folder show the file at its own size; an address leading out of the folder is never read.
import assert from "node:assert/strict";
import path from "node:path";
import test from "node:test";
import zlib from "node:zlib";
import { symlinkSync, writeFileSync } from "node:fs";

import { waitUntil, withApp } from "./lib/index.mjs";
import { activeTab, doubleClickRow, openStoredFolder, rowExists } from "./lib/workspace.mjs";

// A PNG of one colour and the given size.
function png(width, height) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x40)]);
  const pixels = zlib.deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header), chunk("IDAT", pixels), chunk("IEND", Buffer.alloc(0))]);
}

test("a document's pictures inside the folder show at their size; outside ones are never read", async (t) => {
  const files = {
    "outside/secret.png": png(9, 3),
    "proj/img/logo.png": png(7, 5),
    "proj/img/a.svg": '<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8"><rect width="12" height="8" fill="teal"/></svg>\n',
    "proj/assets/banner.png": png(11, 2),
  };
  await withApp(t, { analytics: false, files }, async (app) => {
    const secret = app.files["outside/secret.png"];
    const readme = path.join(app.dirs.files, "proj/README.md");
    const addresses = {
      logo: "img/logo.png",
      svg: "img/a.svg",
      banner: "img/../assets/banner.png",
      relativeOut: "../outside/secret.png",
      absoluteOut: secret,
      missing: "img/missing.png",
      remote: "http://127.0.0.1:9/x.png",
      // A link in the folder to the outside file, and escaped dots, which are a name and no step.
      linkedOut: "shot.png",
      escapedOut: "%2e%2e/outside/secret.png",
    };
    symlinkSync("../outside/secret.png", path.join(app.dirs.files, "proj/shot.png"));
    writeFileSync(
      readme,
      [
        "# Project",
        "",
        `![logo](${addresses.logo}) and again ![logo twice](${addresses.logo})`,
        "",
        `<p><img id="svg" src="${addresses.svg}" alt="svg"></p>`,
        "",
        `![banner](${addresses.banner})`,
        "",
        `![relative out](${addresses.relativeOut}) ![absolute out](<${addresses.absoluteOut}>)`,
        "",
        `![missing](${addresses.missing}) ![remote](${addresses.remote})`,
        "",
        `![linked out](${addresses.linkedOut}) ![escaped out](${addresses.escapedOut})`,
        "",
      ].join("\r\n"),
    );
    await openStoredFolder(app, path.join(app.dirs.files, "proj"));
    // Every command the page sends from here on, as "name path".
    await app.execute(`
      window.__reads = [];
      const original = window.fetch;
      window.fetch = function (url, init) {
        if (String(url).startsWith('ipc://localhost/')) {
          let path = '';
          try { path = JSON.parse(init?.body ?? '{}').path ?? ''; } catch {}
          window.__reads.push(decodeURIComponent(String(url).slice(16)) + ' ' + path);
        }
        return original.apply(this, arguments);
      };`);
    await waitUntil(() => rowExists(app, readme), { timeout: 15000, message: "the README row" });
    await doubleClickRow(app, readme);
    await waitUntil(async () => (await activeTab(app)) === readme, { timeout: 15000, message: "the README tab" });
    const pictures = () =>
      app.execute(`
        const root = document.querySelector('.themed-content .markdown-preview:not([aria-busy])');
        if (!root) return null;
        return [...root.querySelectorAll('img')].map((image) => ({
          alt: image.getAttribute('alt'),
          data: image.getAttribute('src').startsWith('data:image/'),
          src: image.getAttribute('src').startsWith('data:') ? null : image.getAttribute('src'),
          complete: image.complete,
          size: [image.naturalWidth, image.naturalHeight],
        }));`);
    await waitUntil(
      async () => {
        const shown = await pictures();
        return shown !== null && shown.length === 10 && shown.every((picture) => picture.complete) && shown.filter((picture) => picture.data).length === 4;
      },
      { timeout: 30000, message: "the document's pictures loaded" },
    );
    assert.deepEqual(await pictures(), [
      { alt: "logo", data: true, src: null, complete: true, size: [7, 5] },
      { alt: "logo twice", data: true, src: null, complete: true, size: [7, 5] },
      { alt: "svg", data: true, src: null, complete: true, size: [12, 8] },
      { alt: "banner", data: true, src: null, complete: true, size: [11, 2] },
      { alt: "relative out", data: false, src: addresses.relativeOut, complete: true, size: [0, 0] },
      { alt: "absolute out", data: false, src: addresses.absoluteOut, complete: true, size: [0, 0] },
      { alt: "missing", data: false, src: addresses.missing, complete: true, size: [0, 0] },
      { alt: "remote", data: false, src: addresses.remote, complete: true, size: [0, 0] },
      { alt: "linked out", data: false, src: addresses.linkedOut, complete: true, size: [0, 0] },
      { alt: "escaped out", data: false, src: addresses.escapedOut, complete: true, size: [0, 0] },
    ]);
    const reads = (await app.execute("return window.__reads;")).filter((call) => call.startsWith("read_file_base64 "));
    const proj = path.join(app.dirs.files, "proj");
    // Only files whose real path lies inside are read; a missing one is found missing before.
    assert.deepEqual(reads.sort(), [
      `read_file_base64 ${proj}/assets/banner.png`,
      `read_file_base64 ${proj}/img/a.svg`,
      `read_file_base64 ${proj}/img/logo.png`,
    ]);
  });
});
