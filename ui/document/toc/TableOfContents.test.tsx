import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { DEFERRED_TOC_CHARS, TableOfContents } from "./TableOfContents";
import { useSettingsStore } from "../../stores/settingsStore";

afterEach(() => {
  cleanup();
  document.body.innerHTML = "";
});

describe("TableOfContents", () => {
  it("renders nothing without entries or while hidden", () => {
    useSettingsStore.setState({ tocVisible: true, tocMaxLevel: 3 });
    const { container, rerender } = render(<TableOfContents content="#### deep only" />);
    expect(container.innerHTML).toBe("");
    useSettingsStore.setState({ tocVisible: false });
    rerender(<TableOfContents content="# shown" />);
    expect(container.innerHTML).toBe("");
  });

  it("indents from the shallowest level and scrolls to the rendered id", async () => {
    useSettingsStore.setState({ tocVisible: true, tocMaxLevel: 3 });
    const target = document.createElement("h2");
    target.id = "intro-1";
    const scroll = vi.fn();
    target.scrollIntoView = scroll;
    document.body.appendChild(target);
    render(<TableOfContents content={"## Intro\n### Sub\n## Intro"} width={300} />);
    const aside = document.querySelector<HTMLElement>("aside.toc-sidebar")!;
    expect(aside.style.width).toBe("300px");
    const rows = [...aside.querySelectorAll("li")].map((li) => (li as HTMLElement).style.paddingLeft);
    expect(rows).toEqual(["0px", "16px", "0px"]);
    fireEvent.click(screen.getAllByTitle("Intro")[1]);
    await waitFor(() => expect(scroll).toHaveBeenCalledWith({ behavior: "smooth", block: "start" }));
  });

  it("lists a long document's headings a task after its tab shows, and keeps them while a changed text's are found", async () => {
    useSettingsStore.setState({ tocVisible: true, tocMaxLevel: 3 });
    const filler = "Text of the part.\n\n".repeat(DEFERRED_TOC_CHARS / 16);
    const titles = () => [...document.querySelectorAll(".toc-nav button")].map((button) => (button as HTMLElement).title);
    const { rerender } = render(<TableOfContents content={`# First\n\n${filler}## Second\n`} />);
    expect(titles()).toEqual([]);
    await waitFor(() => expect(titles()).toEqual(["First", "Second"]));
    rerender(<TableOfContents content={`# First\n\n${filler}## Third\n`} />);
    expect(titles()).toEqual(["First", "Second"]);
    await waitFor(() => expect(titles()).toEqual(["First", "Third"]));
    rerender(<TableOfContents content="# Short" />);
    expect(titles()).toEqual(["Short"]);
    // Hidden and shown again: found anew.
    act(() => useSettingsStore.setState({ tocVisible: false }));
    rerender(<TableOfContents content={`# Again\n\n${filler}`} />);
    expect(titles()).toEqual([]);
    act(() => useSettingsStore.setState({ tocVisible: true }));
    await waitFor(() => expect(titles()).toEqual(["Again"]));
  });

  it("draws only the entries in view of a long list, at their places, and follows scrolling", () => {
    useSettingsStore.setState({ tocVisible: true, tocMaxLevel: 3 });
    const content = Array.from({ length: 2000 }, (_, index) => `## Chapter ${index}`).join("\n\n");
    render(<TableOfContents content={content} />);
    const nav = document.querySelector<HTMLElement>(".toc-nav")!;
    const titles = () => [...nav.querySelectorAll("button")].map((button) => button.title);
    expect(nav.querySelector("ul")!.style.height).toBe("4000rem");
    expect(titles().length).toBeLessThan(100);
    expect(titles()[0]).toBe("Chapter 0");

    // Entries are 2 rem (32 px) high: scrolled to entry 1000 in a 320 px high column.
    Object.defineProperty(nav, "clientHeight", { configurable: true, value: 320 });
    act(() => {
      nav.scrollTop = 32000;
      nav.dispatchEvent(new Event("scroll"));
    });
    const shown = titles();
    expect(shown).toContain("Chapter 1000");
    expect(shown).toContain("Chapter 1010");
    expect(shown).not.toContain("Chapter 0");
    expect(shown.length).toBeLessThan(40);
    const row = screen.getByTitle("Chapter 1000").closest("li")!;
    expect(row.style.top).toBe("2000rem");
  });
});
