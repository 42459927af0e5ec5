import path from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

const here = path.dirname(fileURLToPath(import.meta.url));

export default {
  root: path.join(here, "page"),
  plugins: [react(), tailwindcss()],
  // As in the interface's own build.
  resolve: { alias: [{ find: /^micromark-util-edit-map$/, replacement: path.join(here, "../../ui/viewers/markdown/editMap.ts") }] },
  // As in the interface's own build: a worker reads HTML fragments and entities without a DOM.
  worker: {
    plugins: () => [
      {
        name: "html-without-dom",
        enforce: "pre",
        resolveId: (id) =>
          ["hast-util-from-html-isomorphic", "decode-named-character-reference"].includes(id) ? path.join(here, "../../ui/node_modules", id, "index.js") : null,
      },
    ],
  },
  logLevel: "warn",
  build: {
    outDir: process.env.BENCH_OUT,
    emptyOutDir: true,
    target: "safari16",
    chunkSizeWarningLimit: 100000,
    rollupOptions: { input: { ours: path.join(here, "page/ours.html"), bare: path.join(here, "page/bare.html"), stages: path.join(here, "page/stages.html"), colour: path.join(here, "page/colour.html"), notebook: path.join(here, "page/notebook.html") } },
  },
};
