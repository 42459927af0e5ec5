import { expect } from "vitest";
import { act, fireEvent } from "@testing-library/react";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import type { RoundTripEdit } from "../../lib/testing/roundTrip";
import { BibtexViewer } from "./BibtexViewer";
import { parseBibtex } from "./bibtex";

const THESIS = `% Bibliography of the thesis
% keep the macros: the style file expands them
@string{jnl = "Communications of the Example Society"}
@String{mar = "March"}
@preamble{"\\newcommand{\\noopsort}[1]{}"}

@Article{knuth1984,
  author    = {Donald E. Knuth},
  title     = {Literate Programming},
  journal   = jnl,
  year      = 1984,
  month     = mar,
  volume    = "27",
  pages     = {97--111},
}

@book{lamport94,
  title = "{LaTeX}: A Document Preparation System",
  author = {Leslie Lamport},
  publisher = {Addison-Wesley},
  year = {1994},
  note = "2nd " # jnl
}

@comment{ an entry kept for later: @misc{draft, title = {Draft}} }
@InProceedings{doe2020,
\ttitle = {On {Nested} Braces in {B}ib{T}e{X}},
\tbooktitle = {Proc. of the Example Conference},
\tyear = 2020
}
`;

const WINDOWS = "\uFEFF% exported on Windows\r\n@misc{web,\r\n  title = {A page},\r\n  howpublished = {\\url{https://example.org/}},\r\n  month = jan,\r\n  year = 2021\r\n}";

/** Opens the entry of this key (closing any other) and answers the field of one of its values. */
async function fieldOf(root: HTMLElement, key: string, name: string): Promise<HTMLElement> {
  const row = [...root.querySelectorAll<HTMLElement>(".bib-entry")].find((entry) => entry.children[1]?.textContent === key);
  if (!row) throw new Error(`no entry ${key}`);
  await act(async () => void fireEvent.click(row));
  const field = root.querySelector<HTMLElement>(`.bib-detail [aria-label="${name}"]`);
  if (!field) throw new Error(`no field ${name} in ${key}`);
  return field;
}

function fieldOfEntry(text: string, key: string, name: string) {
  return parseBibtex(text).find((entry) => entry.key === key)?.fields.get(name);
}

function edit(name: string, key: string, field: string, typed: string, within: string, kept: string[], written?: string): RoundTripEdit {
  return {
    name,
    apply: async (root) => typeInto(await fieldOf(root, key, field), typed, "enter"),
    within,
    check: (next) => {
      expect(fieldOfEntry(next, key, field)).toBe(typed);
      for (const piece of kept) expect(next).toContain(piece);
      if (written) expect(next).toContain(written);
    },
  };
}

const KEPT = ["% Bibliography of the thesis", '@string{jnl = "Communications of the Example Society"}', "@preamble{", "journal   = jnl,", "month     = mar,", '@comment{ an entry'];

describeRoundTrip({
  name: "BibTeX",
  render: ({ content, fileName, onChange }) => <BibtexViewer content={content} fileName={fileName} previewOnly onChange={onChange} />,
  targets: (root) => [...root.querySelectorAll<HTMLElement>(".bib-entry")],
  open: (target) => void fireEvent.click(target),
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a thesis bibliography with macros, a preamble, comments and every value form",
      fileName: "thesis.bib",
      text: THESIS,
      edits: [
        edit("a braced title", "knuth1984", "title", "Literate Programming, revised", "Literate Programming", KEPT, "  title     = {Literate Programming, revised},"),
        edit("a quoted volume", "knuth1984", "volume", "28", '"27"', KEPT, '  volume    = "28",'),
        edit("a bare year that is no longer a number", "knuth1984", "year", "1984a", "= 1984,", KEPT, "  year      = {1984a},"),
        edit("a quoted title that now holds a quote", "lamport94", "title", 'The "LaTeX" Book', '"{LaTeX}: A Document Preparation System"', KEPT, '  title = {The "LaTeX" Book},'),
        edit("the first part of a concatenation", "lamport94", "note", "3rd", "2nd", KEPT, '  note = "3rd " # jnl'),
        edit("a title with nested braces", "doe2020", "title", "On {Nested} Braces", "On {Nested} Braces in {B}ib{T}e{X}", KEPT),
      ],
    },
    {
      name: "a CRLF file with a byte-order mark and no final line break",
      fileName: "web.bib",
      text: WINDOWS,
      edits: [edit("the last value of the file", "web", "year", "2022", "2021", ["\uFEFF% exported", "  month = jan,\r\n"], "  year = 2022\r\n}")],
    },
  ],
});
