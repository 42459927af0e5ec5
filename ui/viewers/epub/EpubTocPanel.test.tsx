import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { EpubTocPanel } from "./EpubTocPanel";
import type { EpubTocItem } from "./EpubToc";

const item = (href: string, label: string, subitems: EpubTocItem[] = []): EpubTocItem => ({ id: href, href, label, subitems });
const TOC = [item("one.xhtml", " One "), item("two.xhtml#top", "Two", [item("two.xhtml#a", "Two A", [item("two.xhtml#b", "Deep")])]), item("dup.xhtml", "One")];

beforeEach(() => useSettingsStore.setState({ tocVisible: true, tocWidth: 250 }));
afterEach(cleanup);

describe("EpubTocPanel", () => {
  it.each([
    ["the contents are switched off", false, TOC],
    ["the book has no contents", true, []],
  ])("renders nothing when %s", (_name, visible, toc) => {
    useSettingsStore.setState({ tocVisible: visible });
    const { container } = render(<EpubTocPanel toc={toc} currentChapter="" onNavigate={() => {}} />);
    expect(container.innerHTML).toBe("");
  });

  it("lists nested entries indented by depth and navigates to the entry's href", () => {
    const onNavigate = vi.fn();
    const { container } = render(<EpubTocPanel toc={TOC} currentChapter="" onNavigate={onNavigate} />);
    expect((container.querySelector(".toc-sidebar") as HTMLElement).style.width).toBe("250px");
    expect(screen.getByText("Table of contents")).toBeTruthy();
    expect([" One ", "Two A", "Deep"].map((label) => (screen.getAllByTitle(label.trim())[0] as HTMLElement).style.paddingLeft)).toEqual([
      "8px",
      "24px",
      "40px",
    ]);
    fireEvent.click(screen.getByTitle("Deep"));
    expect(onNavigate).toHaveBeenCalledWith("two.xhtml#b");
  });

  it("marks every row whose trimmed label is the current chapter", () => {
    const { container } = render(<EpubTocPanel toc={TOC} currentChapter="One" onNavigate={() => {}} />);
    const current = [...container.querySelectorAll("[data-current]")].map((row) => row.textContent);
    expect(current).toEqual(["One", "One"]);
  });
});
