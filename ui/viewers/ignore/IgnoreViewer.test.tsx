import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import type { ReactNode } from "react";
import "../../i18n";
import { IgnoreViewer } from "./IgnoreViewer";
import { classifyIgnoreRule, getIgnoreToolLabel, isRobotsLikeFile, parseIgnoreFile, parseRobotsFile, toggleRule } from "./ignoreRules";

afterEach(cleanup);

const GITIGNORE = "node_modules/\n*.log\n!keep.log\n\n# Build output\ndist\n";
const brief = (text: string, robots = false) =>
  (robots ? parseRobotsFile(text) : parseIgnoreFile(text)).map((section) => [
    section.name,
    section.entries.map((entry) => `${entry.enabled ? "" : "#"}${entry.isNegation ? "!" : ""}${entry.pattern}:${entry.type}`),
  ]);

describe("rules", () => {
  it.each([
    ["node_modules/", "folder", false, "node_modules/"],
    ["  *.log ", "glob", false, "*.log"],
    ["!keep.log", "file", true, "keep.log"],
    ["!build/", "folder", true, "build/"],
    ["src/{a,b}.ts", "glob", false, "src/{a,b}.ts"],
    ["file[0-9]", "glob", false, "file[0-9]"],
  ])("%j is a %s rule", (line, type, isNegation, pattern) => {
    expect(classifyIgnoreRule(line)).toEqual({ type, isNegation, pattern });
  });

  it.each([
    [GITIGNORE, [["", ["node_modules/:folder", "*.log:glob", "!keep.log:file"]], ["Build output", ["dist:file"]]]],
    ["# *.tmp\n# notes.txt\n#see docs/setup\n# Generated files\nout", [["", ["#*.tmp:glob", "#notes.txt:file", "#see docs/setup:file"]], ["Generated files", ["out:file"]]]],
    ["# One\n# Two\nx\r\n", [["One", []], ["Two", ["x:file"]]]],
    ["#\nx", [["", ["x:file"]]]],
    ["", []],
    ["\n  \n\r\n", []],
  ])("ignore file %j", (text, sections) => {
    expect(brief(text)).toEqual(sections);
  });

  it.each([
    [
      "User-agent: *\nDisallow: /admin/\nAllow: /public/\nCrawl-delay: 10",
      [["User-agent: *", ["!/admin/:folder", "/public/:folder", "10:file"]]],
    ],
    ["user-agent: Bot\nDisallow:\n# c\nSitemap: https://x/*.xml", [["User-agent: Bot", ["(Disallow):file", "https://x/*.xml:glob"]]]],
    ["User-Agent: A\nUser-agent: B\nAllow: /\nUser-agent: C\nHost: x", [["User-agent: B", ["/:folder"]]]],
    ["Allow: /x", [["User-agent: *", ["/x:file"]]]],
    ["User-agent: *\n#Disallow: /old/\n# User-agent: Bot\n# see the wiki", [["User-agent: *", ["#!/old/:folder"]]]],
  ])("robots file %j", (text, sections) => {
    expect(brief(text, true)).toEqual(sections);
  });

  it.each([
    ["plain names switched off", "# node_modules\n# dist\n# build\n# vendor\n# .env", [["", ["#node_modules:file", "#dist:file", "#build:file", "#vendor:file", "#.env:file"]]]],
    ["a capitalised word written against the hash", "#Pods\n# Carthage\nx", [["", ["#Pods:file"]], ["Carthage", ["x:file"]]]],
    ["prose and capitalised headings stay headings", "# Logs\nlogs\n# dependency directories\njspm_packages/", [["Logs", ["logs:file"]], ["dependency directories", ["jspm_packages/:folder"]]]],
  ])("tells switched-off rules from headings: %s", (_, text, sections) => {
    expect(brief(text)).toEqual(sections);
  });

  it.each([
    ["node_modules", "node_modules\ndist/\n", 0, "# node_modules\ndist/\n"],
    ["a capitalised name", "# Apple\nPods\n", 0, "# Apple\n#Pods\n"],
    ["an indented CRLF line with blanks after it", "# Deps\r\n  vendor  \r\n", 0, "# Deps\r\n  # vendor  \r\n"],
  ])("switches %s off and on again to the exact original bytes", (_, text, index, off) => {
    const sections = parseIgnoreFile(text);
    const section = sections.findIndex((candidate) => candidate.entries.length > index);
    const switchedOff = toggleRule(text, sections, [section, index], false);
    expect(switchedOff).toBe(off);
    const again = parseIgnoreFile(off);
    expect(again.flatMap((entry) => entry.entries).map((entry) => entry.enabled)).toContain(false);
    expect(toggleRule(off, again, [section, index], false)).toBe(text);
  });

  it("refuses to switch off a rule that would read back as a heading", () => {
    const text = "# Docs\nMy Notes\nx\n";
    expect(toggleRule(text, parseIgnoreFile(text), [0, 0], false)).toBeNull();
  });

  it.each([
    ["switches an indented rule off on its own line", "a/\r\n  *.log\r\n", 1, "a/\r\n  # *.log\r\n"],
    ["switches a rule on, its hash and blanks gone", "a/\n#   *.tmp\n\n\n# Build\nb", 1, "a/\n*.tmp\n\n\n# Build\nb"],
  ])("%s", (_, text, index, expected) => {
    expect(toggleRule(text, parseIgnoreFile(text), [0, index], false)).toBe(expected);
  });

  it.each([
    [".gitignore", "Git"],
    [".stignore", "Syncthing"],
    [".syncignore", "Syncthing"],
    ["build.ignore", "Ignore"],
    ["robots.txt", "Web Crawlers"],
    ["toString", "Ignore"],
  ])("%s is labelled %s", (name, label) => {
    expect(getIgnoreToolLabel(name)).toBe(label);
  });

  it("knows robots-like files by their exact name", () => {
    expect([isRobotsLikeFile("robots.txt"), isRobotsLikeFile("Robots.txt"), isRobotsLikeFile(".ai-rules")]).toEqual([true, false, true]);
  });
});

describe("IgnoreViewer", () => {
  it("shows sections with counts and keeps every switch disabled outside edit mode", () => {
    const { container } = render(<IgnoreViewer content={"# A\n# B\nx\n# y.tmp"} fileName=".gitignore" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("Git");
    expect([...container.querySelectorAll(".section-count")].map((el) => el.textContent)).toEqual(["0 entries", "2 entries"]);
    expect(container.querySelectorAll(".ignore-section")[0].querySelector("table")).toBeNull();
    expect(container.querySelector(".viewer-bar")?.textContent).toContain("2 entries · 1 disabled");
    const switches = [...container.querySelectorAll<HTMLButtonElement>("[role=switch]")];
    expect(switches.map((el) => el.disabled)).toEqual([true, true]);
  });

  it("turns a rule off in the edit preview and keeps folded sections folded", () => {
    const onChange = vi.fn();
    const { container, getByText, rerender } = render(<IgnoreViewer content={GITIGNORE} fileName=".gitignore" previewOnly onChange={onChange} />);
    fireEvent.click(getByText("Build output"));
    fireEvent.click(container.querySelectorAll("[role=switch]")[1]);
    const next = "node_modules/\n# *.log\n!keep.log\n\n# Build output\ndist\n";
    expect(onChange).toHaveBeenCalledWith(next);
    rerender(<IgnoreViewer content={next} fileName=".gitignore" previewOnly onChange={onChange} />);
    expect(container.querySelectorAll(".ignore-rule")).toHaveLength(3);
    expect(container.querySelectorAll("[role=switch]")[1].getAttribute("aria-checked")).toBe("false");
  });

  it("switches a robots rule off and on again in its own syntax", () => {
    const onChange = vi.fn();
    const text = "User-agent: *\nDisallow: /a/";
    const { container, rerender } = render(<IgnoreViewer content={text} fileName="robots.txt" previewOnly onChange={onChange} />);
    fireEvent.click(container.querySelector("[role=switch]")!);
    expect(onChange).toHaveBeenLastCalledWith("User-agent: *\n# Disallow: /a/");
    rerender(<IgnoreViewer content={onChange.mock.lastCall![0]} fileName="robots.txt" previewOnly onChange={onChange} />);
    fireEvent.click(container.querySelector("[role=switch]")!);
    expect(onChange).toHaveBeenLastCalledWith(text);
  });

  it("hands fold buttons to the edit toolbar and takes them back when it goes", () => {
    let controls: ReactNode | null = null;
    const onToolbarControls = vi.fn((value: ReactNode | null) => (controls = value));
    const { container, unmount } = render(
      <IgnoreViewer content={GITIGNORE} fileName=".gitignore" previewOnly onChange={vi.fn()} onToolbarControls={onToolbarControls} />,
    );
    const toolbar = render(<>{controls}</>);
    act(() => fireEvent.click(toolbar.getByText("Collapse all")));
    expect(container.querySelectorAll(".ignore-rule")).toHaveLength(0);
    act(() => fireEvent.click(toolbar.getByText("Expand all")));
    expect(container.querySelectorAll(".ignore-rule")).toHaveLength(4);
    unmount();
    expect(onToolbarControls).toHaveBeenLastCalledWith(null);
  });

  it("says why a switch was refused and writes nothing", () => {
    const onChange = vi.fn();
    const { container } = render(<IgnoreViewer content={"# Docs\nMy Notes\n"} fileName=".gitignore" previewOnly onChange={onChange} />);
    fireEvent.click(container.querySelector("[role=switch]")!);
    expect(onChange).not.toHaveBeenCalled();
    expect(container.querySelector("[role=alert]")?.textContent).toMatch(/nothing was written/);
  });

  it("shows No entries for an empty file", () => {
    const { container } = render(<IgnoreViewer content={"\n\n"} fileName=".dockerignore" />);
    expect(container.textContent).toContain("No entries");
  });
});
