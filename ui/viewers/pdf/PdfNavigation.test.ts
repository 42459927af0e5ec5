import { describe, expect, it } from "vitest";
import { clampPage, readPageField } from "./PdfNavigation";

describe("page field and page clamping", () => {
  it.each([
    ["0", 10, 1],
    ["-4", 10, 1],
    ["99", 10, 10],
    ["3.7", 10, 3],
    ["12abc", 20, 12],
    [" 5", 10, 5],
  ])("typed %j with %i pages goes to page %i", (typed, pages, expected) => {
    const value = readPageField(typed);
    expect(value).not.toBeNull();
    expect(clampPage(value!, pages)).toBe(expected);
  });

  it.each(["", "abc", "-", "."])("typed %j reads as no number", (typed) => {
    expect(readPageField(typed)).toBeNull();
  });

  it("goes nowhere while the page count is unknown", () => {
    expect(clampPage(3, null)).toBeNull();
  });
});
