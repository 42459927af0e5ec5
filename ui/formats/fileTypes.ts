import { getI18n } from "react-i18next";

export type FileViewType =
  | "markdown"
  | "pdf"
  | "csv"
  | "tsv"
  | "json"
  | "html"
  | "notebook"
  | "yaml"
  | "log"
  | "svg"
  | "toml"
  | "ini"
  | "epub"
  | "subtitle"
  | "patch"
  | "tex"
  | "bib"
  | "org"
  | "asciidoc"
  | "rst"
  | "info"
  | "nfo"
  | "properties"
  | "image"
  | "ignore"
  | "code"
  | "text";

export type FileCategory = "markdown" | "image" | "code" | "config" | "data" | "text";

const MARKDOWN_EXTENSIONS = new Set(["md", "markdown", "mdown", "mkd", "mdwn", "mdc"]);
const IMAGE_EXTENSIONS = new Set(["png", "jpg", "jpeg", "gif", "bmp", "ico", "webp"]);

// Consulted in order; the first set holding the extension decides.
const VIEW_TYPE_BY_EXTENSION: ReadonlyArray<readonly [ReadonlySet<string>, FileViewType]> = [
  [MARKDOWN_EXTENSIONS, "markdown"],
  [new Set(["pdf"]), "pdf"],
  [new Set(["csv"]), "csv"],
  [new Set(["tsv", "tab"]), "tsv"],
  [new Set(["json"]), "json"],
  [new Set(["html", "htm"]), "html"],
  [new Set(["ipynb"]), "notebook"],
  [new Set(["yaml", "yml"]), "yaml"],
  [new Set(["log"]), "log"],
  [new Set(["svg"]), "svg"],
  [new Set(["toml"]), "toml"],
  [new Set(["ini", "cfg", "conf", "env"]), "ini"],
  [new Set(["epub"]), "epub"],
  [new Set(["srt", "vtt", "ass", "ssa", "sub"]), "subtitle"],
  [new Set(["patch", "diff"]), "patch"],
  [new Set(["tex"]), "tex"],
  [new Set(["bib"]), "bib"],
  [new Set(["org"]), "org"],
  [new Set(["adoc", "asciidoc", "asc"]), "asciidoc"],
  [new Set(["rst"]), "rst"],
  [new Set(["info"]), "info"],
  [new Set(["nfo"]), "nfo"],
  [new Set(["properties"]), "properties"],
  [IMAGE_EXTENSIONS, "image"],
];

const IGNORE_FILE_NAMES = new Set([
  ".gitignore", ".gitignore_global", ".hgignore", ".svnignore", ".p4ignore", ".bzrignore",
  ".cvsignore", ".npmignore", ".prettierignore", ".eslintignore", ".stylelintignore",
  ".dockerignore", ".helmignore", ".terraformignore", ".nugetignore", ".cargoignore",
  ".coverageignore", ".sonarignore", ".semgrepignore", ".trivyignore", ".banditignore",
  ".dropboxignore", ".syncignore", ".stignore", ".backupignore", ".rsyncignore",
  ".rcloneignore", ".duplicatiignore", ".agignore", ".rgignore", ".fdignore", ".ignore",
  ".notmuchignore", ".jshintignore", ".bazelignore", ".buckignore", ".vscodeignore",
  ".jediignore", "robots.txt", "llms.txt", ".ai-rules",
]);

function languageTable(groups: Record<string, string[]>): Map<string, string> {
  const table = new Map<string, string>();
  for (const [language, extensions] of Object.entries(groups)) {
    for (const extension of extensions) table.set(extension, language);
  }
  return table;
}

const LANGUAGE_BY_EXTENSION = languageTable({
  markdown: [...MARKDOWN_EXTENSIONS],
  typescript: ["ts", "tsx"],
  javascript: ["js", "jsx"],
  rust: ["rs"],
  go: ["go"],
  python: ["py"],
  java: ["java"],
  csharp: ["cs"],
  cpp: ["cpp"],
  c: ["c"],
  ruby: ["rb"],
  kotlin: ["kt"],
  swift: ["swift"],
  php: ["php"],
  html: ["html", "htm"],
  css: ["css"],
  scss: ["scss"],
  less: ["less"],
  json: ["json"],
  yaml: ["yaml", "yml"],
  toml: ["toml"],
  xml: ["xml"],
  ini: ["env", "ini", "cfg", "conf", "properties"],
  sql: ["sql"],
  graphql: ["graphql"],
  bash: ["sh", "bash", "zsh"],
  powershell: ["ps1"],
  dockerfile: ["dockerfile"],
  dns: ["zone", "bind"],
  diff: ["patch", "diff"],
  tex: ["tex"],
  plaintext: [
    "ovpn", "hosts", "tf", "lock", "gitignore", "sample", "example", "srt", "vtt", "ass",
    "ssa", "sub", "bib", "rst", "org", "adoc", "asciidoc", "asc", "info", "nfo",
  ],
});

const LANGUAGE_BY_FILE_NAME = new Map<string, string>([
  ["Dockerfile", "dockerfile"],
  ["Makefile", "makefile"],
  [".gitignore", "plaintext"],
  [".env", "ini"],
  ["Gemfile.lock", "plaintext"],
  ["yarn.lock", "plaintext"],
  ["cargo.lock", "toml"],
  ["package-lock.json", "json"],
]);

const CONFIG_EXTENSIONS = new Set([
  "json", "yaml", "yml", "toml", "xml", "env", "ini", "cfg", "conf", "ovpn", "zone", "bind",
  "hosts", "tf",
]);

const DATA_EXTENSIONS = new Set(["csv", "tsv", "tab", "sql", "graphql"]);
const DATA_DOCUMENT_EXTENSIONS = new Set(["pdf", "epub", "ipynb"]);
const TEXT_CATEGORY_EXTENSIONS = new Set(["log", "info", "nfo"]);

export const SIMPLE_PROJECT_EXTENSIONS: ReadonlySet<string> = new Set([
  "md", "markdown", "mdown", "mkd", "mdwn", "mdc", "txt", "png", "jpg", "jpeg", "gif", "bmp",
  "ico", "svg", "webp", "pdf",
]);

const PREVIEW_VIEW_TYPES = new Set([
  "markdown", "html", "svg", "json", "yaml", "toml", "ini", "csv", "tsv", "openapi", "subtitle",
  "patch", "tex", "bib", "org", "asciidoc", "rst", "properties", "nfo", "ignore",
]);

/**
 * A file name's extension, lower-cased: what follows its last ".". A name without a ".", with
 * only a leading one (".env") or ending in one has none, as the backend's folder tree says.
 */
export function extensionOf(name: string): string | undefined {
  const base = name.slice(name.lastIndexOf("/") + 1);
  const dot = base.lastIndexOf(".");
  return dot > 0 && dot < base.length - 1 ? base.slice(dot + 1).toLowerCase() : undefined;
}

/** Lower-cased extension, or null when absent or empty. */
function normalise(extension: string | null | undefined): string | null {
  if (extension === null || extension === undefined || extension === "") return null;
  return extension.toLowerCase();
}

export function isEnvFile(name: string): boolean {
  return (
    name === ".env" ||
    name === "_env" ||
    name === "env" ||
    name.startsWith(".env.") ||
    name.startsWith("_env.") ||
    name.startsWith("env.")
  );
}

export function isIgnoreFile(name: string): boolean {
  return IGNORE_FILE_NAMES.has(name) || name.endsWith(".ignore");
}

export function getFileViewType(name: string, extension?: string | null): FileViewType {
  const ext = normalise(extension);
  if (ext !== null) {
    for (const [extensions, viewType] of VIEW_TYPE_BY_EXTENSION) {
      if (extensions.has(ext)) return viewType;
    }
  }
  if (isEnvFile(name)) return "ini";
  if (isIgnoreFile(name)) return "ignore";
  if ((ext !== null && LANGUAGE_BY_EXTENSION.has(ext)) || LANGUAGE_BY_FILE_NAME.has(name)) {
    return "code";
  }
  return "text";
}

export function getLanguage(name: string, extension?: string | null): string {
  const ext = normalise(extension);
  const byExtension = ext === null ? undefined : LANGUAGE_BY_EXTENSION.get(ext);
  if (byExtension !== undefined) return byExtension;
  const byName = LANGUAGE_BY_FILE_NAME.get(name);
  if (byName !== undefined) return byName;
  if (isEnvFile(name)) return "ini";
  return "plaintext";
}

export function getFileCategory(name: string, extension?: string | null): FileCategory {
  const ext = normalise(extension);
  if (ext !== null) {
    if (MARKDOWN_EXTENSIONS.has(ext)) return "markdown";
    if (IMAGE_EXTENSIONS.has(ext) || ext === "svg") return "image";
    if (CONFIG_EXTENSIONS.has(ext)) return "config";
    if (DATA_EXTENSIONS.has(ext) || DATA_DOCUMENT_EXTENSIONS.has(ext)) return "data";
    if (TEXT_CATEGORY_EXTENSIONS.has(ext)) return "text";
  }
  if (LANGUAGE_BY_FILE_NAME.has(name) || isEnvFile(name) || isIgnoreFile(name)) return "config";
  if (ext !== null && LANGUAGE_BY_EXTENSION.has(ext)) return "code";
  return "text";
}

export function getExtensionCategory(extension: string): FileCategory {
  const ext = extension.toLowerCase();
  if (MARKDOWN_EXTENSIONS.has(ext) || ext === "txt") return "markdown";
  if (IMAGE_EXTENSIONS.has(ext) || ext === "svg") return "image";
  if (CONFIG_EXTENSIONS.has(ext)) return "config";
  if (DATA_EXTENSIONS.has(ext) || DATA_DOCUMENT_EXTENSIONS.has(ext)) return "data";
  if (LANGUAGE_BY_EXTENSION.has(ext)) return "code";
  return "text";
}

const CATEGORY_LABEL_FALLBACK: Record<FileCategory, string> = {
  markdown: "Markdown and text",
  image: "Images",
  code: "Code",
  config: "Configuration",
  data: "Data",
  text: "Plain text",
};

export function getCategoryLabel(category: FileCategory): string {
  const i18n = getI18n();
  const key = `fileCategories.${category}`;
  if (i18n?.exists(key)) return i18n.t(key);
  return CATEGORY_LABEL_FALLBACK[category];
}

export function isImageFile(extension?: string | null): boolean {
  const ext = normalise(extension);
  return ext !== null && IMAGE_EXTENSIONS.has(ext);
}

export function isBinaryViewFile(extension?: string | null): boolean {
  const ext = normalise(extension);
  return ext === "pdf" || ext === "epub";
}

export function isSimpleProject(extensions: readonly string[]): boolean {
  return extensions.every((ext) => SIMPLE_PROJECT_EXTENSIONS.has(ext.toLowerCase()));
}

export function hasPreviewMode(viewType: string): boolean {
  return PREVIEW_VIEW_TYPES.has(viewType);
}
