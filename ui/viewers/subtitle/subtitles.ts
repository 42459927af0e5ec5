export interface SubtitleCue {
  index: number;
  start: string;
  end: string;
  text: string;
}

const FRAME_RATE = 23.976;
const SRT_TIME = String.raw`\d{2}:\d{2}:\d{2}(?:[,.]\d{0,3})?`;
const SRT_PAIR = new RegExp(`(${SRT_TIME})\\s*-->\\s*(${SRT_TIME})`);
const VTT_TIME = String.raw`(?:\d{2}:)?\d{2}:\d{2}\.\d{3}`;
const VTT_PAIR = new RegExp(`(${VTT_TIME})\\s*-->\\s*(${VTT_TIME})`);
const MICRODVD_LINE = /^\{(\d+)\}\{(\d+)\}(.*)$/s;

/** The file's format: what follows the last "." of its name, lower-cased. */
export function subtitleFormat(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return (dot === -1 ? fileName : fileName.slice(dot + 1)).toLowerCase();
}

/** Blocks separated by one or more empty or blank lines. */
function blocks(text: string): string[] {
  return text.split(/\n\s*\n/);
}

export function parseSrt(text: string): SubtitleCue[] {
  const cues: SubtitleCue[] = [];
  for (const block of blocks(text.trim())) {
    const lines = block.trim().split("\n");
    if (lines.length < 2) continue;
    const number = /^[+-]?\d+/.exec(lines[0].trim());
    if (!number) continue;
    const pair = SRT_PAIR.exec(lines[1]);
    if (!pair) continue;
    cues.push({
      index: Number.parseInt(number[0], 10),
      start: pair[1].replace(",", ".").trim(),
      end: pair[2].replace(",", ".").trim(),
      text: lines.slice(2).join("\n").trim(),
    });
  }
  return cues;
}

/** Drops the WEBVTT line and the header settings right under it. */
function withoutVttHeader(text: string): string {
  if (!text.startsWith("WEBVTT")) return text;
  const first = text.indexOf("\n");
  let rest = first === -1 ? "" : text.slice(first + 1);
  for (;;) {
    const end = rest.indexOf("\n");
    const line = end === -1 ? rest : rest.slice(0, end);
    if (!line.includes(":")) break;
    rest = end === -1 ? "" : rest.slice(end + 1);
  }
  return rest.startsWith("\n") ? rest.slice(1) : rest;
}

export function parseVtt(text: string): SubtitleCue[] {
  const cues: SubtitleCue[] = [];
  for (const block of blocks(withoutVttHeader(text).trim())) {
    const lines = block.trim().split("\n");
    if (lines.length < 2) continue;
    const timingAt = lines[0].includes("-->") ? 0 : 1;
    const pair = VTT_PAIR.exec(lines[timingAt]);
    if (!pair) continue;
    cues.push({
      index: cues.length + 1,
      start: pair[1],
      end: pair[2],
      text: lines
        .slice(timingAt + 1)
        .join("\n")
        .trim(),
    });
  }
  return cues;
}

function cleanAssText(text: string): string {
  return text
    .trim()
    .replace(/\{[^}]*\}/g, "")
    .replace(/\\[Nn]/g, "\n");
}

export function parseAss(text: string): SubtitleCue[] {
  const cues: SubtitleCue[] = [];
  let layout: string[] | null = null;
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    const lower = line.toLowerCase();
    if (lower.startsWith("format:") && lower.includes("start")) {
      layout = line
        .slice(line.indexOf(":") + 1)
        .split(",")
        .map((part) => part.trim().toLowerCase());
      continue;
    }
    if (!line.startsWith("Dialogue:")) continue;
    const fields = line.slice(line.indexOf(":") + 1).split(",");
    let start: number;
    let end: number;
    let textAt: number;
    if (layout) {
      [start, end, textAt] = [layout.indexOf("start"), layout.indexOf("end"), layout.indexOf("text")];
      if (start < 0 || end < 0 || textAt < 0 || fields.length <= textAt) continue;
    } else {
      if (fields.length < 10) continue;
      [start, end, textAt] = [1, 2, 9];
    }
    cues.push({
      index: cues.length + 1,
      start: fields[start].trim(),
      end: fields[end].trim(),
      text: cleanAssText(fields.slice(textAt).join(",")),
    });
  }
  return cues;
}

/** A frame number as a time at the fixed frame rate. */
export function frameToTime(frame: number): string {
  const seconds = frame / FRAME_RATE;
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = (seconds % 60).toFixed(3).padStart(6, "0");
  return `${String(hours).padStart(2, "0")}:${String(minutes).padStart(2, "0")}:${rest}`;
}

export function parseMicroDvd(text: string): SubtitleCue[] {
  const cues: SubtitleCue[] = [];
  for (const raw of text.split("\n")) {
    const match = MICRODVD_LINE.exec(raw.trim());
    if (!match) continue;
    cues.push({
      index: cues.length + 1,
      start: frameToTime(Number(match[1])),
      end: frameToTime(Number(match[2])),
      text: match[3].replace(/\|/g, "\n").trim(),
    });
  }
  return cues;
}

export function parseSubtitles(text: string, fileName: string): SubtitleCue[] {
  switch (subtitleFormat(fileName)) {
    case "vtt":
      return parseVtt(text);
    case "ass":
    case "ssa":
      return parseAss(text);
    case "sub":
      return parseMicroDvd(text);
    default:
      return parseSrt(text);
  }
}

export function serializeSrt(cues: readonly SubtitleCue[]): string {
  return cues
    .map((cue, position) => `${position + 1}\n${cue.start.replace(".", ",")} --> ${cue.end.replace(".", ",")}\n${cue.text}`)
    .join("\n\n");
}

export function serializeVtt(cues: readonly SubtitleCue[]): string {
  const body = cues.map((cue, position) => `${position + 1}\n${cue.start} --> ${cue.end}\n${cue.text}`).join("\n\n");
  return `WEBVTT\n\n${body}\n`;
}
