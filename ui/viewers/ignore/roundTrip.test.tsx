import { expect } from "vitest";
import { act, fireEvent } from "@testing-library/react";
import "../../i18n";
import { describeRoundTrip } from "../../lib/testing/roundTrip";
import type { RoundTripEdit } from "../../lib/testing/roundTrip";
import { IgnoreViewer } from "./IgnoreViewer";
import { isRobotsLikeFile, parseIgnoreFile, parseRobotsFile } from "./ignoreRules";

const GITIGNORE = `# Dependencies
node_modules/
/vendor/

# Build output
dist/
build/
*.log
!important.log

# Editors
.idea/
.vscode/*
!.vscode/settings.json
#   *.swp

# OS files
.DS_Store
Thumbs.db
`;

// A project's .gitignore as generators write it, CRLF, with rules switched off by hand and by the viewer.
const NODE_GITIGNORE = [
  "# Logs",
  "logs",
  "npm-debug.log*",
  "",
  "# Dependency directories",
  "node_modules",
  "# vendor",
  "",
  "# Build output",
  "dist",
  "#build",
  "",
].join("\r\n");

const ROBOTS = [
  "# robots.txt for example.org",
  "User-agent: *",
  "Disallow: /admin/",
  "Disallow: /cgi-bin/",
  "Allow: /public/",
  "Crawl-delay: 10",
  "",
  "User-agent: BadBot",
  "Disallow: /",
  "",
  "Sitemap: https://example.org/sitemap.xml",
].join("\r\n");

const switches = (root: HTMLElement) => [...root.querySelectorAll<HTMLElement>("[role=switch]")];

function toggle(name: string, fileName: string, pattern: string, within: string, expectedLine: string, text?: string): RoundTripEdit {
  const entries = (text: string) => (isRobotsLikeFile(fileName) ? parseRobotsFile(text) : parseIgnoreFile(text)).flatMap((section) => section.entries);
  return {
    name,
    apply: async (root) => {
      const row = [...root.querySelectorAll(".ignore-rule")].find((rule) => rule.querySelector(".rule-pattern")?.textContent === pattern);
      if (!row) throw new Error(`no rule ${pattern}`);
      await act(async () => void fireEvent.click(row.querySelector("[role=switch]")!));
    },
    within,
    check: (next) => {
      const original = text ?? (isRobotsLikeFile(fileName) ? ROBOTS : GITIGNORE);
      expect(entries(next)).toHaveLength(entries(original).length);
      expect(entries(next).find((entry) => entry.pattern === pattern)?.enabled).toBe(!expectedLine.startsWith("#"));
      expect(next.split(/\r?\n/)).toContain(expectedLine);
    },
  };
}

describeRoundTrip({
  name: "ignore and robots",
  render: ({ content, fileName, onChange }) => <IgnoreViewer content={content} fileName={fileName} previewOnly onChange={onChange} />,
  fields: switches,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a .gitignore with headings, negations and a rule switched off",
      fileName: ".gitignore",
      text: GITIGNORE,
      edits: [
        toggle("a glob switched off", ".gitignore", "*.log", "*.log\n", "# *.log"),
        toggle("a negation switched off", ".gitignore", ".vscode/settings.json", "!.vscode/settings.json", "# !.vscode/settings.json"),
        toggle("a switched-off rule switched on", ".gitignore", "*.swp", "#   *.swp", "*.swp"),
      ],
    },
    {
      name: "a CRLF .gitignore with bare names switched off",
      fileName: ".gitignore",
      text: NODE_GITIGNORE,
      edits: [
        toggle("a bare folder name switched off", ".gitignore", "node_modules", "node_modules\r", "# node_modules", NODE_GITIGNORE),
        toggle("a bare name switched off by the viewer switched on", ".gitignore", "vendor", "# vendor", "vendor", NODE_GITIGNORE),
        toggle("a bare name switched off by hand switched on", ".gitignore", "build", "#build", "build", NODE_GITIGNORE),
      ],
    },
    {
      name: "a CRLF robots.txt with two groups and a sitemap",
      fileName: "robots.txt",
      text: ROBOTS,
      edits: [
        toggle("a Disallow rule switched off", "robots.txt", "/cgi-bin/", "Disallow: /cgi-bin/", "# Disallow: /cgi-bin/"),
        toggle("the last line switched off", "robots.txt", "https://example.org/sitemap.xml", "Sitemap:", "# Sitemap: https://example.org/sitemap.xml"),
      ],
    },
  ],
});
