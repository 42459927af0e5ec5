import { describe, expect, it } from "vitest";
import { cleanXmlText, detectNfoContent, parseNfoXml, xmlElementToValue } from "./nfoContent";

const xml = (text: string) => new DOMParser().parseFromString(text, "application/xml").documentElement;

describe("detectNfoContent", () => {
  it.each([
    ["", "text"],
    [" \n\t ", "text"],
    ["<movie><title>X</title></movie>", "xml"],
    ['<?xml version="1.0"?>\n<movie/>', "xml"],
    ["\uFEFF<?xml version='1.0'?><a/>", "xml"],
    ["ÿþ<\0?\0x\0m\0l", "xml"],
    ["junk\0<", "xml"],
    ["< ? x m l", "xml"],
    ["= = = = = = = title", "xml"],
    ["= = = = = title", "text"],
    ["<MsInfo><x/></MsInfo>", "xml"],
    ["<msinfo x", "text"],
    ["<Movies>", "xml"],
    ["  <episodedetails", "xml"],
    ["<3 love", "text"],
    ["Just a release note.\nEnjoy.", "text"],
    [`${"░▒▓█".repeat(5)}${"a".repeat(500)}`, "ascii-art"],
    [`${"█".repeat(16)}${"a".repeat(600)}`, "ascii-art"],
    [`${"█".repeat(15)}${"a".repeat(600)}`, "text"],
    ["Caf\u00e9 ol\u00e9", "ascii-art"],
  ])("%j is %s", (text, kind) => {
    expect(detectNfoContent(text)).toBe(kind);
  });
});

describe("cleanXmlText", () => {
  it.each([
    ["\uFEFF<a/>", "<a/>"],
    ["<\0a\0/\0>", "<a/>"],
    ["< a >< b > t e x t < / b >< / a >", "<a><b>text</b></a>"],
    ["<a> one two three </a>", "<a> one two three </a>"],
  ])("%j becomes %j", (text, cleaned) => {
    expect(cleanXmlText(text)).toBe(cleaned);
  });
});

describe("xmlElementToValue", () => {
  it("puts attributes first, single children next and repeated children as lists", () => {
    const value = xmlElementToValue(
      xml('<movie id="7"><actor>A</actor><title> T </title><rating name="imdb">7</rating><actor>B</actor><!-- c --><empty/><flag on="1"/></movie>'),
    );
    expect(value).toEqual({ "@id": "7", title: "T", rating: { "@name": "imdb", "#text": "7" }, empty: "", flag: { "@on": "1" }, actor: ["A", "B"] });
    expect(Object.keys(value)).toEqual(["@id", "title", "rating", "empty", "flag", "actor"]);
  });

  it("keeps case and prefixes, and a member named __proto__ as an own member", () => {
    const value = xmlElementToValue(xml('<r xmlns:x="u"><x:Name>n</x:Name><__proto__>p</__proto__></r>')) as Record<string, unknown>;
    expect(Object.keys(value)).toEqual(["@xmlns:x", "x:Name", "__proto__"]);
    expect(Object.getOwnPropertyDescriptor(value, "__proto__")?.value).toBe("p");
  });
});

describe("parseNfoXml", () => {
  it("gives one root node for readable XML", () => {
    const result = parseNfoXml("\uFEFF<?xml version='1.0'?><movie><title>X</title></movie>");
    expect(result.error).toBeUndefined();
    expect(result.nodes).toHaveLength(1);
    expect(result.nodes[0].key).toBe("movie");
  });

  it("gives no nodes and the parser's message for unreadable XML", () => {
    const result = parseNfoXml("= = = = = = = = title");
    expect(result.nodes).toEqual([]);
    expect(result.error).toBeTruthy();
  });

  it("reads XML whose characters were spread apart by spaces", () => {
    expect(parseNfoXml("< m o v i e > < t i t l e > X < / t i t l e > < / m o v i e >").nodes[0]?.key).toBe("movie");
  });
});
