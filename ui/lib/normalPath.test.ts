import { describe, expect, it } from "vitest";
import { normalPath } from "./normalPath";

describe("normalPath", () => {
  it.each([
    ["/home/u/proj/a.md", "/home/u/proj/a.md"],
    ["/home/u/proj/../outside/outside.md", "/home/u/outside/outside.md"],
    ["/home/u/proj/./docs//a.md", "/home/u/proj/docs/a.md"],
    ["/home/u/proj/docs/", "/home/u/proj/docs"],
    ["/../../etc/x", "/etc/x"],
    ["/", "/"],
    // Escaped dots are a name, not a step.
    ["/home/u/proj/%2e%2e/a.md", "/home/u/proj/%2e%2e/a.md"],
    ["/home/u/proj/.../a.md", "/home/u/proj/.../a.md"],
    ["C:\\docs\\..\\a.md", "C:\\docs\\..\\a.md"],
    ["", ""],
  ])("%s", (path, expected) => {
    expect(normalPath(path)).toBe(expected);
  });
});
