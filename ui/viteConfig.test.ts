// @vitest-environment node
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { iconsUsedOnly, visitUnnamed } from "./vite.config";

const whole = createRequire(import.meta.url)("@primer/octicons") as Record<string, { heights: Record<number, { path: string }> }>;

function resolveFrom(code: string): string | null {
  const file = join(mkdtempSync(join(tmpdir(), "icons-")), "importer.js");
  writeFileSync(file, code);
  return iconsUsedOnly.resolveId("@primer/octicons", file);
}

describe("icons used only", () => {
  it("gives a module that looks icons up by name those icons, as the whole set has them", () => {
    const id = resolveFrom('import octicons from "@primer/octicons";\n// octicons docs\nconst a = octicons["info"].heights[16]?.path;\nconst b = octicons["stop"].heights[16]?.path;\n');
    expect(id).not.toBeNull();
    const code = iconsUsedOnly.load(id!)!;
    const picked = JSON.parse(code.replace(/^export default /, "").replace(/;$/, "")) as typeof whole;
    expect(Object.keys(picked).sort()).toEqual(["info", "stop"]);
    expect(picked.info.heights[16].path).toBe(whole.info.heights[16].path);
    expect(picked.stop.heights[16].path).toContain("<path");
  });

  it.each([
    ["a look-up by a value", 'import octicons from "@primer/octicons";\nconst k = "info";\nocticons["info"]; octicons[k];'],
    ["a member", 'import octicons from "@primer/octicons";\nconst icon = octicons.info;'],
    ["the set handed on", 'import octicons from "@primer/octicons";\nuse(octicons);'],
    ["no look-up", 'import octicons from "@primer/octicons";\nexport default octicons;'],
  ])("leaves the whole set to %s", (_label, code) => {
    expect(resolveFrom(code)).toBeNull();
  });

  it("leaves other modules alone", () => {
    expect(iconsUsedOnly.resolveId("katex", "/x.js")).toBeNull();
    expect(iconsUsedOnly.load("/x.js")).toBeNull();
  });
});

describe("the tree walker unnamed", () => {
  const file = createRequire(import.meta.url).resolve("unist-util-visit-parents").replace(/index\.js$/, "lib/index.js");

  it("drops the installed walker's renaming of each node, and nothing else", () => {
    const code = readFileSync(file, "utf8");
    const changed = visitUnnamed.transform(code, file)!.code;
    expect(changed).not.toContain("defineProperty");
    expect(code.length - changed.length).toBeLessThan(200);
    expect(changed).toContain("const subresult = factory(child, offset, grandparents)()");
  });

  it("leaves other files, and fails the build where the walker changed", () => {
    expect(visitUnnamed.transform("x", "/a/unist-util-visit/lib/index.js")).toBeNull();
    expect(() => visitUnnamed.transform("export function visitParents() {}", file)).toThrow(/newer/);
  });
});
