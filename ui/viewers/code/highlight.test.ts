import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it, vi } from "vitest";
import hljs from "highlight.js";
import { highlightCode, highlightSections } from "./highlight";

const repo = (path: string) => readFileSync(resolve(__dirname, "../../..", path), "utf8");

// Texts whose long strings, comments and embedded languages run across the sections' ends.
const cases: [string, string, string][] = [
  ["a real TypeScript source", "typescript", repo("ui/viewers/code/CodeViewer.tsx")],
  ["a real C++ source", "cpp", repo("src/main.cpp")],
  ["a real Python program", "python", repo("e2e/fixtures/file-manager.py")],
  [
    "TypeScript: template literal, block comment and regex over lines, CRLF, no final newline",
    "typescript",
    "\uFEFFconst a = `one\r\n${b}\r\ntwo`;\r\n/* a\r\n * comment\r\n */\r\nconst r = /x\\/y/g;\r\nfunction f(\r\n  x: number,\r\n): string {\r\n  return 'é' + x;\r\n}",
  ],
  ["Python: triple-quoted strings over lines", "python", 'def f():\n    """Doc\n    more\n    """\n    s = \'\'\'a\nb\'\'\'\n    return s\n\n\nclass A:\n    pass\n'],
  // The arrow function's parameters are found by looking ahead over the lines up to "=>".
  ["TypeScript: a pattern looking ahead past a section's end", "typescript", "type A = string;\nconst f = (a: {\nb: number;\nc: string;\nd: boolean;\n}) => a;\nconst g = 1;\n"],
  ["HTML with script and style", "xml", "<html>\n<head>\n<style>\nbody {\n  color: red;\n}\n</style>\n<script>\nconst x = 1;\nif (x) {\n  y();\n}\n</script>\n</head>\n<body><!-- a\ncomment --></body>\n</html>\n"],
  ["JSON", "json", '{\n  "a": [1, 2,\n    3],\n  "b": {"c": "d\\n"}\n}\n'],
  ["an unknown language (detected)", "no-such-language", "int main() {\n  return 0;\n}\n"],
  ["empty", "typescript", ""],
];

describe("highlightSections", () => {
  it.each(cases)("gives the whole text's markup: %s", (_name, language, text) => {
    const whole = highlightCode(text, language);
    for (const [lines, overlap] of [[1, 5], [1, 10], [2, 100], [17, 5]]) expect(highlightSections(text, language, lines, overlap)).toBe(whole);
  });

  it("colours a long text a section at a time", () => {
    const text = repo("ui/viewers/code/CodeViewer.tsx").repeat(20);
    const highlight = vi.spyOn(hljs, "highlight");
    try {
      expect(highlightSections(text, "typescript", 500, 50)).toBe(highlightCode(text, "typescript"));
      const sections = highlight.mock.calls.slice(0, -1).map(([section]) => section.length);
      expect(sections.length).toBeGreaterThan(3);
      expect(Math.max(...sections)).toBeLessThan(text.length / 2);
    } finally {
      highlight.mockRestore();
    }
  });

  it("leaves plain text plain", () => {
    expect(highlightSections("a\nb\n", undefined, 1)).toBeNull();
    expect(highlightSections("a\nb\n", "plaintext", 1)).toBeNull();
  });
});
