import { extensionOf } from "../../formats/fileTypes";
import { lineBreakOf, splice, trimmedStretch } from "../shared/stretch";
import type { Stretch } from "../shared/stretch";
import { inTurn } from "../../lib/scheduling";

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
const SRT_TIME = String.raw`\d{2,}:\d{2}:\d{2}(?:[,.]\d{0,3})?`;
const SRT_PAIR = new RegExp(`(${SRT_TIME})\\s*-->\\s*(${SRT_TIME})`);
const VTT_TIME = String.raw`(?:\d{2,}:)?\d{2}:\d{2}\.\d{3}`;
const VTT_PAIR = new RegExp(`(${VTT_TIME})\\s*-->\\s*(${VTT_TIME})`);
const MICRODVD_LINE = /^\{(\d+)\}\{(\d+)\}(.*)$/s;

/** The file's format: its extension, or a bare name that is one ("srt"). */
export function subtitleFormat(fileName: string): string {
  return extensionOf(fileName) ?? fileName.toLowerCase();
}

type Line = { line: string; start: number };

// One or more empty or blank lines between two blocks: a line break, white space, a line break.
const BLOCK_BREAK = /(?:\r\n|\r(?!\n)|\n)\s*(?:\r\n|\r|\n)/g;

/** Where the line starting at `start` ends, and where the next one starts (CR LF, CR or LF end a line). */
function lineEnd(text: string, start: number): { end: number; next: number } {
  for (let at = start; at < text.length; at += 1) {
    const code = text.charCodeAt(at);
    if (code === 10) return { end: at, next: at + 1 };
    if (code === 13) return { end: at, next: text.charCodeAt(at + 1) === 10 ? at + 2 : at + 1 };
  }
  return { end: text.length, next: -1 };
}

/** The lines of a text, without their line breaks, with the offset each starts at. */
function lines(text: string): Line[] {
  const found: Line[] = [];
  let start = 0;
  for (;;) {
    const { end, next } = lineEnd(text, start);
    found.push({ line: text.slice(start, end), start });
    if (next === -1) return found;
    start = next;
  }
}

/**
 * The lines of each block of `part` (standing at `offset`), blocks being separated by one or
 * more empty or blank lines; each block is trimmed before it is cut into lines.
 */
function* blocks(part: string, offset: number): Generator<Line[]> {
  const lead = part.length - part.trimStart().length;
  const body = part.trim();
  const block = (from: number, to: number) => {
    const raw = body.slice(from, to);
    const blockLead = raw.length - raw.trimStart().length;
    const at = offset + lead + from + blockLead;
    return lines(raw.trim()).map(({ line, start }) => ({ line, start: start + at }));
  };
  let from = 0;
  for (const separator of body.matchAll(BLOCK_BREAK)) {
    yield block(from, separator.index);
    from = separator.index + separator[0].length;
  }
  yield block(from, body.length);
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
  const cueText = text.slice(textAt[0], textAt[1]).replace(/\r\n?/g, "\n");
  return {
    start: pair[1],
    end: pair[2],
    text: cueText,
    places: { start: [startAt, startAt + pair[1].length], end: [endAt, endAt + pair[2].length], text: textAt, timingEnd },
  };
}

function* srtCues(text: string): Generator<SubtitleCue> {
  for (const lines of blocks(text, 0)) {
    if (lines.length < 2) continue;
    const number = /^[+-]?\d+/.exec(lines[0].line.trim());
    if (!number) continue;
    const pair = SRT_PAIR.exec(lines[1].line);
    if (!pair) continue;
    const cue = cueAt(text, lines, 1, pair);
    yield { ...cue, index: Number.parseInt(number[0], 10), start: cue.start.replace(",", "."), end: cue.end.replace(",", ".") };
  }
}

/** Drops the WEBVTT line and the header settings right under it. */
function withoutVttHeader(text: string): string {
  if (!text.startsWith("WEBVTT")) return text;
  let { next } = lineEnd(text, 0);
  while (next !== -1) {
    const line = lineEnd(text, next);
    if (!text.slice(next, line.end).includes(":")) {
      // One empty line after the header goes with it.
      if (line.end === next && line.next !== -1) next = line.next;
      break;
    }
    next = line.next;
  }
  return next === -1 ? "" : text.slice(next);
}

function* vttCues(text: string): Generator<SubtitleCue> {
  let index = 0;
  const rest = withoutVttHeader(text);
  for (const lines of blocks(rest, text.length - rest.length)) {
    if (lines.length < 2) continue;
    const timingAt = lines[0].line.includes("-->") ? 0 : 1;
    const pair = VTT_PAIR.exec(lines[timingAt].line);
    if (!pair) continue;
    index += 1;
    yield { ...cueAt(text, lines, timingAt, pair), index };
  }
}

function cleanAssText(text: string): string {
  return text
    .trim()
    .replace(/\{[^}]*\}/g, "")
    .replace(/\\[Nn]/g, "\n");
}

function* assCues(text: string): Generator<SubtitleCue> {
  let index = 0;
  let layout: string[] | null = null;
  for (const { line: raw } of lines(text)) {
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
    index += 1;
    yield { index, start: fields[start].trim(), end: fields[end].trim(), text: cleanAssText(fields.slice(textAt).join(",")) };
  }
}

/** A frame number as a time at the fixed frame rate. */
export function frameToTime(frame: number): string {
  const seconds = frame / FRAME_RATE;
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = (seconds % 60).toFixed(3).padStart(6, "0");
  return `${String(hours).padStart(2, "0")}:${String(minutes).padStart(2, "0")}:${rest}`;
}

function* microDvdCues(text: string): Generator<SubtitleCue> {
  let index = 0;
  for (const { line: raw } of lines(text)) {
    const match = MICRODVD_LINE.exec(raw.trim());
    if (!match) continue;
    index += 1;
    yield { index, start: frameToTime(Number(match[1])), end: frameToTime(Number(match[2])), text: match[3].replace(/\|/g, "\n").trim() };
  }
}

export const parseSrt = (text: string): SubtitleCue[] => [...srtCues(text)];
export const parseVtt = (text: string): SubtitleCue[] => [...vttCues(text)];
export const parseAss = (text: string): SubtitleCue[] => [...assCues(text)];
export const parseMicroDvd = (text: string): SubtitleCue[] => [...microDvdCues(text)];

function cueReader(text: string, fileName: string): Generator<SubtitleCue> {
  switch (subtitleFormat(fileName)) {
    case "vtt":
      return vttCues(text);
    case "ass":
    case "ssa":
      return assCues(text);
    case "sub":
      return microDvdCues(text);
    default:
      return srtCues(text);
  }
}

export function parseSubtitles(text: string, fileName: string): SubtitleCue[] {
  return [...cueReader(text, fileName)];
}

// Reading in turns: a piece of the file per task, so a long film never holds the page.
const TURN_MS = 8;
const TURN_CHECK = 64;

/**
 * The cues of a text read a piece per task (see `inTurn`); `onDone` gets them all. The answer
 * stops the reading.
 */
export function parseSubtitlesInTurns(text: string, fileName: string, onDone: (cues: SubtitleCue[]) => void): () => void {
  const reader = cueReader(text, fileName);
  const cues: SubtitleCue[] = [];
  let cancel = () => {};
  const step = () => {
    const until = performance.now() + TURN_MS;
    for (;;) {
      for (let count = 0; count < TURN_CHECK; count += 1) {
        const next = reader.next();
        if (next.done) return onDone(cues);
        cues.push(next.value);
      }
      if (performance.now() >= until) break;
    }
    cancel = inTurn(step);
  };
  cancel = inTurn(step);
  return () => cancel();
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
  const lineBreak = text.includes("\n") ? lineBreakOf(text) : text.includes("\r") ? "\r" : "\n";
  const next = value
    .split(/\r\n|\r|\n/)
    .filter((line) => line.trim() !== "")
    .join(lineBreak)
    .trim();
  if (cue.text === "") return next === "" ? text : splice(text, places.text, lineBreak + next);
  if (next === "") return splice(text, [places.timingEnd, places.text[1]], "");
  return splice(text, places.text, next);
}
