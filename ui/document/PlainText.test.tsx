import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { BLOCK_TEXT_CHARS, PlainText, textBlocks } from "./PlainText";

afterEach(cleanup);

describe("textBlocks", () => {
  const line = (n: number) => `2024-01-01 12:00:00 entry ${n} of the export, with some words after it`;
  it.each([
    ["lines with LF", Array.from({ length: 3000 }, (_, n) => line(n)).join("\n")],
    ["lines with CRLF and a final line break", Array.from({ length: 3000 }, (_, n) => line(n)).join("\r\n") + "\r\n"],
    ["blank lines everywhere", Array.from({ length: 3000 }, (_, n) => (n % 3 === 0 ? "" : line(n))).join("\n") + "\n\n"],
    ["one line without a break", "x".repeat(100_000)],
    ["a byte-order mark and a short text", "\uFEFFshort\n"],
    ["only line breaks", "\n".repeat(50_000)],
  ])("%s: the blocks joined by line feeds are the text", (_name, text) => {
    const blocks = textBlocks(text, 4096);
    expect(blocks.join("\n")).toBe(text);
    if (text.length > 10_000 && text.includes("\n")) expect(blocks.length).toBeGreaterThan(1);
  });
});

describe("PlainText", () => {
  it("shows a short text as one block and a long one as blocks holding all of it", () => {
    const short = render(<PlainText text={"a\nb\n"} style={{ lineHeight: 1.6 }} />);
    expect(short.container.querySelectorAll("pre")).toHaveLength(1);
    expect(short.container.textContent).toBe("a\nb\n");
    cleanup();
    const text = Array.from({ length: 40_000 }, (_, n) => `line ${n}`).join("\n");
    expect(text.length).toBeGreaterThan(BLOCK_TEXT_CHARS);
    const long = render(<PlainText text={text} style={{ lineHeight: 1.6 }} />);
    const blocks = [...long.container.querySelectorAll("pre")];
    expect(blocks.length).toBeGreaterThan(1);
    expect(blocks.map((block) => block.textContent).join("\n")).toBe(text);
  });
});
