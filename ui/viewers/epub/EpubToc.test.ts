import { describe, expect, it } from "vitest";
import { bookFontSize, bookStyles, chapterLabelAt, toTocItems } from "./EpubToc";
import type { EpubTocItem } from "./EpubToc";

const item = (href: string, label: string, subitems: EpubTocItem[] = []): EpubTocItem => ({ id: href, href, label, subitems });

const TOC: EpubTocItem[] = [
  item("text/intro.xhtml", "  Introduction \n"),
  item("text/chapter1.xhtml#s1", "Part one", [item("text/chapter1.xhtml#s2", "Second section")]),
  item("text/chapter2.xhtml", "Chapter two", [item("text/chapter3.xhtml", "Nested three", [item("text/chapter4.xhtml", "")])]),
];

describe("current chapter", () => {
  it.each([
    ["a trimmed label", "OEBPS/text/intro.xhtml", "Introduction"],
    ["two fragments into one file give the first entry", "OEBPS/text/chapter1.xhtml", "Part one"],
    ["a nested entry", "OEBPS/text/chapter3.xhtml", "Nested three"],
    ["a matching entry without a label", "OEBPS/text/chapter4.xhtml", ""],
    ["no entry for the file", "OEBPS/text/appendix.xhtml", ""],
  ])("%s", (_name, href, expected) => {
    expect(chapterLabelAt(TOC, href)).toBe(expected);
  });
});

describe("book typography", () => {
  it.each([
    [16, "100%"],
    [18, "113%"],
    [12, "75%"],
  ])("%i px is %s", (px, expected) => {
    expect(bookFontSize(px)).toBe(expected);
  });

  it("takes the interface colours, with fallbacks for missing ones", () => {
    const variables: Record<string, string> = { "--theme-text-primary": "  #111111 ", "--theme-accent-primary": "" };
    const styles = bookStyles((name) => variables[name] ?? "", { fontFamilyDocument: "Serif Face", lineHeight: 1.8 });
    expect(styles.body).toEqual({ color: "#111111", background: "#ffffff", "font-family": "Serif Face", "line-height": "1.8", padding: "0 16px !important" });
    expect(styles.a.color).toBe("#0969da");
    expect(styles["a:hover"].color).toBe("#0550ae");
    expect(styles.blockquote).toEqual({ color: "#6b7280", "border-left-color": "#e5e7eb" });
    expect(styles["code, pre"]).toEqual({ color: "#111111", background: "#ffffff" });
    expect(bookStyles(() => "", { fontFamilyDocument: "x", lineHeight: "tall" }).body["line-height"]).toBe("1.6");
  });
});

describe("navigation entries", () => {
  it("become plain records with empty defaults", () => {
    expect(toTocItems([{ id: "a", href: "a.xhtml", label: "A", subitems: [{ href: "b.xhtml" }] }, null, "junk"])).toEqual([
      { id: "a", href: "a.xhtml", label: "A", subitems: [{ id: "", href: "b.xhtml", label: "", subitems: [] }] },
    ]);
    expect(toTocItems(undefined)).toEqual([]);
  });
});
