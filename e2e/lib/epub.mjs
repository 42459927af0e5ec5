// Books for the end-to-end tests, written by hand: a zip of stored entries,
// and a way to run a script inside a document's frame, whatever its origin.
import zlib from "node:zlib";

export /** A zip archive of stored entries, the mimetype first, as an EPUB wants it. */
function zip(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, text] of Object.entries(entries)) {
    const data = Buffer.from(text, "utf8");
    const fileName = Buffer.from(name, "utf8");
    const crc = zlib.crc32(data);
    // The local header and the directory entry hold the same fields, two bytes apart.
    const header = (length, signature, at) => {
      const buffer = Buffer.alloc(length);
      buffer.writeUInt32LE(signature, 0);
      buffer.writeUInt16LE(20, 4);
      buffer.writeUInt32LE(crc, at);
      buffer.writeUInt32LE(data.length, at + 4);
      buffer.writeUInt32LE(data.length, at + 8);
      buffer.writeUInt16LE(fileName.length, at + 12);
      return buffer;
    };
    const local = header(30, 0x04034b50, 14);
    const central = header(46, 0x02014b50, 16);
    central.writeUInt16LE(20, 6);
    central.writeUInt32LE(offset, 42);
    locals.push(local, fileName, data);
    centrals.push(central, fileName);
    offset += local.length + fileName.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(centrals.length / 2, 8);
  end.writeUInt16LE(centrals.length / 2, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

/** A book of XHTML chapters (name to markup), in the order given. */
export function book(title, chapters) {
  const names = Object.keys(chapters);
  const items = names.map((name, i) => `<item id="c${i}" href="${name}" media-type="application/xhtml+xml"/>`).join("");
  const spine = names.map((_, i) => `<itemref idref="c${i}"/>`).join("");
  const nav = names.map((name, i) => `<li><a href="${name}">Chapter ${i + 1}</a></li>`).join("");
  return zip({
    mimetype: "application/epub+zip",
    "META-INF/container.xml":
      '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
    "OEBPS/content.opf": `<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">urn:test:${encodeURIComponent(title)}</dc:identifier><dc:title>${title}</dc:title><dc:language>en</dc:language></metadata><manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>${items}</manifest><spine>${spine}</spine></package>`,
    "OEBPS/nav.xhtml": `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body><nav epub:type="toc"><ol>${nav}</ol></nav></body></html>`,
    ...Object.fromEntries(names.map((name) => [`OEBPS/${name}`, chapters[name]])),
  });
}

/**
 * Runs a script inside the frame found by `selector` (the page cannot reach
 * into a frame of another origin; the driver can), and gives back its value.
 */
export async function inFrame(app, selector, script, ...args) {
  const frame = await app.driver.findElement(selector);
  await app.driver.command("POST", app.driver.session("/frame"), { id: { "element-6066-11e4-a52e-4f735466cecf": frame } });
  try {
    return await app.execute(script, ...args);
  } finally {
    await app.driver.command("POST", app.driver.session("/frame/parent"), {});
  }
}
