import { describe, expect, it } from "vitest";
import { epubLinkTarget } from "./EpubLinks";

describe("epubLinkTarget", () => {
  it.each([
    ["ch3.xhtml#end", "Text/ch2.xhtml", { kind: "book", href: "Text/ch3.xhtml#end" }],
    ["#note-4", "Text/ch2.xhtml", { kind: "book", href: "Text/ch2.xhtml#note-4" }],
    ["../Notes/n.xhtml", "Text/ch2.xhtml", { kind: "book", href: "Notes/n.xhtml" }],
    ["./ch%203.xhtml", "ch2.xhtml", { kind: "book", href: "ch 3.xhtml" }],
    ["/abs.xhtml", "Text/ch2.xhtml", { kind: "book", href: "abs.xhtml" }],
    ["  https://example.org/a  ", "ch.xhtml", { kind: "web", url: "https://example.org/a" }],
    ["HTTPS://example.org/a", "ch.xhtml", { kind: "none" }],
    ["mailto:ann@example.org", "ch.xhtml", { kind: "web", url: "mailto:ann@example.org" }],
    ["ftp://example.org/f", "ch.xhtml", { kind: "none" }],
    ["javascript:alert(1)", "ch.xhtml", { kind: "none" }],
    ["zunta://localhost/OEBPS/ch3.xhtml", "ch.xhtml", { kind: "none" }],
    ["", "ch.xhtml", { kind: "none" }],
  ])("%j from %s", (href, section, expected) => {
    expect(epubLinkTarget(href, section)).toEqual(expected);
  });
});
