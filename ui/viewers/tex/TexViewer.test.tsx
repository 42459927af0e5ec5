import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import "../../i18n";
import { TexViewer } from "./TexViewer";

afterEach(cleanup);

const DOC = [
  "\\documentclass{article}",
  "\\usepackage{amsmath}",
  "\\title{On {Sums}}",
  "\\begin{document}",
  "\\maketitle",
  "\\section{Intro} % first",
  "The sum $a+b$ is \\textbf{small}. % why",
  "",
  "\\begin{align*}",
  "  x &= 1 \\\\",
  "  y &= 2",
  "\\end{align*}",
  "\\subsection*{More}",
  "\\[ \\frac{1}{2} \\]",
  "\\end{document}",
  "",
].join("\n");

const headings = (root: HTMLElement) => [...root.querySelectorAll(".tex-heading")].map((el) => [el.tagName, el.textContent]);

describe("TexViewer", () => {
  it("shows headings, typeset formulas and converted text under the bar, hides the preamble, and switches to the raw text", () => {
    const { container, getByText } = render(<TexViewer content={DOC} fileName="paper.tex" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("LaTeX");
    expect(getByText("paper.tex")).toBeTruthy();
    expect(headings(container)).toEqual([
      ["H1", "On {Sums}"],
      ["H3", "Intro"],
      ["H4", "More"],
    ]);
    expect(container.querySelectorAll(".tex-math .katex-display").length).toBe(2);
    expect(container.querySelector(".tex-math annotation")?.textContent).toBe("\\begin{aligned}\n  x &= 1 \\\\\n  y &= 2\n\\end{aligned}");
    expect(container.querySelector(".tex-text .katex annotation")?.textContent).toBe("a+b");
    expect(container.querySelector(".tex-text strong")?.textContent).toBe("small");
    const shown = container.querySelector(".format-body")!.textContent!;
    for (const hidden of ["documentclass", "usepackage", "maketitle", "why", "first"]) expect(shown).not.toContain(hidden);
    expect(container.querySelector("input, textarea")).toBeNull();

    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".tex-heading")).toBeNull();
    expect(container.textContent).toContain("\\usepackage{amsmath}");
  });

  it("commits edited blocks into the whole text, leaving the rest as read", () => {
    const onChange = vi.fn();
    const { container, getAllByLabelText } = render(<TexViewer content={DOC} fileName="paper.tex" previewOnly onChange={onChange} />);
    expect(container.querySelector(".viewer-bar")).toBeNull();

    const heading = getAllByLabelText("heading")[1];
    heading.focus();
    fireEvent.change(heading, { target: { value: "Start" } });
    fireEvent.keyDown(heading, { key: "Enter" });
    expect(onChange).toHaveBeenLastCalledWith(DOC.replace("\\section{Intro} % first", "\\section{Start} % first"));

    const [aligned, half] = getAllByLabelText("formula");
    expect(aligned.tagName).toBe("TEXTAREA");
    expect(half.tagName).toBe("INPUT");
    expect(half.getAttribute("title")).toBe("Edit LaTeX");
    fireEvent.focus(half);
    fireEvent.change(half, { target: { value: "\\frac{1}{3}" } });
    fireEvent.blur(half);
    expect(onChange).toHaveBeenLastCalledWith(DOC.replace("\\[ \\frac{1}{2} \\]", "\\[ \\frac{1}{3} \\]"));

    const [paragraph] = getAllByLabelText("paragraph") as HTMLTextAreaElement[];
    expect(paragraph.value).toBe("The sum $a+b$ is \\textbf{small}. % why");
    expect(paragraph.rows).toBe(2);
    fireEvent.focus(paragraph);
    fireEvent.change(paragraph, { target: { value: "Changed." } });
    fireEvent.blur(paragraph);
    expect(onChange).toHaveBeenLastCalledWith(DOC.replace("The sum $a+b$ is \\textbf{small}. % why", "Changed."));

    // Leaving a field without a change commits nothing.
    const calls = onChange.mock.calls.length;
    fireEvent.focus(aligned);
    fireEvent.blur(aligned);
    expect(onChange).toHaveBeenCalledTimes(calls);
  });
});
