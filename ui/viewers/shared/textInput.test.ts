import { describe, expect, it } from "vitest";
import { isTextInputTarget } from "./textInput";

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
