export interface PatchLine {
  type: "header" | "add" | "del" | "context";
  content: string;
  oldLine?: number;
  newLine?: number;
}

export interface PatchHunk {
  header: string;
  lines: PatchLine[];
}

export interface PatchFile {
  oldName: string;
  newName: string;
  hunks: PatchHunk[];
  additions: number;
  deletions: number;
}

const HUNK_HEADER = /^@@\s+-(\d+)(?:,\d+)?\s+\+(\d+)(?:,\d+)?\s+@@/;

function emptyFile(): PatchFile {
  return { oldName: "", newName: "", hunks: [], additions: 0, deletions: 0 };
}

function nameFromLine(line: string): string {
  let name = line.slice(4);
  if (name.startsWith("a/") || name.startsWith("b/")) name = name.slice(2);
  const tab = name.indexOf("\t");
  return tab === -1 ? name : name.slice(0, tab);
}

export function parsePatch(text: string): PatchFile[] {
  const files: PatchFile[] = [];
  let file: PatchFile | null = null;
  let hunk: PatchHunk | null = null;
  let oldLine = 0;
  let newLine = 0;

  const closeFile = () => {
    if (!file) return;
    if (hunk) file.hunks.push(hunk);
    files.push(file);
  };

  for (const line of text.split("\n")) {
    if (line.startsWith("diff ") || line.startsWith("Index: ")) {
      closeFile();
      file = emptyFile();
      hunk = null;
      continue;
    }
    if (line.startsWith("--- ")) {
      file ??= emptyFile();
      file.oldName = nameFromLine(line);
      continue;
    }
    if (line.startsWith("+++ ")) {
      file ??= emptyFile();
      file.newName = nameFromLine(line);
      continue;
    }
    const header = HUNK_HEADER.exec(line);
    if (header) {
      if (hunk && file) file.hunks.push(hunk);
      oldLine = Number(header[1]);
      newLine = Number(header[2]);
      hunk = { header: line, lines: [{ type: "header", content: line }] };
      continue;
    }
    if (!hunk || !file) continue;
    if (line.startsWith("+")) {
      hunk.lines.push({ type: "add", content: line.slice(1), newLine });
      newLine += 1;
      file.additions += 1;
    } else if (line.startsWith("-")) {
      hunk.lines.push({ type: "del", content: line.slice(1), oldLine });
      oldLine += 1;
      file.deletions += 1;
    } else if (line.startsWith(" ") || line === "") {
      hunk.lines.push({ type: "context", content: line.slice(1), oldLine, newLine });
      oldLine += 1;
      newLine += 1;
    }
  }
  closeFile();
  return files;
}

export function patchFileName(file: PatchFile, index: number): string {
  if (file.newName !== "") return file.newName;
  if (file.oldName !== "") return file.oldName;
  return `File ${index + 1}`;
}
