import { describe, expect, it } from "vitest";
import { clampPage, isTextInputTarget, readPageField } from "./PdfNavigation";
import { dataUrlBytes } from "./PdfBytes";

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

describe("keys in text fields", () => {
  it.each([
    ["text input", () => document.createElement("input"), true],
    ["number input", () => Object.assign(document.createElement("input"), { type: "number" }), true],
    ["checkbox", () => Object.assign(document.createElement("input"), { type: "checkbox" }), false],
    ["textarea", () => document.createElement("textarea"), true],
    ["button", () => document.createElement("button"), false],
    ["body", () => document.body, false],
  ])("%s counts as a text field: %s", (_name, make, expected) => {
    expect(isTextInputTarget(make())).toBe(expected);
  });
});

describe("data URL bytes", () => {
  it("decodes the payload whatever the media type says", () => {
    for (const src of ["data:application/pdf;base64,JVBERg==", "data:application/octet-stream;base64,JVBERg==", "data:;base64,JVBERg=="]) {
      expect(Array.from(dataUrlBytes(src))).toEqual([0x25, 0x50, 0x44, 0x46]);
    }
  });

  it("gives no bytes for an empty file and throws on damaged Base64", () => {
    expect(dataUrlBytes("data:image/png;base64,").length).toBe(0);
    expect(() => dataUrlBytes("data:application/pdf;base64,%%%")).toThrow();
  });
});
