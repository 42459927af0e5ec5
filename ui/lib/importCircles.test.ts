// @vitest-environment node
// The page's modules import one way: no file reaches itself through its imports (type-only
// and on-demand imports count too, since they tie the layers together just the same), and no
// folder imports from a floor above its own.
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

// The page's floors, top first: a file imports only from floors below its own. Folders on one
// floor are peers and do not import each other; files at the page's root sit above every floor.
const FLOORS: readonly (readonly string[])[] = [
  ["frame"],
  ["document"],
  ["settings", "update"],
  ["workspace", "viewers", "editor"],
  ["stores"],
  ["formats", "themes", "i18n", "lib"],
];

// The few imports that are right although they run sideways or up; each names its files.
const ALLOWED: readonly { from: string; to: string; why: string }[] = [
  { from: "settings/", to: "update/", why: "the settings page shows the update check and its notice" },
  { from: "viewers/diff/DiffViewer.tsx", to: "editor/", why: "the compare view is the code editor's own diff view" },
  { from: "themes/useTheme.ts", to: "stores/settingsStore.ts", why: "the shown theme follows its setting" },
];

// Tests put floors together to try them, so they may import from any floor.
const isTest = (file: string) => /\.test\.tsx?$|\.testing\.tsx?$|^lib\/testing\//.test(file);

/** Each import of a non-test file that runs sideways or up the floors, as "from -> to"; a file outside every floor is named alone. */
function importsAgainstFloors(
  graph: Map<string, string[]>,
  floors: readonly (readonly string[])[],
  allowed: readonly { from: string; to: string }[],
): string[] {
  const floorOf = (file: string): number | undefined => {
    if (!file.includes("/")) return -1;
    const index = floors.findIndex((floor) => floor.includes(file.slice(0, file.indexOf("/"))));
    return index < 0 ? undefined : index;
  };
  const matches = (path: string, pattern: string) => (pattern.endsWith("/") ? path.startsWith(pattern) : path === pattern);
  const wrong: string[] = [];
  for (const [file, targets] of graph) {
    if (isTest(file)) continue;
    const from = floorOf(file);
    if (from === undefined) {
      wrong.push(file);
      continue;
    }
    for (const target of targets) {
      const to = floorOf(target);
      if (to === undefined || target.split("/")[0] === file.split("/")[0]) continue;
      if (to > from) continue;
      if (allowed.some((rule) => matches(file, rule.from) && matches(target, rule.to))) continue;
      wrong.push(`${file} -> ${target}`);
    }
  }
  return wrong.sort();
}

describe("import order", () => {
  const floors = [["top"], ["mid", "peer"], ["low"]];
  const page = (files: Record<string, string>) =>
    new Map(Object.entries({ "main.tsx": "", "top/a.ts": "", "mid/b.ts": "", "mid/d.ts": "", "peer/e.ts": "", "low/c.ts": "", ...files }));
  it.each([
    ["down, inside a folder and from the root", { "main.tsx": 'import "./top/a";', "top/a.ts": 'import { B } from "../mid/b";', "mid/b.ts": 'import "../low/c";\nimport "./d";' }, []],
    ["up a floor, also type-only and on demand", { "low/c.ts": 'const b = import("../mid/b");', "mid/b.ts": 'import type { A } from "../top/a";' }, ["low/c.ts -> mid/b.ts", "mid/b.ts -> top/a.ts"]],
    ["sideways to a peer", { "mid/b.ts": 'export { E } from "../peer/e";' }, ["mid/b.ts -> peer/e.ts"]],
    ["into the root's files", { "low/c.ts": 'import "../main";' }, ["low/c.ts -> main.tsx"]],
    ["from a folder on no floor", { "stray/x.ts": 'import "../low/c";' }, ["stray/x.ts"]],
    ["up from a test, or by a listed exception", { "low/c.test.ts": 'import "../top/a";', "peer/e.ts": 'import "../mid/d";' }, []],
  ] as Array<[string, Record<string, string>, string[]]>)("%s", (_name, files, expected) => {
    expect(importsAgainstFloors(importGraph(page(files)), floors, [{ from: "peer/e.ts", to: "mid/" }])).toEqual(expected);
  });

  it("the page keeps its floors, with no more than three listed exceptions, each still needed", () => {
    const root = fileURLToPath(new URL("..", import.meta.url));
    const graph = importGraph(readSources(root));
    expect(importsAgainstFloors(graph, FLOORS, ALLOWED)).toEqual([]);
    expect(ALLOWED.length).toBeLessThanOrEqual(3);
    for (const rule of ALLOWED) expect(importsAgainstFloors(graph, FLOORS, ALLOWED.filter((other) => other !== rule)), rule.why).not.toEqual([]);
  });
});
