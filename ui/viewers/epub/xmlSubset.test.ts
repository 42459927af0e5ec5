import { describe, expect, it } from "vitest";
import { withoutInternalSubset } from "./xmlSubset";

const BOMB = [
  '<?xml version="1.0" encoding="utf-8"?>',
  "<!DOCTYPE html [",
  '  <!ENTITY e0 "ha">',
  ...Array.from({ length: 9 }, (_, i) => `  <!ENTITY e${i + 1} "${`&e${i};`.repeat(10)}">`),
  "]>",
  '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Bomb</title></head><body><p>&e9;</p></body></html>',
].join("\n");

describe("withoutInternalSubset", () => {
  it.each([
    ["an entity bomb", BOMB, '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE html >\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Bomb</title></head><body><p>&e9;</p></body></html>'],
    ["a public identifier kept", '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "x.dtd" [<!ENTITY a "b">]><html/>', '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "x.dtd" ><html/>'],
    ["brackets inside quotes and comments", '<!DOCTYPE a [<!ENTITY x "]>"><!-- ] --><?pi ]?>]><a>&x;</a>', "<!DOCTYPE a ><a>&x;</a>"],
    ["a bracket in the system identifier", '<!DOCTYPE a SYSTEM "we[ird].dtd"><a/>', '<!DOCTYPE a SYSTEM "we[ird].dtd"><a/>'],
    ["after a mark, a comment and a processing instruction", '\uFEFF<?xml version="1.0"?>\n<!-- c --><?p x?>\r\n<!doctype a [<!ENTITY x "y">]><a/>', '\uFEFF<?xml version="1.0"?>\n<!-- c --><?p x?>\r\n<!doctype a ><a/>'],
    ["no subset", "<!DOCTYPE html><html/>", "<!DOCTYPE html><html/>"],
    ["no document type", "<html><body><p>&lt;!DOCTYPE a [x]&gt;</p></body></html>", "<html><body><p>&lt;!DOCTYPE a [x]&gt;</p></body></html>"],
    ["a declaration inside the body is none of the prolog", "<a><![CDATA[<!DOCTYPE a [<!ENTITY x 'y'>]>]]></a>", "<a><![CDATA[<!DOCTYPE a [<!ENTITY x 'y'>]>]]></a>"],
    ["a subset that never ends", '<!DOCTYPE a [<!ENTITY x "y">\n<a>&x;</a>', "<!DOCTYPE a "],
    ["empty", "", ""],
  ])("%s", (_case, text, expected) => {
    expect(withoutInternalSubset(text)).toBe(expected);
  });

  it("leaves a bomb that parses at once, without its entities", () => {
    const started = performance.now();
    const doc = new DOMParser().parseFromString(withoutInternalSubset(BOMB), "application/xhtml+xml");
    expect(performance.now() - started).toBeLessThan(1000);
    expect(doc.documentElement.textContent ?? "").not.toContain("haha");
  });
});
