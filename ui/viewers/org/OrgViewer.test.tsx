import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import "../../i18n";
import { OrgViewer } from "./OrgViewer";

afterEach(cleanup);

const DOC = [
  "#+TITLE: Notes",
  "* TODO [#A] Task one",
  "Some *bold* text.",
  "",
  "| h1 | h2 |",
  "|----+----|",
  "| a  | b  |",
  "",
  "- first",
  "- second",
].join("\n");

describe("OrgViewer", () => {
  it("renders blocks under the bar and switches to the raw text", () => {
    const { container, getByText, queryByText } = render(<OrgViewer content={DOC} fileName="notes.org" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("ORG");
    expect(getByText("notes.org")).toBeTruthy();
    expect(queryByText("#+TITLE: Notes")).toBeNull();
    expect(container.querySelector(".org-todo")?.textContent).toBe("TODO");
    expect(container.querySelector("strong")?.textContent).toBe("bold");
    expect([...container.querySelectorAll("th")].map((cell) => cell.textContent)).toEqual(["h1", "h2"]);
    expect([...container.querySelectorAll("li")].map((item) => item.textContent)).toEqual(["first", "second"]);
    expect(container.querySelector("input, textarea, select")).toBeNull();
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".org-todo")).toBeNull();
    expect(container.textContent).toContain("#+TITLE: Notes");
  });

  it("keeps the chosen view when another file is shown", () => {
    const { getByText, container, rerender } = render(<OrgViewer content={DOC} fileName="a.org" />);
    fireEvent.click(getByText("Raw"));
    rerender(<OrgViewer content="* Other" fileName="b.org" />);
    expect(container.textContent).toContain("* Other");
    expect(container.querySelector(".org-heading")).toBeNull();
  });

  it("commits structured edits into the whole text", () => {
    const onChange = vi.fn();
    const { container, getAllByLabelText } = render(<OrgViewer content={DOC} fileName="n.org" previewOnly onChange={onChange} />);
    expect(container.querySelector(".viewer-bar")).toBeNull();
    fireEvent.change(container.querySelector("select")!, { target: { value: "DONE" } });
    expect(onChange).toHaveBeenLastCalledWith(DOC.replace("* TODO [#A] Task one", "* DONE [#A] Task one"));

    const cell = getAllByLabelText("cell")[2];
    fireEvent.focus(cell);
    fireEvent.change(cell, { target: { value: "z" } });
    fireEvent.keyDown(cell, { key: "Enter" });
    fireEvent.blur(cell);
    expect(onChange).toHaveBeenLastCalledWith(DOC.replace("| a  | b  |", "| z  | b  |"));

    const item = getAllByLabelText("item")[1];
    fireEvent.focus(item);
    fireEvent.change(item, { target: { value: "2nd" } });
    fireEvent.blur(item);
    expect(onChange).toHaveBeenLastCalledWith(DOC.replace("- second", "- 2nd"));
  });

  it("shows a list with a continuation line as raw text while editing", () => {
    const text = "- one\n  continued\n- two";
    const { container, rerender } = render(<OrgViewer content={text} fileName="l.org" />);
    expect([...container.querySelectorAll("li")].map((item) => item.textContent)).toEqual(["one", "continued", "two"]);
    rerender(<OrgViewer content={text} fileName="l.org" previewOnly onChange={() => {}} />);
    expect(container.querySelector(".org-raw")?.textContent).toBe(text);
  });
});

describe("a long outline", () => {
  it("draws its blocks a stretch at a time until every heading is there", async () => {
    const text = Array.from({ length: 1500 }, (_, n) => `* Heading ${n}\nNotes of ${n}.`).join("\n");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    try {
      const { container } = render(<OrgViewer content={text} fileName="long.org" />);
      const headings = () => container.querySelectorAll(".org-heading").length;
      expect(headings()).toBeGreaterThan(0);
      expect(headings()).toBeLessThan(1500);
      for (let step = 0; step < 30 && headings() < 1500; step += 1) await act(async () => vi.advanceTimersByTime(120));
      expect(headings()).toBe(1500);
    } finally {
      vi.useRealTimers();
    }
  });
});
