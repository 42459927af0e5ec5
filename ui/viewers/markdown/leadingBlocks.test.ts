import { describe, expect, it } from "vitest";
import { leadingBlocks } from "./leadingBlocks";

describe("leadingBlocks", () => {
  it("keeps short documents whole", () => {
    expect(leadingBlocks("# a\n\nb", 100)).toBe("# a\n\nb");
  });

  it.each([
    ["at the first blank line past the limit", "aaaa\n\nbbbb\n\ncccc", 6, "aaaa\n\nbbbb\n"],
    ["never inside fenced code", "aa\n\n```\nx\n\ny\n```\n\nzz", 5, "aa\n\n```\nx\n\ny\n```\n"],
    ["never inside tilde fences", "aa\n\n~~~~\n\n```\n\n~~~~\n\nzz", 5, "aa\n\n~~~~\n\n```\n\n~~~~\n"],
    ["never inside display math", "aa\n\n$$\nx\n\ny\n$$\n\nzz", 5, "aa\n\n$$\nx\n\ny\n$$\n"],
    ["not at all when no blank line follows", "aaaa\nbbbb\ncccc", 2, "aaaa\nbbbb\ncccc"],
  ])("cuts %s", (_label, source, limit, expected) => {
    expect(leadingBlocks(source, limit)).toBe(expected);
  });
});
