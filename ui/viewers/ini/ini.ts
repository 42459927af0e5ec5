export interface IniEntry {
  key: string;
  value: string;
}

export interface IniSection {
  /** Empty for the entries before the first section header. */
  name: string;
  entries: IniEntry[];
}

const SECTION_HEADER = /^\[.+\]$/;

function unquote(value: string): string {
  if (value.length >= 2 && ((value.startsWith('"') && value.endsWith('"')) || (value.startsWith("'") && value.endsWith("'")))) {
    return value.slice(1, -1);
  }
  return value;
}

export function parseIni(text: string): IniSection[] {
  const sections: IniSection[] = [];
  let current: IniSection = { name: "", entries: [] };
  const keep = () => {
    if (current.name !== "" || current.entries.length > 0) sections.push(current);
  };
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (line === "" || line.startsWith(";") || line.startsWith("#")) continue;
    if (SECTION_HEADER.test(line)) {
      keep();
      current = { name: line.slice(1, line.lastIndexOf("]")), entries: [] };
      continue;
    }
    const assignment = line.replace(/^export\s+/, "");
    const equals = assignment.indexOf("=");
    if (equals < 1) continue;
    let value = assignment.slice(equals + 1).trim();
    const comment = value.indexOf(" ;");
    if (comment !== -1) value = value.slice(0, comment).trim();
    current.entries.push({ key: assignment.slice(0, equals).trim(), value: unquote(value) });
  }
  keep();
  return sections;
}

export function serializeIni(sections: readonly IniSection[]): string {
  return sections
    .map((section) => {
      const lines = section.name === "" ? [] : [`[${section.name}]`];
      for (const entry of section.entries) lines.push(`${entry.key}=${entry.value}`);
      return lines.join("\n");
    })
    .join("\n\n");
}
