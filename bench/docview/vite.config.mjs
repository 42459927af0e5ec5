import path from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { editMapAlias, htmlWithoutDom, markdownSteps } from "../../ui/vite.config.ts";

const here = path.dirname(fileURLToPath(import.meta.url));

export default {
  root: path.join(here, "page"),
  // As in the interface's own build.
  plugins: [react(), tailwindcss(), ...markdownSteps],
  resolve: { alias: [editMapAlias] },
  worker: { plugins: () => [htmlWithoutDom, ...markdownSteps] },
  logLevel: "warn",
  build: {
    outDir: process.env.BENCH_OUT,
    emptyOutDir: true,
    target: "safari16",
    chunkSizeWarningLimit: 100000,
    rollupOptions: { input: { ours: path.join(here, "page/ours.html"), bare: path.join(here, "page/bare.html"), stages: path.join(here, "page/stages.html"), colour: path.join(here, "page/colour.html"), notebook: path.join(here, "page/notebook.html") } },
  },
};
