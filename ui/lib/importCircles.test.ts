// @vitest-environment node
// The page's modules import one way: no file reaches itself through its imports (type-only
// and on-demand imports count too, since they tie the layers together just the same).
import { readdirSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { posix } from "node:path";
import { describe, expect, it } from "vitest";

const STATIC_IMPORT = /(?:^|[;\n}])\s*(?:import|export)\s+(?:type\s+)?(?:[^'";]*?\s+from\s+)?["']([^"']+)["']/g;
const DYNAMIC_IMPORT = /\bimport\(\s*["']([^"']+)["']\s*\)/g;
const SKIPPED_FOLDERS = new Set(["node_modules", "dist", "public"]);

/** Every .ts/.tsx file under `root`, by path relative to it, with its text. */
function readSources(root: string): Map<string, string> {
  const sources = new Map<string, string>();
  const walk = (folder: string) => {
    for (const entry of readdirSync(posix.join(root, folder), { withFileTypes: true })) {
      const path = folder ? `${folder}/${entry.name}` : entry.name;
      if (entry.isDirectory()) {
        if (!SKIPPED_FOLDERS.has(entry.name)) walk(path);
      } else if (/\.tsx?$/.test(entry.name)) {
        sources.set(path, readFileSync(posix.join(root, path), "utf8"));
      }
    }
  };
  walk("");
  return sources;
}

/** The relative imports of each file that name another file of the set. */
function importGraph(sources: Map<string, string>): Map<string, string[]> {
  const resolve = (from: string, spec: string): string | undefined => {
    const base = posix.normalize(posix.join(posix.dirname(from), spec));
    return [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find((c) => sources.has(c));
  };
  const graph = new Map<string, string[]>();
  for (const [file, text] of sources) {
    const targets = new Set<string>();
    for (const pattern of [STATIC_IMPORT, DYNAMIC_IMPORT]) {
      for (const match of text.matchAll(pattern)) {
        const target = match[1].startsWith(".") ? resolve(file, match[1]) : undefined;
        if (target) targets.add(target);
      }
    }
    graph.set(file, [...targets]);
  }
  return graph;
}

/** The groups of files that import each other in a circle (strongly connected components). */
function importCircles(graph: Map<string, string[]>): string[][] {
  let next = 0;
  const order = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const circles: string[][] = [];
  const visit = (file: string) => {
    order.set(file, next);
    low.set(file, next++);
    stack.push(file);
    onStack.add(file);
    for (const target of graph.get(file) ?? []) {
      if (!order.has(target)) {
        visit(target);
        low.set(file, Math.min(low.get(file)!, low.get(target)!));
      } else if (onStack.has(target)) {
        low.set(file, Math.min(low.get(file)!, order.get(target)!));
      }
    }
    if (low.get(file) !== order.get(file)) return;
    const group: string[] = [];
    let member: string;
    do {
      member = stack.pop()!;
      onStack.delete(member);
      group.push(member);
    } while (member !== file);
    if (group.length > 1 || graph.get(file)!.includes(file)) circles.push(group.sort());
  };
  for (const file of graph.keys()) if (!order.has(file)) visit(file);
  return circles;
}

describe("import circles", () => {
  it("finds circles through type-only, re-exported and on-demand imports, and none in a one-way chain", () => {
    const sources = new Map([
      ["registry.ts", 'import { lazy } from "react";\nimport { A } from "./viewers/a";\nconst B = lazy(() => import("./viewers/b"));'],
      ["viewers/a.tsx", 'import type {\n  Props,\n} from "../registry";'],
      ["viewers/b.tsx", 'export { helper } from "./c";'],
      ["viewers/c.ts", 'import "../registry";'],
      ["contract.ts", "export interface Props {}"],
      ["panel.tsx", 'import type { Props } from "./contract";\nimport { A } from "./viewers/a";'],
    ]);
    expect(importCircles(importGraph(sources))).toEqual([["registry.ts", "viewers/a.tsx", "viewers/b.tsx", "viewers/c.ts"]]);
  });

  it("the page has none", () => {
    const root = fileURLToPath(new URL("..", import.meta.url));
    const graph = importGraph(readSources(root));
    expect(graph.size).toBeGreaterThan(100);
    expect(importCircles(graph)).toEqual([]);
  });
});
