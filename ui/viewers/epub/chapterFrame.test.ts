import { describe, expect, it } from "vitest";
import { chapterSource } from "./chapterFrame";

const XHTML = 'xmlns="http://www.w3.org/1999/xhtml"';
const shown = (markup: string) => new DOMParser().parseFromString(chapterSource(markup, "p { color: teal; }", "t0k3n"), "text/html");

describe("chapterSource", () => {
  it.each([
    ["an XHTML chapter", `<html ${XHTML}><head><title>T</title></head><body><p>Words</p><br/><span/>after</body></html>`, "Words", "p, br, span"],
    ["a chapter without a head", `<html ${XHTML}><body><p>Headless</p></body></html>`, "Headless", "p"],
    ["a picture as the whole chapter", '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>', "", "svg, rect"],
    // Markup the XML reader refuses (an entity whose declaration was removed) is read as HTML.
    ["an entity left undeclared", `<html ${XHTML}><body><p>&e9; stays as written</p></body></html>`, "stays as written", "p"],
  ])("%s: shown whole, our policy, style and script before anything of the book", (_case, markup, text, elements) => {
    const doc = shown(markup);
    expect(doc.body.textContent).toContain(text);
    expect(doc.body.querySelectorAll(elements).length).toBe(elements.split(",").length);
    const head = [...doc.head.children].map((element) => element.localName);
    expect(head.slice(0, 3)).toEqual(["meta", "style", "script"]);
    expect(doc.head.querySelector("style")?.textContent).toBe("p { color: teal; }");
    expect(doc.head.querySelector("script")?.textContent).toContain('const token = "t0k3n"');
    expect(doc.querySelectorAll("meta[http-equiv]").length).toBe(1);
  });

  it("gives every chapter a fresh nonce that only our script carries", () => {
    const markup = `<html ${XHTML}><head><meta http-equiv="Content-Security-Policy" content="script-src *"/></head><body/></html>`;
    const [first, second] = [shown(markup), shown(markup)];
    const nonce = (doc: Document) => /'nonce-([0-9a-f]{32})'/.exec(doc.querySelector("meta[http-equiv]")?.getAttribute("content") ?? "")?.[1];
    expect(nonce(first)).toBeDefined();
    expect(nonce(first)).not.toBe(nonce(second));
    expect(first.querySelector("script")?.getAttribute("nonce")).toBe(nonce(first));
    expect(first.querySelector("meta[http-equiv]")?.getAttribute("content")).not.toContain("script-src *");
  });
});
