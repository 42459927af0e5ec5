import { extensionOf } from "../../formats/fileTypes";
import { lineBreakOf, linesWithOffsets, splice, trimmedStretch } from "../shared/stretch";
import type { Stretch } from "../shared/stretch";

/** Where an SRT or VTT cue's parts stand in the text it was read from. */
export interface CuePlaces {
  start: Stretch;
  end: Stretch;
  /** The text's stretch; empty at the end of the timing line when the cue has no text. */
  text: Stretch;
  /** End of the timing line's content (before any carriage return). */
  timingEnd: number;
}

export interface SubtitleCue {
  index: number;
  start: string;
  end: string;
  text: string;
  /** Set by the readers of the formats that can be edited. */
  places?: CuePlaces;
}

const FRAME_RATE = 23.976;
const SRT_TIME = String.raw`\d{2}:\d{2}:\d{2}(?:[,.]\d{0,3})?`;
const SRT_PAIR = new RegExp(`(${SRT_TIME})\\s*-->\\s*(${SRT_TIME})`);
const VTT_TIME = String.raw`(?:\d{2}:)?\d{2}:\d{2}\.\d{3}`;
const VTT_PAIR = new RegExp(`(${VTT_TIME})\\s*-->\\s*(${VTT_TIME})`);
const MICRODVD_LINE = /^\{(\d+)\}\{(\d+)\}(.*)$/s;

/** The file's format: its extension, or a bare name that is one ("srt"). */
export function subtitleFormat(fileName: string): string {
  return extensionOf(fileName) ?? fileName.toLowerCase();
}

type Line = { line: string; start: number };

/**
 * The lines of each block of `part` (standing at `offset`), blocks being separated by one or
 * more empty or blank lines; each block is trimmed before it is cut into lines.
 */
function blocks(part: string, offset: number): Line[][] {
  const lead = part.length - part.trimStart().length;
  const body = part.trim();
  const found: Line[][] = [];
  const add = (from: number, to: number) => {
    const block = body.slice(from, to);
    const blockLead = block.length - block.trimStart().length;
    found.push(linesWithOffsets(block.trim()).map(({ line, start }) => ({ line, start: start + offset + lead + from + blockLead })));
  };
  let from = 0;
  for (const separator of body.matchAll(/\n\s*\n/g)) {
    add(from, separator.index);
    from = separator.index + separator[0].length;
  }
  add(from, body.length);
  return found;
}

/** A cue's parts from its timing line (with its time pair) and the lines after it. */
function cueAt(text: string, lines: Line[], timingAt: number, pair: RegExpExecArray): Omit<SubtitleCue, "index"> {
  const timing = lines[timingAt];
  const startAt = timing.start + pair.index;
  const endAt = timing.start + pair.index + pair[0].length - pair[2].length;
  const timingEnd = timing.start + timing.line.trimEnd().length;
  const after = lines.slice(timingAt + 1);
  const textAt: Stretch =
    after.length === 0 ? [timingEnd, timingEnd] : trimmedStretch(text.slice(after[0].start, after[after.length - 1].start + after[after.length - 1].line.length), after[0].start);
  const cueText = text.slice(textAt[0], textAt[1]).replace(/\r\n/g, "\n");
  return {
    start: pair[1],
    end: pair[2],
    text: cueText,
    places: { start: [startAt, startAt + pair[1].length], end: [endAt, endAt + pair[2].length], text: textAt, timingEnd },
  };
}

export function parseSrt(text: string): SubtitleCue[] {
  const cues: SubtitleCue[] = [];
  for (const lines of blocks(text, 0)) {
    if (lines.length < 2) continue;
    const number = /^[+-]?\d+/.exec(lines[0].line.trim());
    if (!number) continue;
    const pair = SRT_PAIR.exec(lines[1].line);
    if (!pair) continue;
    const cue = cueAt(text, lines, 1, pair);
    cues.push({ ...cue, index: Number.parseInt(number[0], 10), start: cue.start.replace(",", "."), end: cue.end.replace(",", ".") });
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
  const rest = withoutVttHeader(text);
  for (const lines of blocks(rest, text.length - rest.length)) {
    if (lines.length < 2) continue;
    const timingAt = lines[0].line.includes("-->") ? 0 : 1;
    const pair = VTT_PAIR.exec(lines[timingAt].line);
    if (!pair) continue;
    cues.push({ ...cueAt(text, lines, timingAt, pair), index: cues.length + 1 });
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

/**
 * The text with one part of one SRT or VTT cue replaced in place: a time in the form the file
 * writes it (SRT's "," before the milliseconds), a text with the file's line breaks and without
 * the blank lines that would end the cue. Nothing else moves: numbers, identifiers, settings,
 * headers, comment and style blocks stay as they are.
 */
export function writeCueField(text: string, cue: SubtitleCue, field: "start" | "end" | "text", value: string): string {
  const places = cue.places;
  if (!places) return text;
  if (field !== "text") {
    const written = text.slice(...places[field]);
    const time = value.trim();
    return splice(text, places[field], written.includes(",") ? time.replace(".", ",") : time);
  }
  const lines = value.split(/\r?\n/).filter((line) => line.trim() !== "");
  const next = lines.join(lineBreakOf(text)).trim();
  if (cue.text === "") return next === "" ? text : splice(text, places.text, lineBreakOf(text) + next);
  if (next === "") return splice(text, [places.timingEnd, places.text[1]], "");
  return splice(text, places.text, next);
}
