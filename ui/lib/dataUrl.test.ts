import { describe, expect, it } from "vitest";
import { boundedSvgDataUrl, dataUrlByteSize, dataUrlBytes, svgWithoutDoctype } from "./dataUrl";

function textDataUrl(text: string, type: string): string {
  const bytes = new TextEncoder().encode(text);
  let binary = "";
  for (let index = 0; index < bytes.length; index += 0x8000) binary += String.fromCharCode(...bytes.subarray(index, index + 0x8000));
  return `data:${type};base64,${btoa(binary)}`;
}

describe("data URL bytes", () => {
  it("decodes the payload whatever the media type says", () => {
    for (const src of ["data:application/pdf;base64,JVBERg==", "data:application/octet-stream;base64,JVBERg==", "data:;base64,JVBERg==", "data:text/plain;charset=latin1;base64,JVBERg=="]) {
      expect(Array.from(dataUrlBytes(src))).toEqual([0x25, 0x50, 0x44, 0x46]);
    }
  });

  it("gives no bytes for an empty file and throws on damaged Base64", () => {
    expect(dataUrlBytes("data:image/png;base64,").length).toBe(0);
    expect(() => dataUrlBytes("data:application/pdf;base64,%%%")).toThrow();
  });
});

const BOMB_SUBSET = Array.from({ length: 10 }, (_, level) =>
  level === 0 ? '<!ENTITY e0 "lol">' : `<!ENTITY e${level} "${`&e${level - 1};`.repeat(10)}">`,
).join("");
const ROOT = '<svg xmlns="http://www.w3.org/2000/svg"><text>&e9;</text></svg>';

const base64Url = (text: string) => textDataUrl(text, "image/svg+xml");
const decoded = (url: string) => new TextDecoder().decode(dataUrlBytes(url));

describe("SVG without its document type declaration", () => {
  // [case, text, the part that must stay]
  const cases: [string, string, string][] = [
    ["nested entities", `<?xml version="1.0"?>\n<!DOCTYPE svg [${BOMB_SUBSET}]>\n${ROOT}`, `<?xml version="1.0"?>\n`],
    ["an external entity", `<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///etc/passwd">]>${ROOT}`, ""],
    ["an external declaration only", `<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">${ROOT}`, ""],
    ["quoted brackets in the subset", `<!DOCTYPE svg [<!ENTITY a "]>"><!ENTITY b '[x]'>${BOMB_SUBSET}]>${ROOT}`, ""],
    ["a comment with a bracket in the subset", `<!DOCTYPE svg [<!-- ] > --><?pi ]>?>${BOMB_SUBSET}]>${ROOT}`, ""],
    ["a byte-order mark and a comment holding a declaration", `\uFEFF<!-- <!DOCTYPE x [ --><!DOCTYPE svg [${BOMB_SUBSET}]>${ROOT}`, "\uFEFF<!-- <!DOCTYPE x [ -->"],
    ["CRLF and a lower-case keyword", `<?xml version="1.0"?>\r\n<!doctype svg [\r\n${BOMB_SUBSET}\r\n]>\r\n${ROOT}`, `<?xml version="1.0"?>\r\n`],
  ];

  it.each(cases)("removes %s and keeps every other character in place", (_name, text, kept) => {
    const safe = svgWithoutDoctype(text)!;
    expect(safe).toHaveLength(text.length);
    expect(safe.startsWith(kept)).toBe(true);
    expect(safe.slice(kept.length)).not.toMatch(/<!ENTITY|DOCTYPE/i);
    expect(safe.trimEnd().endsWith(ROOT)).toBe(true);
    expect(safe.slice(kept.length, safe.indexOf("<svg")).trim()).toBe("");
  });

  it("leaves a picture without a declaration, and the body's CDATA, untouched", () => {
    const plain = `<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg"><style><![CDATA[ <!DOCTYPE a [<!ENTITY b "c">]> ]]></style></svg>`;
    expect(svgWithoutDoctype(plain)).toBe(plain);
    expect(svgWithoutDoctype("")).toBe("");
  });

  it("refuses a declaration that never ends", () => {
    expect(svgWithoutDoctype(`<!DOCTYPE svg [${BOMB_SUBSET}`)).toBeNull();
    expect(svgWithoutDoctype(`<!DOCTYPE svg [<!ENTITY a "]>${ROOT}`)).toBeNull();
  });
});

describe("bounded SVG data URLs", () => {
  it("removes the declaration from a Base64 picture and keeps the rest of its bytes", () => {
    // A body far past the decoded prolog, with characters of several bytes around the cut.
    const body = `<svg xmlns="http://www.w3.org/2000/svg">${"<!-- é€ -->".repeat(200_000)}<text>&e9;</text></svg>`;
    const url = base64Url(`<!DOCTYPE svg [${BOMB_SUBSET}]>${body}`);
    const safe = boundedSvgDataUrl(url)!;
    expect(safe.length).toBe(url.length);
    expect(decoded(safe)).toBe(`${" ".repeat(`<!DOCTYPE svg [${BOMB_SUBSET}]>`.length)}${body}`);
  });

  it("hands on other pictures and SVG without a declaration as they are", () => {
    const png = "data:image/png;base64,iVBORw0KGgo=";
    const svg = base64Url(ROOT);
    expect(boundedSvgDataUrl(png)).toBe(png);
    expect(boundedSvgDataUrl(svg)).toBe(svg);
  });

  it("reads the percent-encoded form too", () => {
    const url = `data:image/svg+xml,${encodeURIComponent(`<!DOCTYPE svg [${BOMB_SUBSET}]>${ROOT}`)}`;
    expect(decodeURIComponent(boundedSvgDataUrl(url)!.slice(url.indexOf(",") + 1)).trim()).toBe(ROOT);
  });

  it("refuses what it cannot read: UTF-16, damaged Base64, a prolog without end", () => {
    const utf16 = `data:image/svg+xml;base64,${btoa("\xFF\xFE<\0s\0v\0g\0")}`;
    expect(boundedSvgDataUrl(utf16)).toBeNull();
    expect(boundedSvgDataUrl("data:image/svg+xml;base64,%%%%")).toBeNull();
    expect(boundedSvgDataUrl(base64Url(`<!--${"x".repeat(1_000_000)}-->${ROOT}`))).toBeNull();
    expect(boundedSvgDataUrl(base64Url(`<!DOCTYPE svg [${BOMB_SUBSET}`))).toBeNull();
  });

  it("counts the bytes of a data URL without decoding it", () => {
    for (const text of ["", "a", "ab", "abc", "abcd"]) expect(dataUrlByteSize(textDataUrl(text, "image/png"))).toBe(text.length);
  });
});
