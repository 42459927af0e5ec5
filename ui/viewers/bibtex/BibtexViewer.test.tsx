import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { setPrinting } from "../../lib/printing";
import "../../i18n";
import { BibtexViewer } from "./BibtexViewer";
import { bracesBalance, parseBibtex, writeBibField } from "./bibtex";
import { EditRefused } from "../shared/editRefused";

afterEach(cleanup);

const read = (text: string) => parseBibtex(text).map((entry) => ({ type: entry.type, key: entry.key, fields: Object.fromEntries(entry.fields) }));

describe("parseBibtex", () => {
  it.each([
    [
      "braces nested one level, bare numbers, lower-cased names and types",
      "@Article{key1, Title = {A {B} C}, year = 2020}",
      [{ type: "article", key: "key1", fields: { title: "A {B} C", year: "2020" } }],
    ],
    [
      "string, preamble and comment entries are dropped",
      '@STRING{x = "y"}\n@preamble{"\\newcommand{\\a}{b}"}\n@comment{ignored {nested}}\n@book{k, title="T"}',
      [{ type: "book", key: "k", fields: { title: "T" } }],
    ],
    [
      "an entry without a comma runs into the next one",
      "@misc{k0}\n@article{k1, title = {X}}",
      [{ type: "misc", key: "k0}\n@article{k1", fields: { title: "X" } }],
    ],
    [
      "an @ inside a value ends the body at the last brace before it",
      "@misc{k, year = 2000, title = {T}, note = {mail me@host}, month = {May}}",
      [{ type: "misc", key: "k", fields: { year: "2000" } }],
    ],
    [
      "quoted values keep braces; deeper nesting and macros are not read",
      '@misc{k, a = "x {y} z", b = {one {two {three}}}, month = jan, c = {ok}}',
      [{ type: "misc", key: "k", fields: { a: "x {y} z", c: "ok" } }],
    ],
    [
      "a later field replaces the value but keeps its place; concatenation yields the first part",
      '@misc{ k , a = {1}, b = "p" # "q", a = {2}}',
      [{ type: "misc", key: "k", fields: { a: "2", b: "p" } }],
    ],
    ["an @ without a type and brace starts nothing", "mail@example.org and @ {x}", []],
    ["an unclosed dropped entry hides nothing after it", "@comment{open\n@misc{k, t = {v}}", [{ type: "misc", key: "k", fields: { t: "v" } }]],
    ["entries in parentheses are not recognised", "@misc(k, t = {v})", []],
  ])("%s", (_, text, expected) => {
    expect(read(text)).toEqual(expected);
  });
});

describe("writeBibField refuses what would not read back", () => {
  const BIB = "@article{a, title = {First}, note = \"n\", year = 2001}\n\n@book{b, title = {Second}}";
  const write = (field: string, value: string) => writeBibField(BIB, parseBibtex(BIB), "a", field, value);

  it.each([
    ["an opened brace", "title", "Set {A"],
    ["a closing brace first", "title", "x} {y"],
    ["an opened brace in a quoted value", "note", "n {"],
  ])("%s: the braces do not balance", (_, field, value) => {
    expect(() => write(field, value)).toThrow(/braces in this value do not balance/);
  });

  it.each([
    ["an @ that ends the entry's body early", "title", "mail me@host"],
    ["braces nested deeper than the reader reads", "title", "a {b {c}}"],
  ])("%s", (_, field, value) => {
    expect(() => write(field, value)).toThrow(EditRefused);
  });

  it("writes balanced braces and a quote in place", () => {
    expect(write("title", "Set {A}")).toBe("@article{a, title = {Set {A}}, note = \"n\", year = 2001}\n\n@book{b, title = {Second}}");
    expect(write("note", 'say "hi"')).toBe('@article{a, title = {First}, note = {say "hi"}, year = 2001}\n\n@book{b, title = {Second}}');
  });

  it.each([
    ["", true],
    ["{a}{b}", true],
    ["{{a}", false],
    ["}{", false],
  ])("braces of %j balance: %s", (text, balanced) => {
    expect(bracesBalance(text)).toBe(balanced);
  });
});

describe("BibtexViewer", () => {
  const BIB = "@article{a, title = {First}, author = {Ann}, year = 2001}\n@book{b, title = {Second}}";

  it("opens and closes an entry's fields and shows - for missing columns", () => {
    const { container, getByText } = render(<BibtexViewer content={BIB} fileName="refs.bib" />);
    expect(container.textContent).toContain("2 entries");
    const second = getByText("Second").closest("tr")!;
    expect([...second.children].map((cell) => cell.textContent)).toEqual(["book", "b", "Second", "-", "-"]);
    fireEvent.click(getByText("First"));
    expect(container.querySelector(".bib-detail")?.textContent).toBe("titleFirstauthorAnnyear2001");
    fireEvent.click(second);
    expect(container.querySelectorAll(".bib-detail")).toHaveLength(1);
    expect(container.querySelector(".bib-detail")?.textContent).toBe("titleSecond");
    fireEvent.click(second);
    expect(container.querySelector(".bib-detail")).toBeNull();
  });

  it("writes the changed value in place when an opened entry's field is left in the preview pane", () => {
    const onChange = vi.fn();
    const { getByText, getByLabelText } = render(<BibtexViewer content={BIB} fileName="refs.bib" previewOnly onChange={onChange} />);
    fireEvent.click(getByText("Second"));
    const field = getByLabelText("title");
    fireEvent.change(field, { target: { value: "Second, revised" } });
    fireEvent.blur(field);
    expect(onChange).toHaveBeenCalledWith("@article{a, title = {First}, author = {Ann}, year = 2001}\n@book{b, title = {Second, revised}}");
  });

  it("changes entries sharing a key together, and a visit of either writes nothing", () => {
    const onChange = vi.fn();
    const text = "@misc{k, title = {A}}\n@misc{k, title = \"B\"}";
    const { getAllByText, getAllByLabelText } = render(<BibtexViewer content={text} fileName="refs.bib" previewOnly onChange={onChange} />);
    fireEvent.click(getAllByText("k")[0]);
    const [first, second] = getAllByLabelText("title");
    fireEvent.focus(second);
    fireEvent.blur(second);
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.change(first, { target: { value: "C" } });
    fireEvent.blur(first);
    expect(onChange).toHaveBeenCalledWith('@misc{k, title = {C}}\n@misc{k, title = "C"}');
  });

  it("refuses a title with an unbalanced brace, says why and writes nothing", () => {
    const onChange = vi.fn();
    const { container, getByText, getByLabelText } = render(<BibtexViewer content={BIB} fileName="refs.bib" previewOnly onChange={onChange} />);
    fireEvent.click(getByText("First"));
    const field = getByLabelText("title");
    fireEvent.change(field, { target: { value: "Set {A" } });
    fireEvent.blur(field);
    expect(onChange).not.toHaveBeenCalled();
    expect(container.querySelector("[role=alert]")?.textContent).toMatch(/do not balance/);
  });

  it("draws the entries near the view of a large bibliography, and every entry while printing", () => {
    const bib = Array.from({ length: 3_000 }, (_, at) => `@article{key${at},\n  title = {Paper ${at + 1}},\n  author = {A. Author},\n  year = {2001}\n}`).join("\n\n");
    const { container } = render(<BibtexViewer content={bib} fileName="refs.bib" />);
    const drawn = container.querySelectorAll(".bib-entry").length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(300);
    fireEvent.click(container.querySelectorAll(".bib-entry")[1]);
    expect(container.querySelector(".bib-detail")?.textContent).toContain("Paper 2");
    act(() => setPrinting(true));
    try {
      expect(container.querySelectorAll(".bib-entry")).toHaveLength(3_000);
      expect(container.querySelectorAll(".bib-entry")[2_999].textContent).toContain("Paper 3000");
    } finally {
      act(() => setPrinting(false));
    }
  });

  it("shows the heading row and the empty message without entries", () => {
    const { container } = render(<BibtexViewer content="no entries" fileName="refs.bib" />);
    expect(container.querySelectorAll("th")).toHaveLength(5);
    expect(container.textContent).toContain("No BibTeX entries found");
    expect(container.textContent).toContain("0 entries");
  });
});
