import { expect } from "vitest";
import { act, fireEvent } from "@testing-library/react";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import { OrgViewer } from "./OrgViewer";
import { parseOrgBlocks, tableRows } from "./org";

const PROJECT = [
  "\uFEFF#+TITLE: Release plan",
  "#+STARTUP: overview",
  "",
  "* TODO [#A] Ship version 2.4   ",
  "  :PROPERTIES:",
  "  :OWNER:    ann",
  "  :EFFORT:   3d",
  "  :END:",
  "Finish the *migration* and tag the release.",
  "Ask /Bob/ about the notes.",
  "",
  "** DONE Write changelog",
  "** WAITING Review from QA",
  "",
  "| Task      | Owner | Days |",
  "|-----------+-------+------|",
  "| Migration | ann   |    2 |",
  "| Docs      | bob   |    1 |",
  "",
  "#+begin_src shell :results output",
  "make release VERSION=2.4",
  "#+end_src",
  "",
  "# a comment line stays",
  "- [ ] announce on the list",
  "- [X] bump the version",
  "",
].join("\r\n");

const NOTES = [
  "* Reading",
  "#+BEGIN_QUOTE",
  "Simple things should be simple.",
  "#+END_QUOTE",
  "|a|b|",
  "| long cell | x |",
  "*** CANCELLED",
  "#+BEGIN_SRC",
  "#+END_SRC",
  "1. first",
  "2. second",
].join("\n");

const field = (root: HTMLElement, label: string, value: string) => {
  const found = [...root.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>(`[aria-label="${label}"]`)].find((el) => el.value === value.replace(/\r\n/g, "\n"));
  if (!found) throw new Error(`no ${label} field holding ${JSON.stringify(value)}`);
  return found;
};

const choose = async (root: HTMLElement, index: number, state: string) => {
  await act(async () => {
    fireEvent.change(root.querySelectorAll("select")[index], { target: { value: state } });
  });
};

describeRoundTrip({
  name: "Org",
  render: (props) => <OrgViewer {...props} previewOnly />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a release plan with a BOM, CR LF, a drawer, an aligned table and a source block",
      fileName: "plan.org",
      text: PROJECT,
      edits: [
        {
          name: "a heading's title",
          apply: (root) => typeInto(field(root, "heading", "Ship version 2.4"), "Ship version 2.5", "enter"),
          within: "2.4   ",
          check: (next) => expect(parseOrgBlocks(next)[0]).toMatchObject({ type: "todo", todoState: "TODO", priority: "A", content: "Ship version 2.5" }),
        },
        {
          name: "a TODO state",
          apply: (root) => choose(root, 2, "DONE"),
          within: "WAITING",
          check: (next) => expect(next).toContain("** DONE Review from QA\r\n"),
        },
        {
          name: "a table cell that fits its column",
          apply: (root) => typeInto(field(root, "cell", "ann"), "carl", "enter"),
          within: " ann   ",
          check: (next) => {
            expect(next).toContain("| Migration | carl  |    2 |\r\n");
            const table = parseOrgBlocks(next).find((block) => block.type === "table")!;
            expect(tableRows(table.content)[1]).toEqual(["Migration", "carl", "2"]);
          },
        },
        {
          name: "a table cell wider than its column",
          apply: (root) => typeInto(field(root, "cell", "Docs"), "Documentation", "enter"),
          within: "Docs",
          check: (next) => expect(next).toContain("| Documentation      | bob   |    1 |\r\n"),
        },
        {
          name: "a paragraph, a line added",
          apply: (root) => typeInto(field(root, "paragraph", "Finish the *migration* and tag the release.\r\nAsk /Bob/ about the notes."), "Finish the *migration* and tag the release.\nAsk /Bob/ about the notes.\nThen rest."),
          // The same bytes whether the new line is seen as going before or after the old line's break.
          within: [PROJECT.indexOf("notes.") + 6, PROJECT.indexOf("notes.") + 8],
          check: (next) => expect(next).toContain("about the notes.\r\nThen rest.\r\n\r\n** DONE"),
        },
        {
          name: "a property",
          apply: (root) => typeInto(field(root, "properties", "  :OWNER:    ann\r\n  :EFFORT:   3d"), "  :OWNER:    ann\n  :EFFORT:   5d"),
          within: "3d",
        },
        {
          name: "a source block",
          apply: (root) => typeInto(field(root, "source", "make release VERSION=2.4"), "make release VERSION=2.5"),
          within: "VERSION=2.4",
          check: (next) => expect(next).toContain("#+begin_src shell :results output\r\nmake release VERSION=2.5\r\n#+end_src"),
        },
        {
          name: "a list item",
          apply: (root) => typeInto(field(root, "item", "[ ] announce on the list"), "[X] announce on the list", "enter"),
          within: "[ ] announce",
        },
      ],
    },
    {
      name: "notes with a quote, an unaligned table, an empty title and an empty block, without a final line feed",
      fileName: "notes.org",
      text: NOTES,
      edits: [
        {
          name: "a cell of an unaligned table",
          apply: (root) => typeInto(field(root, "cell", "a"), "alpha", "enter"),
          within: "|a|",
          check: (next) => expect(next.split("\n")[4]).toBe("|alpha|b|"),
        },
        {
          name: "an empty title after its state",
          apply: (root) => typeInto(field(root, "heading", ""), "Old idea", "enter"),
          within: [NOTES.indexOf("CANCELLED") + 9, NOTES.indexOf("CANCELLED") + 9],
          check: (next) => expect(parseOrgBlocks(next).find((block) => block.level === 3)).toMatchObject({ todoState: "CANCELLED", content: "Old idea" }),
        },
        {
          name: "an empty source block",
          apply: (root) => typeInto(field(root, "source", ""), "echo hi"),
          within: [NOTES.indexOf("#+END_SRC"), NOTES.indexOf("#+END_SRC")],
          check: (next) => expect(next).toContain("#+BEGIN_SRC\necho hi\n#+END_SRC\n1. first"),
        },
        {
          name: "the last list item",
          apply: (root) => typeInto(field(root, "item", "second"), "2nd", "enter"),
          within: "second",
          check: (next) => expect(next.endsWith("2. 2nd")).toBe(true),
        },
      ],
    },
  ],
});
