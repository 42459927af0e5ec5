import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";
import { editMapAlias, htmlWithoutDom, iconsUsedOnly, visitUnnamed } from "./buildPlugins";

// One source for the version: the top-level VERSION file, also read by CMake.
const appVersion = readFileSync(new URL("../VERSION", import.meta.url), "utf8").trim();

export default defineConfig({
  root: __dirname,
  publicDir: "public",
  plugins: [react(), tailwindcss(), iconsUsedOnly, visitUnnamed],
  resolve: { alias: [editMapAlias] },
  worker: { plugins: () => [htmlWithoutDom, iconsUsedOnly, visitUnnamed] },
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
