// Deterministic fixtures: a 1 MB Markdown document, a 5 MB TypeScript file and a 5 MB notebook;
// and a real long document read from the shared data beside the repository.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { pngFile } from "../../e2e/lib/png.mjs";

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const GUIDE = "shared/data/long-guide.md";

/**
 * The real long document (a style guide of 838 KB in one Markdown file) with where it was read,
 * or null when it is not there. It lies beside the repository, never in it: `BENCH_GUIDE` names
 * it elsewhere, and a worktree finds it beside its main checkout.
 */
export function guideFixture() {
  const candidates = [process.env.BENCH_GUIDE, path.resolve(REPO, "..", GUIDE)];
  const common = spawnSync("git", ["rev-parse", "--path-format=absolute", "--git-common-dir"], { cwd: REPO, encoding: "utf8" });
  if (common.status === 0 && common.stdout.trim()) candidates.push(path.resolve(common.stdout.trim(), "../..", GUIDE));
  for (const file of candidates) {
    if (file && fs.existsSync(file)) return { file, text: fs.readFileSync(file, "utf8") };
  }
  return null;
}

export function markdownFixture(targetBytes = 1024 * 1024) {
  const parts = [];
  let size = 0;
  for (let section = 1; size < targetBytes; section += 1) {
    const block = [
      `## Section ${section}: measurements and notes`,
      "",
      `Paragraph with **bold**, *italic*, \`code\`, a [link](other.md#part-${section}) and math $a_${section}^2 + b^2 = c^2$.`,
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
      "",
      "| Name | Value | Unit |",
      "|---|---|---|",
      ...Array.from({ length: 6 }, (_, row) => `| item ${section}.${row} | ${section * row} | ms |`),
      "",
      "```ts",
      `function section${section}(input: number[]): number {`,
      "  return input.reduce((sum, value) => sum + value * 2, 0);",
      "}",
      "```",
      "",
      "$$",
      `\\int_0^{${section}} x^2 \\, dx = \\frac{${section}^3}{3}`,
      "$$",
      "",
      `- [x] checked ${section}`,
      `- [ ] open ${section}`,
      "",
    ].join("\n");
    parts.push(block);
    size += block.length + 1;
  }
  return `# Benchmark document\n\n${parts.join("\n")}`;
}

export function codeFixture(targetBytes = 5 * 1024 * 1024) {
  const lines = [];
  let size = 0;
  for (let n = 0; size < targetBytes; n += 1) {
    const line =
      n % 5 === 0
        ? `export function handler${n}(request: Request<string>, limit = ${n}): Promise<number> { // entry ${n}`
        : n % 5 === 1
          ? `  const values = [${n}, ${n + 1}, ${n + 2}].map((value) => value * 2 + limit);`
          : n % 5 === 2
            ? `  if (values.length > 3 && request.body !== "<none>") { throw new Error("bad & wrong ${n}"); }`
            : n % 5 === 3
              ? `  return Promise.resolve(values.reduce((a, b) => a + b, 0));`
              : "}";
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n") + "\n";
}

// Hostile documents: deep nesting that a parser may take long over or refuse.
export function hostileFixtures() {
  return {
    "brackets.md": `${"[".repeat(20000)}deep${"]".repeat(20000)}\n`,
    "quotes.md": `${"> ".repeat(3000)}deep\n`,
  };
}

// A deterministic notebook of about 5 MB in 1,500 cells, as an exported analysis looks: Markdown
// cells with headings, lists, math and links; code cells with stream output; every 25th code
// cell a PNG plot, every 150th an HTML table.
export function notebookFixture(cellCount = 1500, targetBytes = 5 * 1024 * 1024) {
  const random = seeded(7);
  const plots = [0, 1, 2, 3].map((n) => pngBase64(240, 160, seeded(100 + n)));
  const cells = [];
  let code = 0;
  for (let n = 0; n < cellCount; n += 1) {
    if (n % 2 === 0) {
      cells.push({
        cell_type: "markdown",
        metadata: {},
        source: lines([
          `## Step ${n / 2 + 1}: loading and cleaning the readings`,
          "",
          `We take the readings of run ${n} and drop the rows whose **sensor** reported \`NaN\`; the`,
          `mean $\\mu_${n} = \\frac{1}{N}\\sum_i x_i$ is compared with [the previous run](#step-${n / 2}).`,
          "",
          "- the filter keeps rows within three standard deviations",
          `- ${Math.floor(random() * 1000)} rows were dropped in this step`,
          "- the units are converted to *metres per second*",
          "",
          "> Note: the calibration table is applied before the filter.",
        ]),
      });
      continue;
    }
    code += 1;
    const body = Array.from({ length: 16 + (n % 11) }, (_, line) =>
      line === 0
        ? `frame_${n} = pd.read_csv("readings/run_${n}.csv", parse_dates=["time"])  # run ${n}`
        : `values_${line} = [x * ${line} + ${Math.floor(random() * 100)} for x in frame_${n}["speed"] if x > ${line}]  # step ${line}`,
    );
    const outputs = [
      {
        output_type: "stream",
        name: "stdout",
        text: lines(Array.from({ length: 24 }, (_, row) => `run ${n} row ${row}: speed ${(random() * 40).toFixed(3)} m/s, ${Math.floor(random() * 1e6)} samples`)),
      },
    ];
    if (code % 25 === 0) {
      outputs.push({ output_type: "display_data", metadata: {}, data: { "image/png": plots[code % plots.length], "text/plain": ["<Figure size 640x480 with 1 Axes>"] } });
    }
    if (code % 150 === 0) {
      const rows = Array.from({ length: 12 }, (_, row) => `<tr><th>${row}</th><td>${(random() * 100).toFixed(2)}</td><td>${(random() * 100).toFixed(2)}</td></tr>`);
      outputs.push({
        output_type: "execute_result",
        execution_count: code,
        metadata: {},
        data: { "text/html": lines([`<table class="dataframe"><thead><tr><th></th><th>speed</th><th>load</th></tr></thead><tbody>`, ...rows, "</tbody></table>"]), "text/plain": ["frame"] },
      });
    }
    cells.push({ cell_type: "code", execution_count: code, metadata: {}, source: lines(body), outputs });
  }
  const notebook = {
    cells,
    metadata: { kernelspec: { display_name: "Python 3", language: "python", name: "python3" }, language_info: { name: "python" } },
    nbformat: 4,
    nbformat_minor: 5,
  };
  // Padding in the stored metadata of the cells brings the file to its size.
  let text = JSON.stringify(notebook, null, 1);
  const missing = targetBytes - text.length;
  if (missing > 0) {
    const each = Math.floor(missing / cells.length);
    for (const cell of cells) cell.metadata = { tags: ["x".repeat(Math.max(0, each - 40))] };
    text = JSON.stringify(notebook, null, 1);
  }
  return text + "\n";
}

/** Notebook sources are lists of lines, each but the last ending in a line break. */
function lines(list) {
  return list.map((line, index) => (index < list.length - 1 ? `${line}\n` : line));
}

function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

/** A real PNG (a noisy plot-like picture), base64 as a notebook stores it. */
function pngBase64(width, height, random) {
  const png = pngFile(width, height, (x, y) => {
    const curve = Math.abs(y - height / 2 - Math.sin(x / 20) * height * 0.3) < 2;
    const value = curve ? 30 : 230 + Math.floor(random() * 25);
    return [value, curve ? 90 : value, curve ? 200 : value];
  });
  return `${png.toString("base64")}\n`;
}

// Two drafts of a chapter of about 1 MB each (14,000 lines by default) that differ in one line of
// every 97, as two versions of a long text do.
export function draftFixtures(lines = 14000) {
  const chapter = (draft) =>
    Array.from({ length: lines }, (_, n) =>
      n % 97 === 0 && draft === 2 ? `Line ${n} of the chapter, rewritten in the second draft with other words.` : `Line ${n} of the chapter, as the first draft had it, with some words.`,
    ).join("\n") + "\n";
  return { "draft1.txt": chapter(1), "draft2.txt": chapter(2) };
}
