import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { TableOfContents } from "./TableOfContents";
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

  it("indents from the shallowest level and scrolls to the rendered id", () => {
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
    expect(scroll).toHaveBeenCalledWith({ behavior: "smooth", block: "start" });
  });
});
