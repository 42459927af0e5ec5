import path from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

const here = path.dirname(fileURLToPath(import.meta.url));

export default {
  root: path.join(here, "page"),
  plugins: [react(), tailwindcss()],
  logLevel: "warn",
  build: {
    outDir: process.env.BENCH_OUT,
    emptyOutDir: true,
    target: "safari16",
    chunkSizeWarningLimit: 100000,
    rollupOptions: { input: { tree: path.join(here, "page/tree.html") } },
  },
};
