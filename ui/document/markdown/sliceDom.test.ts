import { describe, expect, it } from "vitest";
import { DIAGRAM_CLASS } from "./blockHtml";
import { SliceHost } from "./sliceDom";

describe("SliceHost letting go", () => {
  it("empties the blocks it no longer shows, but not what the page mounted in a diagram", () => {
    const host = document.createElement("div");
    const removed: Element[] = [];
    const view = new SliceHost(host, (_added, gone) => removed.push(...gone));
    const kept = { key: "a", blocks: ["<p>kept <b>words</b></p>"] };
    view.show([kept, { key: "b", blocks: ["<p>old <i>words</i></p>", `<span class="${DIAGRAM_CLASS}"></span>`] }], true);
    const [keptBlock, oldBlock, placeholder] = host.querySelectorAll("p, span");
    placeholder.append(document.createElement("svg"));

    // A new render that keeps the first block: the others are dropped once it is complete.
    view.show([{ key: "c", blocks: ["<p>kept <b>words</b></p>"] }], true);
    expect(host.querySelector("p")).toBe(keptBlock);
    expect(keptBlock.textContent).toBe("kept words");
    expect(oldBlock.childNodes.length).toBe(0);
    expect(removed).toEqual([placeholder]);
    expect(placeholder.childNodes.length).toBe(1);

    view.clear();
    expect(host.childNodes.length).toBe(0);
    expect(keptBlock.childNodes.length).toBe(0);
  });
});
