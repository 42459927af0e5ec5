import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, waitFor } from "@testing-library/react";
import { CodeViewer, blockTextClip, countLines, highlightCode } from "./CodeViewer";
import { textChunks } from "./chunks";
import { useSettingsStore } from "../../stores/settingsStore";

afterEach(cleanup);

function view(content: string, language?: string, hideHeader = false) {
  const { container } = render(<CodeViewer content={content} language={language} fileName="file.txt" hideHeader={hideHeader} />);
  return {
    container,
    gutter: container.querySelector<HTMLElement>(".code-viewer-gutter")!,
    code: container.querySelector<HTMLElement>(".code-viewer-text code")!,
    header: container.querySelector<HTMLElement>(".code-viewer-header"),
  };
}

describe("line numbers", () => {
  it.each([
    ["", 1, "4ch"],
    ["1\n2\n3\n4\n5\n6\n7\n8\n9", 9, "4ch"],
    ["1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 10, "5ch"],
    ["a\nb\nc\n", 4, "4ch"],
    ["a\r\nb\r\nc", 3, "4ch"],
  ])("%j has %i numbered lines, gutter %s", (content, lines, width) => {
    const { gutter, code } = view(content, "plaintext");
    expect(gutter.textContent?.split("\n")).toEqual(Array.from({ length: lines }, (_, i) => String(i + 1)));
    expect(gutter.style.width).toBe(width);
    expect(code.textContent).toBe(content);
    expect(countLines(content)).toBe(lines);
  });
});

describe("highlighting", () => {
  it("colours a known language and an alias", () => {
    const { code } = view("def f():\n  return 1", "python");
    expect(code.className).toBe("hljs language-python");
    expect(code.querySelector(".hljs-keyword")).not.toBeNull();
    expect(highlightCode("<a/>", "html")).toContain("hljs-tag");
    expect(highlightCode("FROM debian", "dockerfile")).toContain("hljs-keyword");
  });

  it("falls back to detection for an unknown language but keeps its class", () => {
    const { code } = view("function f() { return 1; }", "nosuchlanguage");
    expect(code.className).toBe("hljs language-nosuchlanguage");
    expect(code.querySelector("[class^=hljs-]")).not.toBeNull();
    // Detection compiles every grammar the first time; slow on a loaded machine.
  }, 60_000);

  it.each([["plaintext"], [undefined], [""]])("shows %j uncoloured", (language) => {
    const { code } = view("if (a < b) { x(); }", language);
    expect(code.className).toBe("");
    expect(code.children.length).toBe(0);
  });

  it.each([
    ["CRLF", "const a = 1;\r\n/* two\r\n   lines */\r\nlet b = `x\r\ny`;\r\n"],
    ["a lone carriage return", "let a = 1;\rlet b = 2;\n"],
  ])("keeps the line ends of %s in the coloured text", (_label, text) => {
    const { code } = view(text, "typescript");
    expect(code.querySelector(".hljs-keyword")).not.toBeNull();
    expect(code.textContent).toBe(text);
  });

  it.each([["javascript"], ["plaintext"]])("shows markup characters literally (%s)", (language) => {
    const text = 'const s = "<b>&amp;</b>"; // <script>x</script>';
    const { code, container } = view(text, language);
    expect(code.textContent).toBe(text);
    expect(container.querySelector("script, b")).toBeNull();
  });
});

describe("layout", () => {
  it("draws the header unless hidden", () => {
    expect(view("x", "rust").header?.textContent).toBe("RUST-file.txt");
    expect(view("x", undefined).header?.textContent).toBe("-file.txt");
    expect(view("x", "rust", true).header).toBeNull();
  });

  it("takes its font settings from the store", () => {
    useSettingsStore.setState({ fontSize: 20, lineHeight: 1.8, fontFamilyMono: "MyMono" });
    const { container, gutter, code } = view("x", "plaintext");
    const root = container.firstElementChild as HTMLElement;
    expect(root.style.fontSize).toBe("20px");
    expect(root.style.lineHeight).toBe("1.8");
    expect(gutter.style.fontFamily).toBe("MyMono");
    expect(code.parentElement?.style.fontFamily).toBe("MyMono");
  });

  it("shows a large file as plain text before colouring it", async () => {
    const big = "x\n".repeat(100_001);
    const { container } = view(big, "javascript");
    expect(container.querySelector("code.hljs")).toBeNull();
    expect(big.startsWith(container.querySelector(".code-viewer-text code")!.textContent!)).toBe(true);
    await waitFor(() => expect(container.querySelector("code.hljs.language-javascript")).not.toBeNull(), { timeout: 20000 });
    expect(container.querySelector(".code-viewer-text code")?.textContent).toBe(big);
  }, 30000);
});

describe("long texts", () => {
  it("go in blocks of lines whose numbers stay with their lines, plain and coloured", () => {
    const content = Array.from({ length: 250 }, (_, n) => `let v${n} = ${n};`).join("\n") + "\n";
    for (const language of ["plaintext", "javascript"]) {
      const { gutter, code } = view(content, language);
      const textBlocks = [...code.querySelectorAll<HTMLElement>(".code-viewer-block")];
      const numberBlocks = [...gutter.querySelectorAll<HTMLElement>(".code-viewer-block")];
      expect(textBlocks.map((block) => block.textContent!.split("\n").length - 1)).toEqual([100, 100, 50]);
      expect(numberBlocks.map((block) => block.textContent!.split("\n")[0])).toEqual(["1", "101", "201"]);
      expect(numberBlocks[2].textContent!.split("\n").at(-1)).toBe("251");
      expect(code.textContent).toBe(content);
      expect(textBlocks[1].style.containIntrinsicHeight).toBe(numberBlocks[1].style.containIntrinsicHeight);
      cleanup();
    }
  });
});

describe("a large text's blocks", () => {
  const lines = (count: number, word: string) => Array.from({ length: count }, (_, n) => `const ${word}${n} = ${n}; // ${"-".repeat(60)}`).join("\n");
  const blocksOf = (root: Element, column: string) => [...root.querySelectorAll(`${column} .code-viewer-block`)];

  it("go in a slice at a time after the first ones, the rest keeping their place, until the text is whole", async () => {
    const content = lines(5_000, "a");
    const { container, gutter, code } = view(content, "plaintext");
    const first = blocksOf(container, ".code-viewer-text");
    expect(first.length).toBeGreaterThan(0);
    expect(first.length).toBeLessThan(50);
    expect(blocksOf(container, ".code-viewer-gutter")).toHaveLength(first.length);
    expect(content.startsWith(code.textContent!)).toBe(true);
    // The lines not yet in the page hold their place in both columns.
    const rest = container.querySelectorAll<HTMLElement>(".code-viewer-rest");
    expect(rest).toHaveLength(2);
    expect(rest[0].style.height).toBe(`calc(var(--code-line) * ${5_000 - first.length * 100})`);
    await waitFor(() => expect(blocksOf(container, ".code-viewer-text")).toHaveLength(50), { timeout: 20000 });
    expect(code.textContent).toBe(content);
    expect(gutter.textContent!.split("\n").at(-1)).toBe("5000");
    expect(container.querySelector(".code-viewer-rest")).toBeNull();
    // The first blocks stayed the same elements.
    expect(blocksOf(container, ".code-viewer-text").slice(0, first.length)).toEqual(first);
  }, 30000);

  it("of a text replaced meanwhile are never mixed with the new text's", async () => {
    const { container, rerender } = (() => {
      const result = render(<CodeViewer content={lines(4_000, "old")} language="plaintext" fileName="a.ts" />);
      return { container: result.container, rerender: result.rerender };
    })();
    const next = lines(3_000, "new");
    rerender(<CodeViewer content={next} language="plaintext" fileName="a.ts" />);
    const code = container.querySelector(".code-viewer-text code")!;
    expect(code.textContent).not.toContain("old");
    await waitFor(() => expect(code.textContent).toBe(next), { timeout: 20000 });
    expect(blocksOf(container, ".code-viewer-text")).toHaveLength(30);
  }, 30000);

  it("are all drawn at once for a print", async () => {
    const { setPrinting } = await import("../../lib/printing");
    const content = lines(5_000, "p");
    const { container, code } = view(content, "plaintext");
    try {
      setPrinting(true);
      expect(code.textContent).toBe(content);
      expect(container.querySelector(".code-viewer-rest")).toBeNull();
    } finally {
      setPrinting(false);
    }
  });
});

/**
 * A worker that colours in this thread and answers in two batches, as the real one does, only
 * when `answer` is called; and an observer whose reports the test makes.
 */
async function colourStubs() {
  const { vi } = await import("vitest");
  const { markupChunks } = await import("./chunks");
  const stubs = {
    posted: [] as { part: string; last: boolean; language: string }[],
    workers: [] as FakeWorker[],
    report: null as ((entries: { isIntersecting: boolean; target: Element }[]) => void) | null,
    answer: () => {},
    restore: () => {
      vi.doUnmock("./highlightWorker");
      vi.unstubAllGlobals();
    },
  };
  class FakeWorker {
    onmessage: ((event: { data: unknown }) => void) | null = null;
    onerror: (() => void) | null = null;
    terminated = false;
    private parts: string[] = [];
    constructor() {
      stubs.workers.push(this);
    }
    postMessage(request: { part: string; last: boolean; language: string }) {
      stubs.posted.push(request);
      this.parts.push(request.part);
      if (!request.last) return;
      const chunks = markupChunks(highlightCode(this.parts.join(""), request.language)!);
      const half = Math.ceil(chunks.length / 2);
      stubs.answer = () => {
        if (this.terminated) return;
        this.onmessage?.({ data: { chunks: chunks.slice(0, half), last: false } });
        setTimeout(() => !this.terminated && this.onmessage?.({ data: { chunks: chunks.slice(half), last: true } }), 5);
      };
    }
    terminate() {
      this.terminated = true;
    }
  }
  vi.stubGlobal("Worker", FakeWorker);
  vi.doMock("./highlightWorker", () => ({ startHighlightWorker: () => new FakeWorker() }));
  vi.stubGlobal(
    "IntersectionObserver",
    class {
      constructor(callback: typeof stubs.report) {
        stubs.report = callback;
      }
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
  return stubs;
}

/** The text of an element as runs of the highlighter's classes they sit in, joined where the classes agree. */
function colouredRuns(root: Element): Array<[string, string]> {
  const runs: Array<[string, string]> = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const classes: string[] = [];
    for (let up = node.parentElement; up && up !== root; up = up.parentElement) {
      for (const name of up.classList) if (name.startsWith("hljs-")) classes.unshift(name);
    }
    const key = classes.join(" ");
    const last = runs[runs.length - 1];
    if (last && last[0] === key) last[1] += node.textContent;
    else runs.push([key, node.textContent ?? ""]);
  }
  return runs;
}

describe("colours of a large text from the worker", () => {
  const blocksOf = (code: Element) => [...code.querySelectorAll(".code-viewer-block")];
  const longLines = (count: number, line: (n: number) => string) => Array.from({ length: count }, (_, n) => line(n)).join("\n");

  it("arrive in batches; the plain blocks stay in place and only those near the view take colours, a few lines at a time", async () => {
    const stubs = await colourStubs();
    try {
      // An emoji across the end of the first part the text is posted in.
      const lines = longLines(12_000, (n) => `const value${n} = "${"x".repeat(10)}";`);
      const cut = 256 * 1024 - 1;
      const content = `${lines.slice(0, cut)}"\u{1F600}"${lines.slice(cut)}`;
      const { code } = view(content, "javascript");
      await waitFor(() => expect(blocksOf(code)).toHaveLength(120), { timeout: 20000 });
      const before = blocksOf(code);
      await waitFor(() => expect(stubs.posted.at(-1)?.last).toBe(true));
      stubs.answer();
      await waitFor(() => expect(code.classList.contains("hljs")).toBe(true), { timeout: 20000 });
      // The worker has the text character for character, in parts that never split a character.
      expect(stubs.posted.length).toBeGreaterThan(1);
      expect(stubs.posted.every((message) => message.language === "javascript" && !/[\uD800-\uDBFF]$/.test(message.part))).toBe(true);
      expect(stubs.posted.map((message) => message.part).join("")).toBe(content);
      // The same elements, still plain, waiting to come near the view.
      expect(blocksOf(code)).toEqual(before);
      expect(before.every((block) => block.querySelector("span") === null)).toBe(true);
      await waitFor(() => expect(stubs.report).not.toBeNull());
      stubs.report!([3, 4].map((index) => ({ isIntersecting: true, target: before[index] })));
      // Block 3 takes its colours a piece of lines at a time, its other lines plain meanwhile.
      await waitFor(() => expect(before[3].querySelector(".hljs-keyword")).not.toBeNull());
      const keywords = (block: Element) => block.querySelectorAll(".hljs-keyword").length;
      expect(keywords(before[3])).toBeLessThan(100);
      expect(before[3].textContent).toBe(content.split("\n").slice(300, 400).join("\n") + "\n");
      await waitFor(() => expect(keywords(before[4])).toBe(100));
      expect(keywords(before[3])).toBe(100);
      expect(blocksOf(code)).toEqual(before);
      expect(blocksOf(code).filter((block) => block.querySelector(".hljs-keyword"))).toHaveLength(2);
      expect(code.textContent).toBe(content);
    } finally {
      stubs.restore();
    }
  }, 30000);

  it.each([
    ["CRLF lines and a block comment over block ends", longLines(14_000, (n) => (n % 97 === 0 ? "/* a comment\r\n   over lines */ let c = 1;" : `let v${n} = "x\\"y";`)).replaceAll("\n", "\r\n")],
    ["a byte-order mark", `\uFEFF${longLines(12_000, (n) => `const b${n} = ${n};`)}\n`],
    ["a very long line", `${longLines(500, (n) => `let a${n} = 1;`)}\nconst long = "${"y".repeat(300_000)}";\n${longLines(500, (n) => `let z${n} = 2;`)}`],
    ["no newline at the end, many-byte characters at the ends of pieces", longLines(8_000, (n) => `const s${n} = "ünï ✓ \u{1F600}${n % 20 === 19 ? "\u{1F600}" : ""}";`)],
  ])("applied in pieces equal the colours of the whole text at once: %s", async (_label, content) => {
    const stubs = await colourStubs();
    try {
      const { code } = view(content, "typescript");
      await waitFor(() => expect(stubs.posted.at(-1)?.last).toBe(true), { timeout: 20000 });
      stubs.answer();
      await waitFor(() => expect(code.classList.contains("hljs")).toBe(true), { timeout: 20000 });
      await waitFor(() => expect(stubs.report).not.toBeNull());
      const blocks = blocksOf(code);
      stubs.report!(blocks.map((target) => ({ isIntersecting: true, target })));
      // Every block coloured whole: no line of it left as plain text.
      const whole = (block: Element) => block.childNodes.length > 0 && [...block.childNodes].every((node) => node.nodeType === Node.ELEMENT_NODE);
      await waitFor(() => expect(blocks.every(whole)).toBe(true), { timeout: 20000 });
      expect(blocksOf(code)).toEqual(blocks);
      expect(code.textContent).toBe(content);
      const pieces = colouredRuns(code);
      cleanup();
      stubs.restore();
      // At once: without a worker and an observer, every block takes its whole markup together.
      const { code: atOnce } = view(content, "typescript");
      await waitFor(() => expect(atOnce.classList.contains("hljs")).toBe(true), { timeout: 20000 });
      const reference = colouredRuns(atOnce);
      expect(reference.length).toBeGreaterThan(1000);
      // The first run that differs, with its neighbours (a diff of the whole would be huge).
      const differs = pieces.findIndex((run, index) => run[0] !== reference[index]?.[0] || run[1] !== reference[index]?.[1]);
      expect(differs === -1 ? null : [pieces.slice(differs - 1, differs + 2), reference.slice(differs - 1, differs + 2)]).toBeNull();
      expect(pieces.length).toBe(reference.length);
    } finally {
      stubs.restore();
    }
  }, 60000);

  it("of a text replaced while they arrive are never shown; closing the view ends the work", async () => {
    const stubs = await colourStubs();
    try {
      const old = longLines(12_000, (n) => `const old${n} = ${n};`);
      const next = longLines(11_000, (n) => `let fresh${n} = ${n};`);
      const { container, rerender, unmount } = render(<CodeViewer content={old} language="typescript" fileName="a.ts" />);
      const code = container.querySelector(".code-viewer-text code")!;
      await waitFor(() => expect(stubs.posted.at(-1)?.last).toBe(true), { timeout: 20000 });
      const answerOld = stubs.answer;
      rerender(<CodeViewer content={next} language="typescript" fileName="a.ts" />);
      expect(stubs.workers[0].terminated).toBe(true);
      // The old worker's answer, had it come, is not taken.
      answerOld();
      await new Promise((resolve) => setTimeout(resolve, 20));
      expect(code.textContent).not.toContain("old");
      await waitFor(() => expect(stubs.workers).toHaveLength(2));
      await waitFor(() => expect(stubs.posted.at(-1)?.last).toBe(true), { timeout: 20000 });
      stubs.answer();
      await waitFor(() => expect(code.classList.contains("hljs")).toBe(true), { timeout: 20000 });
      expect(code.textContent).toBe(next);
      // Closed while colouring a block in view: nothing more happens after.
      stubs.report!(blocksOf(code).slice(0, 2).map((target) => ({ isIntersecting: true, target })));
      const third = longLines(12_000, (n) => `var late${n} = ${n};`);
      rerender(<CodeViewer content={third} language="typescript" fileName="a.ts" />);
      const posted = stubs.posted.length;
      unmount();
      expect(stubs.workers.every((worker) => worker.terminated)).toBe(true);
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(stubs.posted.length).toBe(posted);
      expect(stubs.workers.every((worker) => worker.terminated)).toBe(true);
    } finally {
      stubs.restore();
    }
  }, 60000);
});

describe("copying a text laid out in blocks", () => {
  // Blocks as the viewer lays them out: some coloured, some plain, the last ones not in the page.
  const content = Array.from({ length: 450 }, (_, n) => `line ${n} <${n % 7}> & "x"\r`).join("\n") + "\n";
  const chunks = textChunks(content, 100);
  function layout(inPage: number) {
    const pre = document.createElement("pre");
    const code = document.createElement("code");
    pre.append(code);
    chunks.slice(0, inPage).forEach((chunk, index) => {
      const block = document.createElement("span");
      block.className = "code-viewer-block";
      if (index % 2 === 0) block.textContent = chunk;
      else block.innerHTML = chunk.split("\n").map((line) => `<span class="hljs-keyword">${line.replace(/&/g, "&amp;").replace(/</g, "&lt;")}</span>`).join("\n");
      code.append(block);
    });
    code.append(Object.assign(document.createElement("span"), { className: "code-viewer-rest" }));
    document.body.replaceChildren(pre);
    return { pre, blocks: [...code.querySelectorAll<HTMLElement>(".code-viewer-block")], rest: code.lastElementChild! };
  }
  const at = (block: HTMLElement, offset: number): [Node, number] => {
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const length = (node as Text).data.length;
      if (offset <= length) return [node, offset];
      offset -= length;
    }
    throw new Error("past the block");
  };

  it("copies exactly the characters selected, across blocks coloured or not", () => {
    const { pre, blocks } = layout(5);
    const range = document.createRange();
    range.setStart(...at(blocks[0], 17));
    range.setEnd(...at(blocks[3], 40));
    const start = 17;
    const end = chunks[0].length + chunks[1].length + chunks[2].length + 40;
    expect(blockTextClip(pre, chunks, content, range, false)?.text).toBe(content.slice(start, end));
    expect(blockTextClip(pre, chunks, content, range, true)?.text).toBe(content);
  });

  it("reaches into the blocks not in the page when the selection ends past them", () => {
    const { pre, blocks, rest } = layout(2);
    const range = document.createRange();
    range.setStart(...at(blocks[1], 3));
    range.setEndAfter(rest);
    expect(blockTextClip(pre, chunks, content, range, false)?.text).toBe(content.slice(chunks[0].length + 3));
    // Between two blocks: from the start of the second.
    range.setStart(blocks[1].parentNode!, 1);
    expect(blockTextClip(pre, chunks, content, range, false)?.text).toBe(content.slice(chunks[0].length));
  });

  it("leaves a text of one block to the engine", () => {
    const short = "one\ntwo\n";
    const { container } = render(<CodeViewer content={short} fileName="a.txt" />);
    const range = document.createRange();
    range.selectNodeContents(container.querySelector("code")!);
    expect(blockTextClip(container.querySelector("pre.code-viewer-text")!, textChunks(short), short, range, false)).toBeNull();
  });
});
