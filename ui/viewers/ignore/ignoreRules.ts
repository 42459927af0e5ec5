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

// A comment that reads like a rule switched off: glob or path characters, or a file extension.
function looksLikeRule(text: string): boolean {
  return /[*?[\]/!]/.test(text) || /\.\w{1,6}$/.test(text);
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
      if (looksLikeRule(comment)) {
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

/** The text with one rule switched on or off on its own line: a "# " put before it, or its "#" and the blanks after it taken away. */
export function toggleRule(text: string, entry: IgnoreEntry): string {
  return entry.enabled ? splice(text, [entry.lineAt, entry.lineAt], "# ") : splice(text, [entry.lineAt, entry.ruleAt], "");
}
