import { describe, expect, it, vi } from "vitest";
import { DIAGRAM_CLASS } from "./blockHtml";
import { SliceHost } from "./sliceDom";
import type { Slice } from "./sliceDom";

const block = (text: string) => `<p>${text}</p>`;
const DIAGRAM = '<div class="md-diagram" data-diagram-source="graph TD; A-->B;"></div>';

/** Slices of `perSlice` blocks each, keyed as the renderer keys them. */
function slicesOf(blocks: string[], perSlice: number, prefix = "s"): Slice[] {
  const slices: Slice[] = [];
  for (let start = 0; start < blocks.length; start += perSlice) slices.push({ key: `${prefix}${slices.length}`, blocks: blocks.slice(start, start + perSlice) });
  return slices;
}

function mount() {
  const host = document.createElement("div");
  document.body.append(host);
  const diagrams = { added: [] as Element[], removed: [] as Element[] };
  const view = new SliceHost(host, (added, removed) => {
    diagrams.added.push(...added);
    diagrams.removed.push(...removed);
  });
  return { host, view, diagrams };
}

/** The blocks on the page in order, as their text, with the wrappers checked on the way. */
function shownBlocks(host: HTMLElement): string[] {
  for (const group of host.children) {
    expect(group.className).toBe("md-group");
    expect(group.childElementCount).toBeGreaterThan(0);
    for (const slice of group.children) expect(slice.className).toBe("md-slice");
  }
  return [...host.querySelectorAll(".md-slice > *")].map((element) => element.textContent ?? "");
}

describe("the slices of a document", () => {
  it("show a render committed in parts as its blocks in order, in few groups of few slices", () => {
    const { host, view } = mount();
    const texts = Array.from({ length: 1800 }, (_, n) => `Block ${n}`);
    const slices = slicesOf(texts.map(block), 2);
    // As the renderer commits: the list grows by a few slices at a time, the slices already shown
    // the same objects.
    let shown = 0;
    for (let step = 1; shown < slices.length; step = (step % 7) + 1) {
      shown = Math.min(slices.length, shown + step);
      view.show(slices.slice(0, shown), shown === slices.length);
    }
    expect(shownBlocks(host)).toEqual(texts);
    const largest = Math.max(...[...host.children].map((group) => group.childElementCount));
    // Both the groups and the slices of one stay about the square root of the slices' number.
    expect(host.childElementCount).toBeLessThanOrEqual(2 * Math.sqrt(slices.length));
    expect(largest).toBeLessThanOrEqual(2 * Math.sqrt(slices.length));
  });

  it.each([
    ["inside a group", 100],
    ["at a group's start", 16],
    ["at the first slice", 0],
  ])("never keep the old render's slices when the list changes %s", (_where, kept) => {
    const { host, view } = mount();
    const old = slicesOf(Array.from({ length: 600 }, (_, n) => block(`Old ${n}`)), 2);
    view.show(old, true);
    const replacement = [...old.slice(0, kept), ...slicesOf(Array.from({ length: 90 }, (_, n) => block(`New ${n}`)), 3, "n")];
    view.show(replacement, true);
    const expected = replacement.flatMap((slice) => slice.blocks.map((markup) => markup.slice(3, -4)));
    expect(shownBlocks(host)).toEqual(expected);
    // Cut back to fewer than were there, then to nothing.
    view.show(replacement.slice(0, 5), true);
    expect(shownBlocks(host)).toEqual(expected.slice(0, 5 * (kept >= 5 ? 2 : 3)));
    view.clear();
    expect(host.childElementCount).toBe(0);
  });

  it("keep the nodes of unchanged blocks through an edit that moves them to other slices and groups", () => {
    const { host, view, diagrams } = mount();
    const texts = Array.from({ length: 900 }, (_, n) => `Block ${n}`);
    const markup = texts.map(block);
    markup[500] = DIAGRAM;
    view.show(slicesOf(markup, 2), true);
    expect(diagrams.added.length).toBe(1);
    const groupOf = (node: Element) => [...host.children].indexOf(node.closest(".md-group")!);
    const before = [...host.querySelectorAll(".md-slice > *")];
    const groupsBefore = before.map(groupOf);
    // An edit at the start: a block goes in first, and the render cuts its slices anew.
    const edited = [block("Inserted"), ...markup];
    const firstPart = slicesOf(edited.slice(0, 301), 3, "e");
    view.show(firstPart, false);
    view.show([...firstPart, ...slicesOf(edited.slice(301), 3, "f")], true);
    const after = [...host.querySelectorAll(".md-slice > *")];
    expect(after.length).toBe(before.length + 1);
    expect(after[0].textContent).toBe("Inserted");
    after.slice(1).forEach((node, index) => expect(node).toBe(before[index]));
    // Most blocks are now in another group than before.
    const moved = after.slice(1).filter((node, index) => groupOf(node) !== groupsBefore[index]).length;
    expect(moved).toBeGreaterThan(before.length / 2);
    // The diagram stayed mounted; once its block goes, it is reported gone.
    expect(diagrams.added.length).toBe(1);
    expect(diagrams.removed.length).toBe(0);
    view.show(slicesOf(texts.map(block), 2, "g"), true);
    expect(diagrams.removed).toEqual(diagrams.added);
    expect(shownBlocks(host)).toEqual(texts);
  });
});

describe("SliceHost letting go", () => {
  it("empties the blocks it no longer shows, but not what the page mounted in a diagram", async () => {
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
    // Emptied a few milliseconds' worth a task: what earlier views let go of may come first.
    await vi.waitFor(() => expect(oldBlock.childNodes.length).toBe(0));
    expect(removed).toEqual([placeholder]);
    expect(placeholder.childNodes.length).toBe(1);

    view.clear();
    expect(host.childNodes.length).toBe(0);
    await vi.waitFor(() => expect(keptBlock.childNodes.length).toBe(0));
  });

  it("empties every block of a long document it lets go, in the tasks after if need be", async () => {
    const { host, view } = mount();
    view.show(slicesOf(Array.from({ length: 6000 }, (_, n) => `<p>Block <b>${n}</b></p>`), 4), true);
    const blocks = [...host.querySelectorAll(".md-slice > p")];
    view.clear();
    expect(host.childNodes.length).toBe(0);
    await vi.waitFor(() => expect(blocks.filter((block) => block.childNodes.length > 0).length).toBe(0), { timeout: 30000 });
  }, 60000);
});
