import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

// Packages whose browser build needs a DOM; a worker takes the build they make for workers.
const WITHOUT_DOM = ["hast-util-from-html-isomorphic", "decode-named-character-reference"];
const htmlWithoutDom = {
  name: "html-without-dom",
  enforce: "pre" as const,
  resolveId(id: string) {
    return WITHOUT_DOM.includes(id) ? fileURLToPath(new URL(`./node_modules/${id}/index.js`, import.meta.url)) : null;
  },
};

// One source for the version: the top-level VERSION file, also read by CMake.
const appVersion = readFileSync(new URL("../VERSION", import.meta.url), "utf8").trim();

export default defineConfig({
  root: __dirname,
  publicDir: "public",
  plugins: [react(), tailwindcss()],
  // The Markdown parser's edit batches, without its whole-document copy per list item.
  resolve: { alias: [{ find: /^micromark-util-edit-map$/, replacement: fileURLToPath(new URL("./viewers/markdown/editMap.ts", import.meta.url)) }] },
  // A worker has no DOM: HTML fragments (KaTeX's output) and entities are read without one.
  worker: { plugins: () => [htmlWithoutDom] },
  define: { __APP_VERSION__: JSON.stringify(appVersion) },
  clearScreen: false,
  server: { port: 1420, strictPort: true, host: "127.0.0.1" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "safari16",
    chunkSizeWarningLimit: 8000,
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
    // Loading the heavy libraries takes seconds on a busy or two-core machine;
    // the tests themselves use fake timers where timing matters.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The theme stylesheets are read as text; tests need their real content.
    css: { include: [/\/styles\/preview\//, /\/highlight\.js\/styles\//] },
  },
});
