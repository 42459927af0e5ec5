// Deterministic fixtures: a 1 MB Markdown document and a 5 MB TypeScript file.

export function markdownFixture(targetBytes = 1024 * 1024) {
  const parts = [];
  let size = 0;
  for (let section = 1; size < targetBytes; section += 1) {
    const block = [
      `## Section ${section}: measurements and notes`,
      "",
      `Paragraph with **bold**, *italic*, \`code\`, a [link](other.md#part-${section}) and math $a_${section}^2 + b^2 = c^2$.`,
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
      "",
      "| Name | Value | Unit |",
      "|---|---|---|",
      ...Array.from({ length: 6 }, (_, row) => `| item ${section}.${row} | ${section * row} | ms |`),
      "",
      "```ts",
      `function section${section}(input: number[]): number {`,
      "  return input.reduce((sum, value) => sum + value * 2, 0);",
      "}",
      "```",
      "",
      "$$",
      `\\int_0^{${section}} x^2 \\, dx = \\frac{${section}^3}{3}`,
      "$$",
      "",
      `- [x] checked ${section}`,
      `- [ ] open ${section}`,
      "",
    ].join("\n");
    parts.push(block);
    size += block.length + 1;
  }
  return `# Benchmark document\n\n${parts.join("\n")}`;
}

export function codeFixture(targetBytes = 5 * 1024 * 1024) {
  const lines = [];
  let size = 0;
  for (let n = 0; size < targetBytes; n += 1) {
    const line =
      n % 5 === 0
        ? `export function handler${n}(request: Request<string>, limit = ${n}): Promise<number> { // entry ${n}`
        : n % 5 === 1
          ? `  const values = [${n}, ${n + 1}, ${n + 2}].map((value) => value * 2 + limit);`
          : n % 5 === 2
            ? `  if (values.length > 3 && request.body !== "<none>") { throw new Error("bad & wrong ${n}"); }`
            : n % 5 === 3
              ? `  return Promise.resolve(values.reduce((a, b) => a + b, 0));`
              : "}";
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n") + "\n";
}

// Hostile documents: deep nesting that a parser may take long over or refuse.
export function hostileFixtures() {
  return {
    "brackets.md": `${"[".repeat(20000)}deep${"]".repeat(20000)}\n`,
    "quotes.md": `${"> ".repeat(3000)}deep\n`,
  };
}
