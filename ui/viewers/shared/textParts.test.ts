import { describe, expect, it } from "vitest";
import { TextParts, textPartEnd } from "./textParts";

function cut(text: string, size: number): string[] {
  const parts: string[] = [];
  for (let offset = 0; offset < text.length; offset = textPartEnd(text, offset, size)) {
    parts.push(text.slice(offset, textPartEnd(text, offset, size)));
  }
  return parts;
}

describe("a text sent to a worker in parts", () => {
  it.each([
    ["plain text", "# Title\r\nline two\n", 4],
    ["a pair of halves at every boundary", "a😀b😀c😀d😀", 2],
    ["only pairs", "😀😀😀", 3],
    ["a byte-order mark", "\uFEFF{\"cells\": []}", 5],
  ])("%s is never cut between the halves of a character, and joins back whole", (_name, text, size) => {
    const parts = cut(text, size);
    for (const part of parts) expect(/[\uD800-\uDBFF]$/.test(part)).toBe(false);
    const joiner = new TextParts();
    const joined = parts.map((part, index) => joiner.add(part, index === parts.length - 1));
    expect(joined.slice(0, -1).every((value) => value === null)).toBe(true);
    expect(joined[joined.length - 1]).toBe(text);
    expect(joiner.add("next", true)).toBe("next");
  });
});
