import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

// Build steps, shared with the benchmark's pages.

const require = createRequire(import.meta.url);

/** The Markdown parser's edit batches, without its whole-document copy per list item. */
export const editMapAlias = {
  find: /^micromark-util-edit-map$/,
  replacement: fileURLToPath(new URL("./viewers/markdown/editMap.ts", import.meta.url)),
};

// Packages whose browser build needs a DOM; a worker takes the build they make for workers.
const WITHOUT_DOM = ["hast-util-from-html-isomorphic", "decode-named-character-reference"];

/** A worker has no DOM: HTML fragments (KaTeX's output) and entities are read without one. */
export const htmlWithoutDom = {
  name: "html-without-dom",
  enforce: "pre" as const,
  resolveId(id: string) {
    return WITHOUT_DOM.includes(id) ? fileURLToPath(new URL(`./node_modules/${id}/index.js`, import.meta.url)) : null;
  },
};

const ICONS = "@primer/octicons";
const SUBSET = "\0octicons-subset:";

/**
 * The alert boxes take five icons from an icon set whose module holds all of its 1.2 MB; every
 * script that renders Markdown (the page and each of a long text's renderers) compiled it. A
 * module that names its icons as literals gets those icons only; any other use gets the whole set.
 */
export const iconsUsedOnly = {
  name: "icons-used-only",
  enforce: "pre" as const,
  resolveId(id: string, importer?: string) {
    if (id !== ICONS || !importer || importer.startsWith("\0")) return null;
    const code = readFileSync(importer.split("?")[0], "utf8");
    const names = [...code.matchAll(/\bocticons\["([\w-]+)"\]/g)].map((match) => match[1]);
    // A look-up by a value, a member or the set handed on might reach any icon.
    if (names.length === 0 || /\bocticons\s*(\[\s*[^"\s]|\.\w)|[(,=]\s*octicons\s*[),;]/.test(code)) return null;
    return SUBSET + [...new Set(names)].sort().join(",");
  },
  load(id: string) {
    if (!id.startsWith(SUBSET)) return null;
    const data = JSON.parse(readFileSync(require.resolve(`${ICONS}/build/data.json`), "utf8")) as Record<string, unknown>;
    const picked = Object.fromEntries(id.slice(SUBSET.length).split(",").map((name) => [name, data[name]]));
    return `export default ${JSON.stringify(picked)};`;
  },
};

const NAMING = /Object\.defineProperty\(visit, 'name', \{\s*value:\s*'node \(' \+ color\(node\.type \+ \(name \? '<' \+ name \+ '>' : ''\)\) \+ '\)'\s*\}\)/;

/**
 * The tree walker every Markdown step uses renames its visiting function for each node it
 * enters, for stack traces only; in this engine that took a tenth of a long text's parse.
 */
export const visitUnnamed = {
  name: "visit-unnamed",
  enforce: "pre" as const,
  transform(code: string, id: string) {
    if (!/[\\/]unist-util-visit-parents[\\/]lib[\\/]index\.js$/.test(id.split("?")[0])) return null;
    if (!NAMING.test(code)) throw new Error(`${id}: the walker's naming of each node was not found; is the package newer?`);
    return { code: code.replace(NAMING, ""), map: null };
  },
};

/** The steps every script that renders Markdown is built with, the page's and the workers'. */
export const markdownSteps = [iconsUsedOnly, visitUnnamed];

// One source for the version: the top-level VERSION file, also read by CMake.
const appVersion = readFileSync(new URL("../VERSION", import.meta.url), "utf8").trim();

export default defineConfig({
  root: __dirname,
  publicDir: "public",
  plugins: [react(), tailwindcss(), ...markdownSteps],
  resolve: { alias: [editMapAlias] },
  worker: { plugins: () => [htmlWithoutDom, ...markdownSteps] },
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
