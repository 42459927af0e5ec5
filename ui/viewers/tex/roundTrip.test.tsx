import { expect } from "vitest";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import { TexViewer } from "./TexViewer";
import { parseTexDocument } from "./tex";

const ARTICLE = [
  "% !TEX program = pdflatex",
  "\\documentclass[11pt,a4paper]{article}",
  "\\usepackage{amsmath,amssymb}",
  "\\usepackage[utf8]{inputenc} % old engines",
  "\\newcommand{\\R}{\\mathbb{R}}",
  "",
  "\\title{Notes on {Convex} Sets}",
  "\\author{A. Writer}",
  "",
  "\\begin{document}",
  "\\maketitle",
  "",
  "\\section{Introduction} % draft",
  "A set $C \\subseteq \\R^n$ is \\emph{convex} when it holds every segment",
  "between two of its points.  % see the figure",
  "",
  "\\begin{align*}",
  "  f(x) &= \\lVert x \\rVert^2 \\\\ % the square",
  "  g(x) &= 2x",
  "\\end{align*}",
  "",
  "\\subsection*{Acknowledgements}",
  "We thank the reviewers~\\cite{ref1} --- all of them.",
  "",
  "\\[ \\int_0^1 x\\,dx = \\tfrac12 \\]",
  "\\end{document}",
  "",
].join("\n");

const fieldHolding = (root: HTMLElement, label: string, value: string) => {
  const found = [...root.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>(`[aria-label="${label}"]`)].find(
    (el) => el.value.replace(/\r\n/g, "\n") === value.replace(/\r\n/g, "\n"),
  );
  if (!found) throw new Error(`no ${label} field holding ${JSON.stringify(value)}`);
  return found;
};

const edits = (text: string) => [
  {
    name: "a starred section's title",
    apply: (root: HTMLElement) => typeInto(fieldHolding(root, "heading", "Acknowledgements"), "Thanks", "enter"),
    within: "Acknowledgements",
    check: (next: string) => expect(parseTexDocument(next).find((block) => block.starred)).toMatchObject({ type: "heading", level: 3, content: "Thanks" }),
  },
  {
    name: "the title with braces inside",
    apply: (root: HTMLElement) => typeInto(fieldHolding(root, "heading", "Notes on {Convex} Sets"), "Notes on {Closed} Sets", "enter"),
    within: "Convex",
  },
  {
    name: "one line of an align* formula, its comment kept",
    apply: (root: HTMLElement) =>
      typeInto(
        fieldHolding(root, "formula", "\\begin{aligned}\n  f(x) &= \\lVert x \\rVert^2 \\\\ \n  g(x) &= 2x\n\\end{aligned}"),
        "\\begin{aligned}\n  f(x) &= \\lVert x \\rVert^2 \\\\ \n  g(x) &= 3x\n\\end{aligned}",
      ),
    within: "2x",
    check: (next: string) => expect(next).toContain("% the square"),
  },
  {
    name: "a paragraph with a comment",
    apply: (root: HTMLElement) => {
      const paragraph = text.slice(text.indexOf("A set"), text.indexOf("% see the figure") + "% see the figure".length);
      return typeInto(fieldHolding(root, "paragraph", paragraph), paragraph.replace("every segment", "each segment"));
    },
    within: "every",
  },
];

describeRoundTrip({
  name: "LaTeX",
  render: (props) => <TexViewer {...props} previewOnly />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    { name: "an article with a preamble, comments, align* and starred sections", fileName: "convex.tex", text: ARTICLE, edits: edits(ARTICLE) },
    {
      name: "the same article with CR LF line ends",
      fileName: "convex-crlf.tex",
      text: ARTICLE.replace(/\n/g, "\r\n"),
      edits: edits(ARTICLE.replace(/\n/g, "\r\n")).map((edit) => ({
        ...edit,
        check: (next: string) => {
          edit.check?.(next);
          expect(next.replace(/\r\n/g, "")).not.toContain("\n");
        },
      })),
    },
  ],
});
