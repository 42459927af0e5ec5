import { describe, expect, it } from "vitest";
import { padViewBox, sanitizeSvg, showAtNaturalSize } from "./svg";
import { fitZoom } from "./mermaidRender";

describe("padViewBox", () => {
  it.each([
    ['<svg viewBox="0 0 100 50">', '<svg viewBox="-10 -10 120 70">'],
    ['<svg viewBox="-5.5,2.25,10,10">', '<svg viewBox="-15.5 -7.75 30 30">'],
    ['<svg viewBox="0 0 100">', '<svg viewBox="0 0 100">'],
    ["<svg width='3'>", "<svg width='3'>"],
    ['<svg viewBox="0 0 1 1"><svg viewBox="0 0 2 2">', '<svg viewBox="-10 -10 21 21"><svg viewBox="0 0 2 2">'],
  ])("%s", (input, expected) => {
    expect(padViewBox(input)).toBe(expected);
  });

  it("takes another padding", () => {
    expect(padViewBox('<svg viewBox="0 0 10 10">', 1)).toBe('<svg viewBox="-1 -1 12 12">');
  });
});

describe("showAtNaturalSize", () => {
  it.each([
    ['width="100%" style="max-width: 7036px;" viewBox="-10 -10 7056 90"', { maxWidth: "none", width: "7056px", height: "90px" }],
    ['viewBox="0,0,20.5,10"', { maxWidth: "none", width: "20.5px", height: "10px" }],
    ['width="100%" style="max-width: 50px;"', { maxWidth: "50px", width: "", height: "" }],
    ['viewBox="0 0 0 10"', { maxWidth: "", width: "", height: "" }],
    ['viewBox="0 0 10"', { maxWidth: "", width: "", height: "" }],
  ])("%s", (attributes, expected) => {
    const host = document.createElement("div");
    host.innerHTML = `<svg xmlns="http://www.w3.org/2000/svg" ${attributes}></svg>`;
    const svg = host.querySelector("svg")!;
    showAtNaturalSize(svg);
    expect({ maxWidth: svg.style.maxWidth, width: svg.style.width, height: svg.style.height }).toEqual(expected);
  });
});

describe("sanitizeSvg", () => {
  const drawing = (inner: string) =>
    `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 10 10">${inner}</svg>`;

  it("removes scripts, event attributes and unsafe links", () => {
    const clean = sanitizeSvg(
      drawing(
        '<script>bad()</script><g onclick="bad()"><a xlink:href="javascript:bad()"><text>j</text></a>' +
          '<a href="data:text/html,x"><text>d</text></a><a href="file:///etc/passwd"><text>f</text></a></g>',
      ),
    );
    expect(clean).not.toMatch(/script|onclick|javascript:|data:|file:/i);
    expect(clean).toContain("<text>j</text>");
  });

  it("keeps web, mail and in-page links, styles and html labels", () => {
    const clean = sanitizeSvg(
      drawing(
        '<style>.node{fill:red}</style><a xlink:href="https://example.org"><text>w</text></a><a href="mailto:a@b.c"><text>m</text></a>' +
          '<a href="#x"><text>h</text></a><foreignObject width="5" height="5"><div xmlns="http://www.w3.org/1999/xhtml"><span class="nodeLabel">Label</span></div></foreignObject>',
      ),
    );
    expect(clean).toContain("https://example.org");
    expect(clean).toContain("mailto:a@b.c");
    expect(clean).toContain('href="#x"');
    expect(clean).toContain(".node{fill:red}");
    expect(clean).toMatch(/nodeLabel[^>]*>Label/);
  });
});

describe("fitZoom", () => {
  it.each([
    [800, 600, 100, 100, 1],
    [832, 600, 1600, 100, 0.5],
    [132, 132, 10000, 50, 0.25],
    [800, 600, 0, 100, 1],
    [800, 232, 100, 400, 0.5],
  ])("area %i×%i, drawing %i×%i → %f", (aw, ah, dw, dh, expected) => {
    expect(fitZoom(aw, ah, dw, dh)).toBeCloseTo(expected);
  });
});
