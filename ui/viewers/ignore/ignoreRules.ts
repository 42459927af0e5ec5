import { linesWithOffsets, splice } from "../shared/stretch";

export type IgnoreRuleKind = "folder" | "file" | "glob";

export interface IgnoreEntry {
  pattern: string;
  type: IgnoreRuleKind;
  enabled: boolean;
  isNegation: boolean;
  /** Where the rule's line starts after its indentation (at the "#" of a switched-off rule), and where the rule itself starts. */
  lineAt: number;
  ruleAt: number;
}

export interface IgnoreSection {
  name: string;
  entries: IgnoreEntry[];
}

export const IGNORE_TOOL_NAMES: Readonly<Record<string, string>> = {
  ".gitignore": "Git",
  ".gitignore_global": "Git (global)",
  ".hgignore": "Mercurial",
  ".svnignore": "Subversion",
  ".p4ignore": "Perforce",
  ".bzrignore": "Bazaar",
  ".cvsignore": "CVS",
  ".npmignore": "npm",
  ".prettierignore": "Prettier",
  ".eslintignore": "ESLint",
  ".stylelintignore": "Stylelint",
  ".dockerignore": "Docker",
  ".helmignore": "Helm",
  ".terraformignore": "Terraform",
  ".nugetignore": "NuGet",
  ".cargoignore": "Cargo",
  ".coverageignore": "Coverage.py",
  ".sonarignore": "SonarQube",
  ".semgrepignore": "Semgrep",
  ".trivyignore": "Trivy",
  ".banditignore": "Bandit",
  ".dropboxignore": "Dropbox",
  ".syncignore": "Syncthing",
  ".stignore": "Syncthing",
  ".backupignore": "Backup",
  ".rsyncignore": "rsync",
  ".rcloneignore": "rclone",
  ".duplicatiignore": "Duplicati",
  ".agignore": "ag (Silver Searcher)",
  ".rgignore": "ripgrep",
  ".fdignore": "fd",
  ".ignore": "ag / rg / fd",
  ".notmuchignore": "Notmuch",
  ".jshintignore": "JSHint",
  ".bazelignore": "Bazel",
  ".buckignore": "Buck",
  ".vscodeignore": "VS Code",
  ".jediignore": "Jedi",
  "robots.txt": "Web Crawlers",
  "llms.txt": "LLMs / AI Crawlers",
  ".ai-rules": "AI Crawlers",
};

const ROBOTS_LIKE = new Set(["robots.txt", "llms.txt", ".ai-rules"]);

export function getIgnoreToolLabel(fileName: string): string {
  return Object.prototype.hasOwnProperty.call(IGNORE_TOOL_NAMES, fileName) ? IGNORE_TOOL_NAMES[fileName] : "Ignore";
}

export function isRobotsLikeFile(fileName: string): boolean {
  return ROBOTS_LIKE.has(fileName);
}

function kindOf(pattern: string): IgnoreRuleKind {
  if (pattern.endsWith("/")) return "folder";
  return /[*?[\]{}]/.test(pattern) ? "glob" : "file";
}

export function classifyIgnoreRule(line: string): { type: IgnoreRuleKind; isNegation: boolean; pattern: string } {
  let rest = line.trim();
  const isNegation = rest.startsWith("!");
  if (isNegation) rest = rest.slice(1);
  return { type: kindOf(rest), isNegation, pattern: rest };
}

/**
 * Whether a comment is a rule switched off rather than a heading. Glob or path characters, or a
 * file extension, make it a rule. Otherwise a single word is a rule when it is written against the
 * "#" (as a rule the viewer switches off may be) or does not start with a capital letter: names
 * such as node_modules, dist or vendor are rules, while "Logs" or "Build output" stay headings.
 */
function isSwitchedOffRule(afterHash: string): boolean {
  const text = afterHash.trim();
  if (/[*?[\]/!]/.test(text) || /\.\w{1,6}$/.test(text)) return true;
  if (text === "" || /\s/.test(text)) return false;
  return !/^\s/.test(afterHash) || !/^\p{Lu}/u.test(text);
}

function keepSection(sections: IgnoreSection[], section: IgnoreSection) {
  if (section.entries.length > 0 || section.name !== "") sections.push(section);
}

/** Where a line starts after its indentation, and where the text after a leading "#" and blanks starts. */
function lineStarts(raw: string, start: number): { lineAt: number; afterHash: number } {
  const lineAt = start + raw.length - raw.trimStart().length;
  const rest = raw.slice(lineAt - start + 1);
  return { lineAt, afterHash: lineAt + 1 + rest.length - rest.trimStart().length };
}

export function parseIgnoreFile(text: string): IgnoreSection[] {
  const sections: IgnoreSection[] = [];
  let current: IgnoreSection = { name: "", entries: [] };
  for (const { line: raw, start } of linesWithOffsets(text)) {
    const line = raw.trim();
    if (line === "") continue;
    const { lineAt, afterHash } = lineStarts(raw, start);
    if (line.startsWith("#")) {
      const comment = line.slice(1).trim();
      if (isSwitchedOffRule(line.slice(1))) {
        current.entries.push({ ...classifyIgnoreRule(comment), enabled: false, lineAt, ruleAt: afterHash });
      } else {
        keepSection(sections, current);
        current = { name: comment, entries: [] };
      }
      continue;
    }
    current.entries.push({ ...classifyIgnoreRule(line), enabled: true, lineAt, ruleAt: lineAt });
  }
  keepSection(sections, current);
  return sections;
}

const USER_AGENT = /^user-agent:\s*(\S.*)$/i;
const DIRECTIVE = /^(allow|disallow|sitemap|crawl-delay):\s*(.*)$/i;

export function parseRobotsFile(text: string): IgnoreSection[] {
  const sections: IgnoreSection[] = [];
  let current: IgnoreSection = { name: "User-agent: *", entries: [] };
  for (const { line: raw, start } of linesWithOffsets(text)) {
    const trimmed = raw.trim();
    // A directive behind a "#" is a rule switched off; any other comment is skipped.
    const enabled = !trimmed.startsWith("#");
    const line = enabled ? trimmed : trimmed.slice(1).trim();
    if (line === "" || (!enabled && !DIRECTIVE.test(line))) continue;
    const { lineAt, afterHash } = lineStarts(raw, start);
    const agent = enabled ? USER_AGENT.exec(line) : null;
    if (agent) {
      if (current.entries.length > 0) sections.push(current);
      current = { name: `User-agent: ${agent[1].trim()}`, entries: [] };
      continue;
    }
    const directive = DIRECTIVE.exec(line);
    if (!directive) continue;
    const value = directive[2].trim();
    current.entries.push({
      pattern: value === "" ? `(${directive[1]})` : value,
      type: value.endsWith("/") ? "folder" : value.includes("*") ? "glob" : "file",
      enabled,
      isNegation: directive[1].toLowerCase() === "disallow" && value !== "",
      lineAt,
      ruleAt: enabled ? lineAt : afterHash,
    });
  }
  if (current.entries.length > 0) sections.push(current);
  return sections;
}

/**
 * The texts that may switch one rule on or off on its own line, most usual first: a "# " (or a
 * bare "#") put before it, or its "#" and the blanks after it taken away.
 */
function toggledTexts(text: string, entry: IgnoreEntry): string[] {
  if (!entry.enabled) return [splice(text, [entry.lineAt, entry.ruleAt], "")];
  return ["# ", "#"].map((mark) => splice(text, [entry.lineAt, entry.lineAt], mark));
}

function sameRule(a: IgnoreEntry, b: IgnoreEntry): boolean {
  return a.pattern === b.pattern && a.type === b.type && a.isNegation === b.isNegation;
}

/** Whether `next` reads as `before` with only the rule at `flipped` (section, entry) switched over. */
function readsAsFlipped(before: IgnoreSection[], next: IgnoreSection[], flipped: [number, number]): boolean {
  return (
    before.length === next.length &&
    before.every(
      (section, s) =>
        section.name === next[s].name &&
        section.entries.length === next[s].entries.length &&
        section.entries.every((entry, e) => {
          const other = next[s].entries[e];
          const isFlipped = s === flipped[0] && e === flipped[1];
          return sameRule(entry, other) && entry.enabled === (isFlipped ? !other.enabled : other.enabled);
        }),
    )
  );
}

/**
 * The text with one rule switched on or off, every other line as it was; null when no way of
 * writing it reads back as that rule switched over and every other rule and heading unchanged.
 */
export function toggleRule(text: string, sections: IgnoreSection[], at: [number, number], robots: boolean): string | null {
  const entry = sections[at[0]]?.entries[at[1]];
  if (!entry) return null;
  const read = robots ? parseRobotsFile : parseIgnoreFile;
  return toggledTexts(text, entry).find((next) => readsAsFlipped(sections, read(next), at)) ?? null;
}
