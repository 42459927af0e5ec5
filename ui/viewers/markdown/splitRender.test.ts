import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { markdownSource } from "./pipeline";
import { partStarts } from "./partCuts";
import { runRequest } from "./renderJob";
import type { RenderReply } from "./renderJob";
import { partAnswerer, renderInParts } from "./splitRender";
import type { PartPort, PartReply, PartRequest } from "./splitRender";

// A part's worker in this thread: messages cloned and answered a task later, as between threads.
function inThread(): PartPort {
  const answer = partAnswerer();
  const port: PartPort = {
    onmessage: null,
    postMessage(message: PartRequest) {
      const sent = structuredClone(message);
      setTimeout(() =>
        answer(sent, (reply: PartReply) => {
          const copy = structuredClone(reply);
          setTimeout(() => port.onmessage?.({ data: copy } as MessageEvent<PartReply>), 0);
        }),
      );
    },
    terminate() {
      port.onmessage = null;
    },
  };
  return port;
}

interface Rendered {
  blocks: string[];
  ends: number[];
  headings: unknown;
  split: boolean;
}

function collect(replies: RenderReply[]): Omit<Rendered, "split"> {
  const parts = replies.filter((reply) => reply.type === "part");
  const done = replies.at(-1);
  if (done?.type !== "done") throw new Error(`the render ended with ${JSON.stringify(done)}`);
  return { blocks: parts.flatMap((part) => part.blocks), ends: parts.flatMap((part) => part.ends), headings: done.headings };
}

function whole(source: string) {
  const replies: RenderReply[] = [];
  runRequest({ id: 1, type: "render", source, leadingLimit: Infinity }, (reply) => replies.push(reply));
  return collect(replies);
}

async function inParts(source: string, cuts: (text: string) => number[]): Promise<Rendered> {
  const replies: RenderReply[] = [];
  const split = await renderInParts({ id: 1, type: "render", source, leadingLimit: Infinity }, (reply) => replies.push(reply), inThread, {
    count: 0,
    pieceWeight: 300,
    from: 0,
    cuts,
  });
  if (!split) {
    runRequest({ id: 1, type: "render", source, leadingLimit: Infinity }, (reply) => replies.push(reply));
  }
  return { ...collect(replies), split };
}

const prose = (count: number, word = "Paragraph") =>
  Array.from({ length: count }, (_, n) => `${word} ${n} with *emphasis*, \`code\` and a [link](https://example.org/${n}).\n`).join("\n");

const README = readFileSync(resolve(__dirname, "../../../README.md"), "utf8");
const GUIDE = readFileSync(resolve(__dirname, "../../../e2e/fixtures/docview/guide.md"), "utf8");
// A real changelog, as the page's packages ship it.
const CHANGELOG = readFileSync(resolve(__dirname, "../../node_modules/acorn/CHANGELOG.md"), "utf8");

// Each with what reaches across its blank lines: the parts must still render as the whole does.
const DOCUMENTS: Array<[string, string]> = [
  [
    "references, footnotes and abbreviations defined far from their use",
    `# Notes\n\nSee [the guide][guide], [again][Guide], [not defined][nowhere] and a note[^far].\n\n${prose(6)}\nLater the same note[^far], another[^two] and HTML :smile:.\n\n${prose(6)}\n[guide]: https://example.org/guide "Guide"\n\n[Guide]: https://example.org/second "Second wins never"\n\n[^far]: Defined late, with a [reference][guide] and HTML.\n\n    Its second paragraph[^two].\n\n[^two]: Second.\n\n\`\`\`\n[nowhere]: https://example.org/in-code\n\`\`\`\n\n- [listed]: https://example.org/in-a-list\n\nA [listed] link and [one across\nlines].\n\n*[HTML]: Hyper Text\n\n[one across\nlines]: https://example.org/two-lines\n`,
  ],
  [
    "duplicate headings across the parts",
    `# Intro\n\n${prose(3)}\n# Intro\n\n## Intro 1\n\n${prose(3)}\n## Intro {#intro-3}\n\n# Intro\n\n### Intro\n\nSetext Intro\n============\n\n<h2>Intro</h2>\n\n${prose(2)}\n# Intro $x^2$\n\n# Intro $x^2$\n`,
  ],
  [
    "fences, math and comments holding blank lines and lines that look like starts",
    `Start.\n\n\`\`\`\`md\nNot a heading\n\n\`\`\`\ninner fence\n\`\`\`\n\nStill code\n\`\`\`\`\n\nAfter.\n\n$$\nx = 1\n\ny = 2\n$$\n\nMiddle.\n\n<!-- a comment\n\nNot text\n\n-->\n\n<pre>\n\nkept\n\n</pre>\n\n~~~\nA\n\n    ~~~\nB\n~~~\n\nEnd.\n`,
  ],
  [
    "lists, quotes and definition lists across blank lines",
    `- one\n\n- two\n\n  still two\n\n  \`\`\`\n  code in a list, never closed\n\nParagraph.\n\n> quoted\n\n> another quote\n\nTerm\n: Definition\n\nSecond term\n: Second definition\n\nTerm after a blank\n\n: its definition\n\n1. first\n\n2. second\n\nEnd.\n`,
  ],
  [
    "raw HTML spanning blocks",
    `<details>\n<summary>More</summary>\n\n${prose(3)}\n# Inside\n\n</details>\n\nBetween.\n\n<div class="box">\n\n${prose(2)}\n</div>\n\nAfter.\n`,
  ],
  ["a real README", README],
  ["a real changelog", CHANGELOG],
  ["a guide with tables, code and math", GUIDE],
  ["a real README with CRLF line ends and a byte-order mark", "\uFEFF" + README.replace(/\n/g, "\r\n")],
];

describe("a text rendered in parts", () => {
  it.each(DOCUMENTS)("gives %s as one render does, cut at any start", async (_label, content) => {
    const source = markdownSource(content);
    const reference = whole(source);
    const starts = partStarts(source);
    expect(starts.length).toBeGreaterThan(1);
    // Every start alone, then all of them at once.
    const step = Math.max(1, Math.floor(starts.length / 12));
    const cuts = [...starts.filter((_, index) => index % step === 0).map((start) => [start]), starts];
    let split = 0;
    for (const at of cuts) {
      const rendered = await inParts(source, () => at);
      if (rendered.split) split += 1;
      expect({ at, blocks: rendered.blocks, headings: rendered.headings }).toEqual({ at, blocks: reference.blocks, headings: reference.headings });
      // Where a node made by a step has no place of its own, the HTML parser gives it the one it
      // stands at, which depends on the raw HTML before it: such ends may differ, never their order.
      expect(rendered.ends).toEqual([...rendered.ends].sort((a, b) => a - b));
      expect(rendered.ends.at(-1)).toBe(reference.ends.at(-1));
      if (!/<[a-z!]/i.test(source)) expect(rendered.ends).toEqual(reference.ends);
    }
    expect(split).toBeGreaterThan(0);
  });
});

describe("a part's worker that breaks", () => {
  const source = markdownSource(GUIDE);
  const halves = (text: string) => [partStarts(text)[Math.floor(partStarts(text).length / 2)]];

  it.each([
    ["stops", (port: PartPort) => port.onerror?.({ message: "gone", preventDefault() {} } as ErrorEvent)],
    ["fails its part", (port: PartPort) => port.onmessage?.({ data: { kind: "failed", message: "bad" } } as MessageEvent<PartReply>)],
  ])("leaves the text to one render when it %s before any markup went out", async (_label, breakPort) => {
    const replies: RenderReply[] = [];
    let made = 0;
    const spawn = (): PartPort => {
      made += 1;
      if (made === 1) return inThread();
      const port: PartPort = { onmessage: null, onerror: null, postMessage: () => setTimeout(() => breakPort(port), 0), terminate: () => {} };
      return port;
    };
    const split = await renderInParts({ id: 1, type: "render", source, leadingLimit: Infinity }, (reply) => replies.push(reply), spawn, {
      count: 0,
      pieceWeight: 300,
      from: 0,
      cuts: halves,
    });
    expect(split).toBe(false);
    expect(replies).toEqual([]);
  });
});
