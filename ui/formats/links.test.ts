import { describe, expect, it } from "vitest";
import { classifyLink, resolveFileLink } from "./links";

describe("resolveFileLink", () => {
  it.each([
    ["other.md#setup", "/home/u/docs/readme.md", { path: "/home/u/docs/other.md", anchor: "setup" }],
    ["../a.md", "/home/u/docs/readme.md", { path: "/home/u/a.md", anchor: null }],
    ["./x/./y.md", "/home/u/docs/readme.md", { path: "/home/u/docs/x/y.md", anchor: null }],
    ["/abs.md", "/home/u/docs/readme.md", { path: "/home/u/docs/abs.md", anchor: null }],
    ["sub/b.md", "C:\\docs\\readme.md", { path: "C:\\docs\\sub\\b.md", anchor: null }],
    ["my%20file.md?x=1", "/d/r.md", { path: "/d/my%20file.md?x=1", anchor: null }],
    ["../../../../up.md", "/a/r.md", { path: "/up.md", anchor: null }],
    ["mailto:me@example.org", "/d/r.md", { path: "/d/mailto:me@example.org", anchor: null }],
    ["#only-anchor", "/d/r.md", null],
    ["file.md", undefined, null],
  ] as Array<[string, string | undefined, unknown]>)("%s from %s", (href, current, expected) => {
    expect(resolveFileLink(href, current)).toEqual(expected);
  });
});

describe("classifyLink", () => {
  it.each([
    ["https://example.org/x", { kind: "web", url: "https://example.org/x" }],
    ["http://example.org", { kind: "web", url: "http://example.org" }],
    ["mailto:me@example.org", { kind: "web", url: "mailto:me@example.org" }],
    ["HTTPS://example.org", { kind: "file", path: "/d/HTTPS:/example.org", anchor: null }],
    ["#intro", { kind: "anchor", id: "intro" }],
    ["#", { kind: "anchor", id: "" }],
    // Addresses arrive percent-encoded from the renderer.
    ["#introducci%C3%B3n", { kind: "anchor", id: "introducción" }],
    ["#my%20id", { kind: "anchor", id: "my id" }],
    ["notas%20de%20reuni%C3%B3n.md#acuerdos", { kind: "file", path: "/d/notas de reunión.md", anchor: "acuerdos" }],
    ["%C3%9Cberblick.md#%C3%BCbersicht", { kind: "file", path: "/d/Überblick.md", anchor: "übersicht" }],
    ["100%25.md", { kind: "file", path: "/d/100%.md", anchor: null }],
    ["bad%E0%A4%A.md#x%ZZ", { kind: "file", path: "/d/bad%E0%A4%A.md", anchor: "x%ZZ" }],
    // Escapes are decoded within a step, never into a step of their own or a separator.
    ["%2e%2e/outside/outside.md", { kind: "file", path: "/d/%2e%2e/outside/outside.md", anchor: null }],
    [".%2E/x.md", { kind: "file", path: "/d/.%2E/x.md", anchor: null }],
    ["%2e/x.md", { kind: "file", path: "/d/%2e/x.md", anchor: null }],
    ["..%2F..%2Fetc%2Fpasswd", { kind: "file", path: "/d/..%2F..%2Fetc%2Fpasswd", anchor: null }],
    ["a%5C..%5Cb.md", { kind: "file", path: "/d/a%5C..%5Cb.md", anchor: null }],
    ["sub/..%2e/%C3%A9t%C3%A9.md", { kind: "file", path: "/d/sub/.../été.md", anchor: null }],
    ["%23hash.md#x", { kind: "file", path: "/d/#hash.md", anchor: "x" }],
    ["../up%20one.md", { kind: "file", path: "/up one.md", anchor: null }],
  ] as Array<[string, unknown]>)("%s", (href, expected) => {
    expect(classifyLink(href, "/d/r.md")).toEqual(expected);
  });
});
