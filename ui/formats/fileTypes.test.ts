import { describe, expect, it } from "vitest";
import {
  extensionOf,
  getCategoryLabel,
  getExtensionCategory,
  getFileCategory,
  getFileViewType,
  getLanguage,
  hasPreviewMode,
  isBinaryViewFile,
  isEnvFile,
  isIgnoreFile,
  isImageFile,
  isSimpleProject,
  SIMPLE_PROJECT_EXTENSIONS,
} from "./fileTypes";
import * as fileTypes from "./fileTypes";
import { detectInfoFileType, isOpenApiContent } from "./contentDetection";

describe("extensionOf", () => {
  it.each([
    ["notes.md", "md"],
    ["README.MD", "md"],
    ["Photo.JpEg", "jpeg"],
    ["archive.tar.gz", "gz"],
    ["jquery.min.js", "js"],
    ["Makefile", undefined],
    [".env", undefined],
    [".env.local", "local"],
    [".gitignore", undefined],
    ["..", undefined],
    ["trailing.", undefined],
    ["/home/u/dir.d/Makefile", undefined],
    ["/home/u/dir.d/main.C", "c"],
  ])("%s has %s", (name, extension) => {
    expect(extensionOf(name)).toBe(extension);
  });
});

describe("file classification by name", () => {
  // name, view type, language, tree category
  const cases: Array<[string, string, string, string]> = [
    ["README.MD", "markdown", "markdown", "markdown"],
    ["notes.mdc", "markdown", "markdown", "markdown"],
    ["Dockerfile", "code", "dockerfile", "config"],
    ["dockerfile", "text", "plaintext", "text"],
    ["build.dockerfile", "code", "dockerfile", "code"],
    ["Makefile", "code", "makefile", "config"],
    [".env", "ini", "ini", "config"],
    ["settings.env", "ini", "ini", "config"],
    [".env.production", "ini", "ini", "config"],
    ["env", "ini", "ini", "config"],
    ["_env", "ini", "ini", "config"],
    ["env.example", "ini", "plaintext", "config"],
    [".envrc", "text", "plaintext", "text"],
    [".gitignore", "ignore", "plaintext", "config"],
    ["robots.txt", "ignore", "plaintext", "config"],
    ["llms.txt", "ignore", "plaintext", "config"],
    [".ai-rules", "ignore", "plaintext", "config"],
    ["project.ignore", "ignore", "plaintext", "config"],
    ["ROBOTS.TXT", "text", "plaintext", "text"],
    ["package-lock.json", "json", "json", "config"],
    ["yarn.lock", "code", "plaintext", "config"],
    ["cargo.lock", "code", "plaintext", "config"],
    ["poetry.lock", "code", "plaintext", "code"],
    ["layout.xml", "code", "xml", "config"],
    ["query.sql", "code", "sql", "data"],
    ["logo.svg", "svg", "plaintext", "image"],
    ["photo.JPG", "image", "plaintext", "image"],
    ["notes.txt", "text", "plaintext", "text"],
    ["notes.", "text", "plaintext", "text"],
    ["book.epub", "epub", "plaintext", "data"],
    ["paper.pdf", "pdf", "plaintext", "data"],
    ["analysis.ipynb", "notebook", "plaintext", "data"],
    ["server.log", "log", "plaintext", "text"],
    ["readme.info", "info", "plaintext", "text"],
    ["scene.nfo", "nfo", "plaintext", "text"],
    ["app.properties", "properties", "ini", "code"],
    ["data.tab", "tsv", "plaintext", "data"],
    ["movie.srt", "subtitle", "plaintext", "code"],
    ["fix.diff", "patch", "diff", "code"],
    ["paper.tex", "tex", "tex", "code"],
    ["refs.bib", "bib", "plaintext", "code"],
    ["guide.asc", "asciidoc", "plaintext", "code"],
    ["main.tf", "code", "plaintext", "config"],
    ["main.RS", "code", "rust", "code"],
    ["archive.tar.gz", "text", "plaintext", "text"],
  ];
  it.each(cases)("%s → %s / %s / %s", (name, viewType, language, category) => {
    const ext = extensionOf(name);
    expect(getFileViewType(name, ext)).toBe(viewType);
    expect(getLanguage(name, ext)).toBe(language);
    expect(getFileCategory(name, ext)).toBe(category);
  });

  it("treats an empty extension as absent", () => {
    expect(getFileViewType("Dockerfile", "")).toBe("code");
    expect(getFileViewType("Dockerfile", null)).toBe("code");
    expect(getLanguage(".env", "")).toBe("ini");
  });
});

describe("filter dialog grouping", () => {
  const cases: Array<[string, string]> = [
    ["md", "markdown"],
    ["TXT", "markdown"],
    ["svg", "image"],
    ["webp", "image"],
    ["yml", "config"],
    ["tf", "config"],
    ["graphql", "data"],
    ["ipynb", "data"],
    ["info", "code"],
    ["nfo", "code"],
    ["py", "code"],
    ["log", "text"],
    ["unknownext", "text"],
  ];
  it.each(cases)("%s → %s", (ext, category) => {
    expect(getExtensionCategory(ext)).toBe(category);
  });
});

describe("predicates", () => {
  it.each([
    ["png", true, false],
    ["WEBP", true, false],
    ["svg", false, false],
    ["PDF", false, true],
    ["epub", false, true],
    [undefined, false, false],
  ] as Array<[string | undefined, boolean, boolean]>)("%s: image %s, binary %s", (ext, image, binary) => {
    expect(isImageFile(ext)).toBe(image);
    expect(isBinaryViewFile(ext)).toBe(binary);
  });

  it.each([
    [[], true],
    [["PNG", "Md"], true],
    [["md", "txt", "json"], false],
  ] as Array<[string[], boolean]>)("isSimpleProject(%j) = %s", (list, expected) => {
    expect(isSimpleProject(list)).toBe(expected);
  });

  it("knows the preview-capable types", () => {
    for (const t of ["notebook", "pdf", "epub", "image", "log", "info", "code", "text"]) {
      expect(hasPreviewMode(t)).toBe(false);
    }
    for (const t of ["openapi", "markdown", "ignore", "nfo", "properties", "svg"]) {
      expect(hasPreviewMode(t)).toBe(true);
    }
  });

  it("matches env and ignore names case-sensitively", () => {
    expect(isEnvFile(".ENV")).toBe(false);
    expect(isEnvFile("my.env")).toBe(false);
    expect(isIgnoreFile(".Gitignore")).toBe(false);
    expect(isIgnoreFile("x.ignore")).toBe(true);
  });

  it("exports exactly its public names", () => {
    expect(Object.keys(fileTypes).sort()).toEqual(
      [
        "SIMPLE_PROJECT_EXTENSIONS", "extensionOf", "getCategoryLabel", "getExtensionCategory", "getFileCategory",
        "getFileViewType", "getLanguage", "hasPreviewMode", "isBinaryViewFile", "isEnvFile",
        "isIgnoreFile", "isImageFile", "isSimpleProject",
      ].sort(),
    );
    expect(SIMPLE_PROJECT_EXTENSIONS.size).toBe(16);
  });

  it("gives an English label when no catalogue is loaded", () => {
    expect(getCategoryLabel("config")).toBe("Configuration");
  });
});

describe("OpenAPI recognition", () => {
  const filler = "\n".repeat(2);
  const cases: Array<[string, string, boolean]> = [
    ['{"openapi": "3.0.1", "info": {}}', "json", true],
    ['{ "swagger" :"2.0", "info": {} }', "JSON", true],
    ['{"swagger": "1.2", "info": {}}', "json", false],
    ['{"a":"b"}', "json", false],
    [`${" ".repeat(495)}"openapi": "3.0.0"`, "json", false],
    ["openapi: 3.1.0\ninfo: {}", "yaml", true],
    ["openapi: '3.0.3'\ninfo: {}", "yml", true],
    ['  swagger: "2.0"\ninfo: {}', "yaml", true],
    [`${"x: 1\n".repeat(10)}openapi: 3.0.0`, "yaml", false],
    [`${"x: 1\n".repeat(9)}openapi: 3.0.0`, "yaml", true],
    [`openapi: 3.0.0${filler}`, "toml", false],
  ];
  it.each(cases)("%j (%s) → %s", (text, ext, expected) => {
    expect(isOpenApiContent(text, ext)).toBe(expected);
  });
});

describe("info file sniffing", () => {
  const cases: Array<[string, string]> = [
    ["", "text"],
    ["   \n ", "text"],
    ['  {"name": "x", "list": [1, 2]}', "json"],
    ["{not json", "text"],
    ['<?xml version="1.0"?><a/>', "code"],
    ["This is gawk.info, produced by makeinfo.\nname = value\nother = 2\n", "text"],
    ["File: emacs.info,  Node: Top\n", "text"],
    ["[section]\nname = value\nother = 2\n", "ini"],
    ["[section]\n  a: 1\n  b: 2\n  c: 3\n  d: 4\n", "yaml"],
    ["top:\n  a: 1\n  b: 2\n  - c\n", "ini"],
    ["plain words here\n  - one\n  - two\n  - three\n", "yaml"],
    ["just a note, nothing else", "text"],
  ];
  it.each(cases)("%j → %s", (text, expected) => {
    expect(detectInfoFileType(text)).toBe(expected);
  });
});
