import { describe, expect, it } from "vitest";
import { baseViewTypeOf, createRefinementMemory, refineViewType } from "./viewType";
import { clampSplitRatio, clampTocWidth, documentMaxWidth, documentPadding, documentZoom, paragraphSpacing } from "../viewers/shared/layoutSettings";

const OPENAPI = 'openapi: "3.0.0"\ninfo:\n  title: x';

describe("view type refinement", () => {
  it("keeps an OpenAPI tab OpenAPI while it stays active, and forgets it on another tab", () => {
    const memory = createRefinementMemory();
    expect(refineViewType(memory, "/a.yaml", "yaml", OPENAPI, "yaml")).toBe("openapi");
    expect(refineViewType(memory, "/a.yaml", "yaml", "info:\n  title: x", "yaml")).toBe("openapi");
    expect(refineViewType(memory, "/b.md", "markdown", "# x", "md")).toBe("markdown");
    expect(refineViewType(memory, "/a.yaml", "yaml", "info:\n  title: x", "yaml")).toBe("yaml");
  });

  it("sniffs info files and remembers the kind while the text is empty", () => {
    const memory = createRefinementMemory();
    expect(refineViewType(memory, "/x.info", "info", '{"a": 1}', "info")).toBe("json");
    expect(refineViewType(memory, "/x.info", "info", "", "info")).toBe("json");
    expect(refineViewType(memory, "/y.info", "info", "", "info")).toBe("info");
    expect(refineViewType(memory, "/z.txt", "text", "", "txt")).toBe("text");
    expect(refineViewType(memory, "/x.info", "info", "", "info")).toBe("info");
  });

  it("uses markdown without a tab", () => {
    expect(baseViewTypeOf(undefined)).toBe("markdown");
    expect(baseViewTypeOf("a.JSON")).toBe("json");
  });
});

describe("layout settings", () => {
  it.each([
    ["sm", "36rem"],
    ["full", "none"],
    ["huge", "56rem"],
    [undefined, "56rem"],
  ])("max width %s → %s", (value, expected) => expect(documentMaxWidth(value)).toBe(expected));

  it.each([
    ["compact", "0.75rem", "0.5em"],
    ["wide", "2.5rem", "1.5em"],
    ["odd", "1.5rem", "1em"],
  ])("padding and spacing %s", (value, padding, spacing) => {
    expect(documentPadding(value)).toBe(padding);
    expect(paragraphSpacing(value)).toBe(spacing);
  });

  it("zooms only away from 100 % and clamps the drag handles", () => {
    expect(documentZoom(100)).toBeUndefined();
    expect(documentZoom(125)).toBe("125%");
    expect([clampTocWidth(10), clampTocWidth(300), clampTocWidth(900)]).toEqual([180, 300, 400]);
    expect([clampSplitRatio(0), clampSplitRatio(0.5), clampSplitRatio(1)]).toEqual([0.2, 0.5, 0.8]);
  });
});
