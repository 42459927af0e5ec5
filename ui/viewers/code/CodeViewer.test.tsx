import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, waitFor } from "@testing-library/react";
import { CodeViewer, countLines, highlightCode } from "./CodeViewer";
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
    expect(container.querySelector(".code-viewer-text code")?.textContent).toBe(big);
    await waitFor(() => expect(container.querySelector("code.hljs.language-javascript")).not.toBeNull(), { timeout: 20000 });
  }, 30000);
});

describe("long texts", () => {
  it("go in blocks of lines whose numbers stay with their lines, plain and coloured", () => {
    const content = Array.from({ length: 250 }, (_, n) => `let v${n} = ${n};`).join("\n") + "\n";
    for (const language of ["plaintext", "javascript"]) {
      const { gutter, code } = view(content, language);
      const textBlocks = [...code.querySelectorAll<HTMLElement>(":scope > .code-viewer-block")];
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

describe("colours of a large text from the worker", () => {
  it("arrive in batches; the plain blocks stay in place and only those near the view take colours, one at a time", async () => {
    const { vi } = await import("vitest");
    const { markupChunks } = await import("./chunks");
    // A worker that colours in this thread and answers in two batches, as the real one does.
    const posted: unknown[] = [];
    class FakeWorker {
      onmessage: ((event: { data: unknown }) => void) | null = null;
      onerror: (() => void) | null = null;
      postMessage(request: { content: string; language: string }) {
        posted.push(request.language);
        const chunks = markupChunks(highlightCode(request.content, request.language)!);
        const half = Math.ceil(chunks.length / 2);
        setTimeout(() => this.onmessage?.({ data: { chunks: chunks.slice(0, half), last: false } }), 0);
        setTimeout(() => this.onmessage?.({ data: { chunks: chunks.slice(half), last: true } }), 5);
      }
      terminate() {}
    }
    vi.stubGlobal("Worker", FakeWorker);
    vi.doMock("./highlightWorker", () => ({ startHighlightWorker: () => new FakeWorker() }));
    let report: ((entries: { isIntersecting: boolean; target: Element }[]) => void) | null = null;
    vi.stubGlobal(
      "IntersectionObserver",
      class {
        constructor(callback: typeof report) {
          report = callback;
        }
        observe() {}
        unobserve() {}
        disconnect() {}
      },
    );
    try {
      const content = Array.from({ length: 12_000 }, (_, n) => `const value${n} = "${"x".repeat(10)}";`).join("\n");
      const { code } = view(content, "javascript");
      const before = [...code.children];
      await waitFor(() => expect(code.classList.contains("hljs")).toBe(true), { timeout: 20000 });
      expect(posted).toEqual(["javascript"]);
      // The same elements, still plain, waiting to come near the view.
      expect([...code.children]).toEqual(before);
      expect(before.every((block) => block.querySelector("span") === null && block.hasAttribute("data-block"))).toBe(true);
      await waitFor(() => expect(report).not.toBeNull());
      report!([3, 4].map((index) => ({ isIntersecting: true, target: before[index] })));
      await waitFor(() => expect(code.children[4].querySelector(".hljs-keyword")).not.toBeNull());
      expect(code.children[3].querySelector(".hljs-keyword")).not.toBeNull();
      expect([...code.children].filter((block) => block.querySelector(".hljs-keyword"))).toHaveLength(2);
      expect(code.children[5]).toBe(before[5]);
      expect(code.textContent).toBe(content);
    } finally {
      vi.doUnmock("./highlightWorker");
      vi.unstubAllGlobals();
    }
  }, 30000);
});
