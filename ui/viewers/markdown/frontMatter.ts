export type FrontMatterValue = string | number | boolean | string[];
export type FrontMatter = Map<string, FrontMatterValue>;

// Only a block that opens on the very first line and is closed by a "---" line counts.
const FRONT_MATTER = /^---\r?\n([\s\S]*?)\r?\n---(?:\r?\n|$)/;

function stripOneQuote(text: string): string {
  let result = text;
  if (result.startsWith('"') || result.startsWith("'")) result = result.slice(1);
  if (result.endsWith('"') || result.endsWith("'")) result = result.slice(0, -1);
  return result;
}

function readNumber(text: string): number | null {
  if (text === "") return null;
  const value = Number(text);
  return Number.isNaN(value) ? null : value;
}

export function parseFrontMatterValue(raw: string): FrontMatterValue {
  if (raw.startsWith("[") && raw.endsWith("]") && !raw.slice(0, -1).includes("]")) {
    return raw
      .slice(1, -1)
      .split(",")
      .map((item) => stripOneQuote(item.trim()))
      .filter((item) => item !== "");
  }
  if (raw === "true") return true;
  if (raw === "false") return false;
  const number = readNumber(raw);
  if (number !== null) return number;
  return stripOneQuote(raw);
}

export function parseFrontMatter(text: string): { frontmatter: FrontMatter | null; body: string } {
  const match = FRONT_MATTER.exec(text);
  if (!match) return { frontmatter: null, body: text };
  const frontmatter: FrontMatter = new Map();
  for (const line of match[1].split(/\r?\n/)) {
    const colon = line.indexOf(":");
    if (colon < 0) continue;
    const key = line.slice(0, colon).trim();
    if (key === "") continue;
    frontmatter.set(key, parseFrontMatterValue(line.slice(colon + 1).trim()));
  }
  return { frontmatter, body: text.slice(match[0].length) };
}

/** Length of the front matter block at the start of the text; 0 when there is none. */
export function frontMatterLength(text: string): number {
  const match = FRONT_MATTER.exec(text);
  return match ? match[0].length : 0;
}
