import { describe, expect, it } from "vitest";
import { markupChunks, textChunks } from "./chunks";
import { highlightCode } from "./highlight";

describe("line blocks", () => {
  it.each([
    ["empty", "", 2, [""]],
    ["fewer lines than a block", "a\nb", 3, ["a\nb"]],
    ["an exact block and its empty last line", "a\nb\n", 2, ["a\nb\n", ""]],
    ["several blocks", "1\n2\n3\n4\n5", 2, ["1\n2\n", "3\n4\n", "5"]],
    ["carriage returns stay in the text", "a\r\nb\r\nc", 2, ["a\r\nb\r\n", "c"]],
  ])("%s", (_name, text, size, expected) => {
    expect(textChunks(text, size)).toEqual(expected);
    expect(markupChunks(text, size)).toEqual(expected);
  });

  it("cuts markup at the text's line ends, closing and reopening the spans that run over them", () => {
    const markup = 'a<span class="c">/* one\ntwo <span class="k">x\ny</span>\nthree */</span>\nend';
    const chunks = markupChunks(markup, 1);
    expect(chunks).toEqual([
      'a<span class="c">/* one\n</span>',
      '<span class="c">two <span class="k">x\n</span></span>',
      '<span class="c"><span class="k">y</span>\n</span>',
      '<span class="c">three */</span>\n',
      "end",
    ]);
  });

  it("gives blocks of real markup that read back as the text, block for block", () => {
    const source = Array.from({ length: 40 }, (_, n) => (n % 7 === 0 ? `/* note ${n}\n   <b>&amp; more */` : `const v${n} = "a < b";`)).join("\n");
    const markup = highlightCode(source, "javascript")!;
    const chunks = markupChunks(markup, 6);
    const texts = textChunks(source, 6);
    expect(chunks.length).toBe(texts.length);
    chunks.forEach((html, index) => {
      const holder = document.createElement("div");
      holder.innerHTML = html;
      expect(holder.textContent).toBe(texts[index]);
      expect(html.split("<span").length).toBe(html.split("</span>").length);
    });
  });
});
