import { afterEach, describe, expect, it, vi } from "vitest";
import { DIAGRAM_CLASS } from "./blockHtml";
import { SliceHost } from "./sliceDom";
import type { Slice } from "./sliceDom";
import { findId } from "../shared/anchors";
import { FakeObserver, margin, sliceObservers } from "../../lib/testing/intersection";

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

  it("keep the slices of the same blocks where a new render cuts them alike, and make the first that differs anew", () => {
    const { host, view } = mount();
    // The leading blocks, then the whole's first part: the same first slices, the last one longer.
    const texts = Array.from({ length: 40 }, (_, n) => `Block ${n}`);
    view.show(slicesOf(texts.slice(0, 9).map(block), 2, "l"), false);
    const before = [...host.querySelectorAll(".md-slice")];
    view.show(slicesOf(texts.map(block), 2), false);
    const after = [...host.querySelectorAll(".md-slice")];
    expect(after.slice(0, 4)).toEqual(before.slice(0, 4));
    expect(after[4]).not.toBe(before[4]);
    expect(before[4].isConnected).toBe(false);
    expect(shownBlocks(host)).toEqual(texts);
  });

  it("keep the nodes of unchanged blocks through an edit that moves them to other slices and groups", async () => {
    const { host, view, diagrams } = mount();
    const texts = Array.from({ length: 900 }, (_, n) => `Block ${n}`);
    const markup = texts.map(block);
    markup[500] = DIAGRAM;
    view.show(slicesOf(markup, 2), true);
    // What the commit did not make is made in the tasks after it.
    await vi.waitFor(() => expect(host.querySelectorAll(".md-slice > *").length).toBe(900));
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

describe("a commit of much fresh markup", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  // Blocks of about 5 KB of markup: a commit makes one slice's worth at once.
  const heavy = (n: number) => `<p>Heavy ${n} ${"word ".repeat(1000)}</p>`;

  it("makes a slice's worth at once and the rest in the tasks after, in order, its diagrams reported then", async () => {
    const { host, view, diagrams } = mount();
    const markup = [heavy(0), heavy(1), heavy(2), DIAGRAM, heavy(3), heavy(4)];
    view.show(slicesOf(markup, 1), true);
    const made = () => [...host.querySelectorAll(".md-slice")].map((slice) => slice.childNodes.length > 0);
    expect(made()).toEqual([true, true, false, false, false, false]);
    const box = host.querySelectorAll<HTMLElement>(".md-slice")[2];
    expect(parseFloat(box.style.height)).toBeGreaterThan(0);
    expect(diagrams.added.length).toBe(0);
    await vi.waitFor(() => expect(made().every(Boolean)).toBe(true));
    expect(box.style.height).toBe("");
    expect(diagrams.added.length).toBe(1);
    expect(shownBlocks(host).map((text) => text.slice(0, 7))).toEqual(["Heavy 0", "Heavy 1", "Heavy 2", "", "Heavy 3", "Heavy 4"]);
  });

  it("makes one slice at least, and for a printout all of it", () => {
    const { host, view } = mount();
    view.show(slicesOf([`<p>${"word ".repeat(10000)}</p>`, heavy(1)], 1), false);
    const made = () => [...host.querySelectorAll(".md-slice")].map((slice) => slice.childNodes.length > 0);
    expect(made()).toEqual([true, false]);
    view.setPrinting(true);
    expect(made()).toEqual([true, true]);
  });

  it("leaves what a long document's commit did not make to the view", async () => {
    const { view, observers, slicesOnPage, made } = lazyMount();
    const markup = Array.from({ length: 30 }, (_, n) => heavy(n));
    view.show(slicesOf(markup, 1), false);
    const { near } = observers();
    near.report(slicesOnPage().slice(3, 5), true);
    await vi.waitFor(() => expect(made()[4]).toBe(true));
    // Only the first commit's slices and those near the view are made.
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(made().map((on, index) => on !== (index < 2 || index === 3 || index === 4))).toEqual(made().map(() => false));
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

function lazyMount() {
  FakeObserver.made = [];
  vi.stubGlobal("IntersectionObserver", FakeObserver);
  const mounted = mount();
  const observers = sliceObservers;
  const slicesOnPage = () => [...mounted.host.querySelectorAll<HTMLElement>(".md-slice")];
  const made = () => slicesOnPage().map((slice) => slice.childNodes.length > 0);
  return { ...mounted, observers, slicesOnPage, made };
}

describe("the slices of a long document", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("are boxes of their guessed height until near the view, then the whole render's blocks in order", async () => {
    const { host, view, observers, slicesOnPage, made } = lazyMount();
    const texts = Array.from({ length: 120 }, (_, n) => `Block ${n}`);
    const slices = slicesOf(texts.map(block), 3);
    for (let shown = 5; shown < slices.length + 5; shown += 5) view.show(slices.slice(0, Math.min(shown, slices.length)), shown >= slices.length);
    // Every slice has its box, in its group; the first few are made at once.
    expect(slicesOnPage().length).toBe(40);
    expect(made().filter(Boolean).length).toBe(8);
    expect(made().slice(0, 8).every(Boolean)).toBe(true);
    for (const box of slicesOnPage().slice(8)) expect(parseFloat(box.style.height)).toBeGreaterThan(0);
    const { near, far } = observers();
    expect(margin(near)).toBeLessThan(margin(far));
    expect(near.targets.size).toBe(40);

    // Made in the task after the report.
    near.report(slicesOnPage().slice(20, 23), true);
    expect(made()[21]).toBe(false);
    await vi.waitFor(() => expect(made().map((on, index) => on !== index < 8)).toEqual(made().map((_, index) => index >= 20 && index < 23)));
    expect(slicesOnPage()[21].style.height).toBe("");
    // Near the view, all of them: made, some in the tasks after if need be.
    near.report(slicesOnPage(), true);
    await vi.waitFor(() => expect(made().every(Boolean)).toBe(true));
    expect(shownBlocks(host)).toEqual(texts);
  });

  it("copy every slice a selection spans, made or not, and the whole document's markup for all of it", async () => {
    const { host, view, observers, slicesOnPage, made } = lazyMount();
    const texts = Array.from({ length: 120 }, (_, n) => `Block ${n}`);
    view.show(slicesOf(texts.map(block), 3), true);
    expect(made().filter(Boolean).length).toBe(8);
    const all = document.createRange();
    all.selectNodeContents(host);
    const whole = view.copy(all, true)!;
    expect(whole.text).toBe(texts.join("\n\n"));
    expect(whole.html).toBe(texts.map(block).join(""));

    // From inside the second slice's last block to inside a made slice, past none not made: the engine's.
    const range = document.createRange();
    const from = slicesOnPage()[1].lastElementChild!.firstChild!;
    range.setStart(from, 3);
    range.setEnd(slicesOnPage()[6].firstElementChild!.firstChild!, 5);
    expect(view.copy(range, false)).toBeNull();
    // On into a slice past those not made (as a drag that scrolled there made it).
    const late = slicesOnPage()[30];
    observers().near.report([late], true);
    await vi.waitFor(() => expect(made()[30]).toBe(true));
    range.setEnd(late.children[1].firstChild!, 5);
    const clip = view.copy(range, false)!;
    expect(clip.text).toBe(["ck 5", ...texts.slice(6, 91)].join("\n\n") + "\n\nBlock");
    expect(clip.html).toContain("<p>Block 50</p>");
  });

  it("give a far slice's nodes back with its height kept, and its diagrams reported gone; near again, made again", async () => {
    const { host, view, observers, slicesOnPage, made, diagrams } = lazyMount();
    const markup = Array.from({ length: 60 }, (_, n) => block(`Block ${n}`));
    markup[1] = DIAGRAM;
    view.show(slicesOf(markup, 2), true);
    const { near, far } = observers();
    expect(diagrams.added.length).toBe(1);
    const first = slicesOnPage()[0];
    const texts = [...first.childNodes].map((node) => node.textContent);
    far.report([first], false, 321);
    expect(first.childNodes.length).toBe(0);
    expect(first.style.height).toBe("321px");
    expect(diagrams.removed).toEqual(diagrams.added);
    // A page not shown measures nothing: nothing is given back then.
    far.report([slicesOnPage()[1]], false, 0);
    expect(made()[1]).toBe(true);

    near.report([first], true);
    await vi.waitFor(() => expect(first.style.height).toBe(""));
    expect([...first.childNodes].map((node) => node.textContent)).toEqual(texts);
    expect(diagrams.added.length).toBe(2);
    expect(diagrams.added[1]).not.toBe(diagrams.added[0]);
    expect(shownBlocks(host).slice(0, 4)).toEqual(["Block 0", "", "Block 2", "Block 3"]);
  });

  it("make a far slice for a jump to an id in it, and keep it while the view goes there", () => {
    const { view, observers, slicesOnPage, made } = lazyMount();
    const markup = Array.from({ length: 60 }, (_, n) => (n === 50 ? '<h2 id="far-away">Far</h2>' : block(`Block ${n}`)));
    // A code block quoting the id comes first: its slice is no jump's target.
    markup[30] = '<pre><code>&#x3C;h2 id="far-away"></code></pre>';
    markup[40] = `<p id="a&#x26;b&#x22;c">Odd id</p>`;
    // A form field of that name is not an anchor.
    markup[20] = '<p><input name="named"></p>';
    markup[44] = '<h2><a name="named"></a>Named</h2>';
    view.show(slicesOf(markup, 2), true);
    const { near, far } = observers();
    const found = findId("far-away");
    expect(found?.textContent).toBe("Far");
    expect(made()[25]).toBe(true);
    expect(made()[15]).toBe(false);
    expect(findId('a&b"c')?.textContent).toBe("Odd id");
    expect(findId("nowhere")).toBeNull();
    // An anchor's name is a target too, once no element has that id.
    expect(findId("named")?.closest("h2")?.textContent).toBe("Named");
    expect(made()[22]).toBe(true);
    expect(made()[10]).toBe(false);
    // Far from the view still, it stays until the view has come near it.
    far.report([slicesOnPage()[25]], false);
    expect(made()[25]).toBe(true);
    near.report([slicesOnPage()[25]], true);
    far.report([slicesOnPage()[25]], false);
    expect(made()[25]).toBe(false);
  });

  it("make every slice for a printout and give the far ones back after", () => {
    const { host, view, observers, slicesOnPage, made } = lazyMount();
    const texts = Array.from({ length: 60 }, (_, n) => `Block ${n}`);
    view.show(slicesOf(texts.map(block), 2), true);
    const { far } = observers();
    far.report(slicesOnPage().slice(10), false);
    view.setPrinting(true);
    expect(shownBlocks(host)).toEqual(texts);
    // Nothing is given back while printing.
    far.report(slicesOnPage().slice(20), false);
    expect(made().every(Boolean)).toBe(true);
    // jsdom measures nothing: give the boxes a height as the engine would.
    for (const box of slicesOnPage()) box.getBoundingClientRect = () => ({ height: 250 }) as DOMRect;
    view.setPrinting(false);
    expect(made()).toEqual(made().map((_, index) => index < 10));
    expect(slicesOnPage()[12].style.height).toBe("250px");
  });

  it("never make or keep the slices of a replaced render, and keep the made blocks through an edit", () => {
    const { host, view, observers, slicesOnPage, made } = lazyMount();
    const texts = Array.from({ length: 60 }, (_, n) => `Block ${n}`);
    const old = slicesOf(texts.map(block), 2);
    view.show(old, true);
    const { near, far } = observers();
    near.report(slicesOnPage().slice(20, 22), true);
    const oldBoxes = slicesOnPage();
    const kept = [...oldBoxes[20].childNodes, ...oldBoxes[21].childNodes];
    // An edit: the same blocks, one changed, cut into slices anew.
    const edited = texts.map((text, n) => block(n === 5 ? "Changed" : text));
    view.show(slicesOf(edited, 2, "e"), true);
    // The two slices before the change hold the same blocks and stay; none from it on does.
    expect(slicesOnPage().slice(0, 2)).toEqual(oldBoxes.slice(0, 2));
    const replaced = oldBoxes.slice(2);
    for (const box of replaced) {
      expect(near.targets.has(box)).toBe(false);
      expect(far.targets.has(box)).toBe(false);
    }
    // Late reports about the old boxes change nothing.
    near.report(replaced, true);
    expect(slicesOnPage().every((box) => !replaced.includes(box))).toBe(true);
    // Where the view was, the slices are made at once with the same nodes.
    expect([...slicesOnPage()[20].childNodes, ...slicesOnPage()[21].childNodes]).toEqual(kept);
    expect(made()[28]).toBe(false);
    // A new document: none of the old one's text stays.
    view.show(slicesOf(["<p>Short</p>"], 1, "n"), true);
    expect(shownBlocks(host)).toEqual(["Short"]);
    view.clear();
    expect(near.targets.size + far.targets.size).toBe(0);
  });
});
