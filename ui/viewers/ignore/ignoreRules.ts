export type IgnoreRuleKind = "folder" | "file" | "glob";

export interface IgnoreEntry {
  pattern: string;
  type: IgnoreRuleKind;
  enabled: boolean;
  isNegation: boolean;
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

export function parseIgnoreFile(text: string): IgnoreSection[] {
  const sections: IgnoreSection[] = [];
  let current: IgnoreSection = { name: "", entries: [] };
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (line === "") continue;
    if (line.startsWith("#")) {
      const comment = line.slice(1).trim();
      if (looksLikeRule(comment)) {
        current.entries.push({ ...classifyIgnoreRule(comment), enabled: false });
      } else {
        keepSection(sections, current);
        current = { name: comment, entries: [] };
      }
      continue;
    }
    current.entries.push({ ...classifyIgnoreRule(line), enabled: true });
  }
  keepSection(sections, current);
  return sections;
}

const USER_AGENT = /^user-agent:\s*(\S.*)$/i;
const DIRECTIVE = /^(allow|disallow|sitemap|crawl-delay):\s*(.*)$/i;

export function parseRobotsFile(text: string): IgnoreSection[] {
  const sections: IgnoreSection[] = [];
  let current: IgnoreSection = { name: "User-agent: *", entries: [] };
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (line === "" || line.startsWith("#")) continue;
    const agent = USER_AGENT.exec(line);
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
      enabled: true,
      isNegation: directive[1].toLowerCase() === "disallow" && value !== "",
    });
  }
  if (current.entries.length > 0) sections.push(current);
  return sections;
}

export function serializeIgnoreSections(sections: readonly IgnoreSection[]): string {
  return sections
    .map((section) => {
      const lines = section.name === "" ? [] : [`# ${section.name}`];
      for (const entry of section.entries) {
        const rule = (entry.isNegation ? "!" : "") + entry.pattern;
        lines.push(entry.enabled ? rule : `# ${rule}`);
      }
      return lines.join("\n");
    })
    .join("\n\n");
}
