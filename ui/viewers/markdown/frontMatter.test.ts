import { describe, expect, it } from "vitest";
import { parseFrontMatter, parseFrontMatterValue } from "./frontMatter";

describe("parseFrontMatter", () => {
  it("reads a flat block and returns the rest as the body", () => {
    const { frontmatter, body } = parseFrontMatter("---\ntitle: 'Hello'\nparent:\n  child: x\nno colon\n: empty key\ntitle2: a:b\n---\n# Doc\n");
    expect(frontmatter && [...frontmatter.entries()]).toEqual([
      ["title", "Hello"],
      ["parent", ""],
      ["child", "x"],
      ["title2", "a:b"],
    ]);
    expect(body).toBe("# Doc\n");
  });

  it.each([
    ["an unclosed block", "---\ntitle: x\n# Doc"],
    ["a block not at the start", "\n---\na: 1\n---\n"],
    ["a closing line with more after it", "---\na: 1\n----\nrest"],
  ])("leaves %s alone", (_label, text) => {
    expect(parseFrontMatter(text)).toEqual({ frontmatter: null, body: text });
  });

  it("handles CR LF, an empty block and a closing line at the very end", () => {
    expect([...(parseFrontMatter("---\r\na: 1\r\n---\r\nbody").frontmatter ?? [])]).toEqual([["a", 1]]);
    expect(parseFrontMatter("---\n\n---").frontmatter?.size).toBe(0);
    expect(parseFrontMatter("---\n\n---\nx").body).toBe("x");
  });

  it("keeps the first position and the last value of a repeated key", () => {
    const fm = parseFrontMatter("---\na: 1\nb: 2\na: 3\n---\n").frontmatter;
    expect([...(fm ?? [])]).toEqual([["a", 3], ["b", 2]]);
  });
});

describe("front matter values", () => {
  it.each([
    ["[a, 'b', '']", ["a", "b"]],
    ['["x" , y]', ["x", "y"]],
    ["[a] and [b]", "[a] and [b]"],
    ["true", true],
    ["false", false],
    ["0x10", 16],
    ["1.50", 1.5],
    ["'Hello'", "Hello"],
    ['"quoted', "quoted"],
    ["plain text", "plain text"],
    ["", ""],
  ] as Array<[string, unknown]>)("%j → %j", (raw, expected) => {
    expect(parseFrontMatterValue(raw)).toEqual(expected);
  });
});
