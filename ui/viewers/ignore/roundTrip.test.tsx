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

function toggle(name: string, fileName: string, pattern: string, within: string, expectedLine: string): RoundTripEdit {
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
      const original = isRobotsLikeFile(fileName) ? ROBOTS : GITIGNORE;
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
