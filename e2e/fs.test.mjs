// The folder and file commands called from the real page, one call each,
// with the values and error texts the page sees.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { withApp } from "./lib/index.mjs";

test("folder and file commands answer the page", async (t) => {
  const files = {
    "docs/a.md": "# Title\nhello world\n",
    "docs/B.txt": "Hello again\r\n",
    "docs/.git/config": "hidden",
    "docs/pic.png": Buffer.from([0x89, 0x50, 0x4e, 0x47]),
  };
  await withApp(t, { files }, async (app) => {
    const docs = path.join(app.dirs.files, "docs");
    const node = (name, extra) => ({
      name,
      path: path.join(docs, name),
      isDirectory: false,
      isArchive: false,
      isHidden: false,
      children: null,
      extension: null,
      ...extra,
    });

    const tree = await app.invoke("read_directory_tree", { path: docs });
    assert.deepEqual(tree, {
      status: 200,
      value: {
        name: "docs",
        path: docs,
        isDirectory: true,
        isArchive: false,
        isHidden: false,
        children: [
          node("a.md", { extension: "md" }),
          node("B.txt", { extension: "txt" }),
          node("pic.png", { extension: "png" }),
        ],
        extension: null,
      },
    });

    const filtered = await app.invoke("read_directory_tree_filtered", { path: docs, allowedExtensions: ["MD"] });
    assert.deepEqual(
      filtered.value.children.map((c) => c.name),
      ["a.md"],
    );
    const hidden = await app.invoke("read_directory_tree_with_hidden", {
      path: docs,
      allowedExtensions: ["md"],
      showEmptyFolders: null,
    });
    assert.deepEqual(
      hidden.value.children.map((c) => [c.name, c.isHidden]),
      [[".git", true], ["a.md", false], ["B.txt", true], ["pic.png", true]],
    );

    const scan = await app.invoke("scan_folder_file_types", { path: docs });
    assert.equal(scan.status, 200);
    assert.deepEqual(
      [...scan.value.extensions].sort((x, y) => x.extension.localeCompare(y.extension)),
      [
        { extension: "md", count: 1 },
        { extension: "png", count: 1 },
        { extension: "txt", count: 1 },
      ],
    );

    const search = await app.invoke("search_files", {
      path: docs,
      query: "hello",
      options: { caseSensitive: false, regex: false, extensionFilter: [], folderFilter: "" },
    });
    assert.equal(search.status, 200);
    assert.deepEqual(
      search.value
        .map((r) => ({ fileName: r.fileName, matches: r.matches }))
        .sort((x, y) => x.fileName.localeCompare(y.fileName)),
      [
        { fileName: "a.md", matches: [{ lineNumber: 2, lineContent: "hello world", matchStart: 0, matchEnd: 5 }] },
        { fileName: "B.txt", matches: [{ lineNumber: 1, lineContent: "Hello again", matchStart: 0, matchEnd: 5 }] },
      ],
    );
    const badRegex = await app.invoke("search_files", {
      path: docs,
      query: "(abc",
      options: [true, true, [], ""],
    });
    assert.equal(badRegex.status, 400);
    assert.match(badRegex.value, /^Invalid regex: /);

    const fresh = path.join(docs, "new.md");
    assert.deepEqual(await app.invoke("create_file", { path: fresh }), { status: 200, value: null });
    assert.deepEqual(await app.invoke("create_file", { path: fresh }), {
      status: 400,
      value: "Ya existe un archivo con ese nombre",
    });
    assert.deepEqual(await app.invoke("write_file_content", { path: fresh, content: "é\u0000\u2028" }), {
      status: 200,
      value: null,
    });
    assert.deepEqual(await app.invoke("read_file_content", { path: fresh }), { status: 200, value: "é\u0000\u2028" });
    assert.deepEqual(await app.invoke("read_file_content", { path: path.join(docs, "missing") }), {
      status: 400,
      value: "Failed to read file: No such file or directory (os error 2)",
    });

    const folder = path.join(docs, "sub");
    assert.deepEqual(await app.invoke("create_directory", { path: folder }), { status: 200, value: null });
    const moved = path.join(folder, "moved.md");
    assert.deepEqual(await app.invoke("rename_path", { oldPath: fresh, newPath: moved }), { status: 200, value: null });
    assert.equal(fs.readFileSync(moved, "utf8"), "é\u0000\u2028");
    assert.deepEqual(await app.invoke("delete_path", { path: folder }), { status: 200, value: null });
    assert.equal(fs.existsSync(folder), false);
    assert.deepEqual(await app.invoke("delete_path", { path: folder }), { status: 400, value: "La ruta no existe" });

    assert.deepEqual(await app.invoke("read_file_base64", { path: app.files["docs/pic.png"] }), {
      status: 200,
      value: "data:image/png;base64,iVBORw==",
    });
  });
});
