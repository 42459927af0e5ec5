// Content sniffing that refines the name-based view type of json, yaml and info files.

const JSON_OPENAPI = /"openapi"\s*:\s*"3\./;
const JSON_SWAGGER = /"swagger"\s*:\s*"2\.0"/;
const YAML_OPENAPI = /^openapi:\s*["']?3\./;
const YAML_SWAGGER = /^swagger:\s*["']?2\.0/;

export function isOpenApiContent(text: string | null | undefined, extension?: string | null): boolean {
  const ext = (extension ?? "").toLowerCase();
  if (ext !== "json" && ext !== "yaml" && ext !== "yml") return false;
  if (!text || text.length < 10) return false;
  if (ext === "json") {
    const head = text.slice(0, 500);
    return JSON_OPENAPI.test(head) || JSON_SWAGGER.test(head);
  }
  const lines = text.slice(0, 1000).split(/\r?\n/).slice(0, 10);
  return lines.some((line) => {
    const trimmed = line.trim();
    return YAML_OPENAPI.test(trimmed) || YAML_SWAGGER.test(trimmed);
  });
}

export type InfoFileType = "json" | "code" | "text" | "ini" | "yaml";

const GNU_INFO_FIRST_LINE = /^This is \S+\.info/;
const GNU_INFO_HEAD = /^File:\s+\S+\.info,\s+Node:/;
const INDENTED_KEY = /^\s{2,}[A-Za-z0-9_-]+:\s+\S/;
const INDENTED_ITEM = /^\s+-\s+\S/;
// \s deliberately crosses line breaks here: a name may run on from the line before.
const SECTION_HEADER = /^\[[A-Za-z0-9_][A-Za-z0-9_\s-]*\]/m;
const NAME_EQUALS = /^[A-Za-z0-9_][A-Za-z0-9_\s-]*\s*=\s*\S/m;
const NAME_COLON = /^[A-Za-z0-9_][A-Za-z0-9_\s-]*\s*:\s*\S/m;

export function detectInfoFileType(text: string | null | undefined): InfoFileType {
  if (!text || text.trim() === "") return "text";
  const head = text.trimStart().slice(0, 800);
  const firstLine = head.split(/\r?\n/, 1)[0].trim();
  if (head.startsWith("{") || head.startsWith("[")) {
    try {
      JSON.parse(text);
      return "json";
    } catch {
      // not JSON; keep looking
    }
  }
  if (/^<[?!A-Za-z]/.test(head)) return "code";
  if (GNU_INFO_FIRST_LINE.test(firstLine) || GNU_INFO_HEAD.test(head)) return "text";
  let indented = 0;
  for (const line of head.split(/\r?\n/).slice(0, 15)) {
    if (INDENTED_KEY.test(line) || INDENTED_ITEM.test(line)) indented += 1;
  }
  if (SECTION_HEADER.test(head) || NAME_EQUALS.test(head) || NAME_COLON.test(head)) {
    return indented > 3 ? "yaml" : "ini";
  }
  return indented >= 3 ? "yaml" : "text";
}
