import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, describe, expect, it } from "vitest";

// The inline script at the top of the page's head.
const html = readFileSync(resolve(__dirname, "index.html"), "utf8");
const script = /<head>[\s\S]*?<script>([\s\S]*?)<\/script>/.exec(html)?.[1] ?? "";

function runPrePaint(stored: string | null, systemDark: boolean) {
  localStorage.clear();
  if (stored !== null) localStorage.setItem("zunta-settings", stored);
  document.documentElement.className = "";
  const matchMedia = (query: string) => ({ matches: systemDark && query.replace(/\s/g, "") === "(prefers-color-scheme:dark)" });
  new Function("matchMedia", script)(matchMedia);
  return document.documentElement.classList.contains("dark");
}

describe("pre-paint script", () => {
  afterEach(() => localStorage.clear());

  it("is the first script of the head, before any module or stylesheet", () => {
    const head = html.slice(html.indexOf("<head>"), html.indexOf("</head>"));
    expect(head.indexOf("<script>")).toBeGreaterThan(0);
    expect(head.indexOf("<script>")).toBeLessThan(head.search(/<script type="module"|<link rel="stylesheet"/) >>> 0);
  });

  it.each([
    ["no stored settings", null, true, false],
    ["dark", JSON.stringify({ state: { themeMode: "dark" }, version: 21 }), false, true],
    ["light", JSON.stringify({ state: { themeMode: "light" }, version: 21 }), true, false],
    ["system, desktop dark", JSON.stringify({ state: { themeMode: "system" } }), true, true],
    ["system, desktop light", JSON.stringify({ state: { themeMode: "system" } }), false, false],
    ["unparsable text", "{not json", true, false],
    ["JSON null", "null", true, false],
    ["record without state", JSON.stringify({ version: 21 }), true, false],
  ])("%s", (_name, stored, systemDark, dark) => {
    expect(runPrePaint(stored, systemDark)).toBe(dark);
  });
});
