import { expect } from "vitest";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import type { RoundTripEdit } from "../../lib/testing/roundTrip";
import { SubtitleViewer } from "./SubtitleViewer";
import { parseSubtitles } from "./subtitles";

// Numbered as a cut of a longer film: 5, 6, 9, 12; CRLF, a byte-order mark, a cue without text.
const SRT = [
  "\uFEFF5",
  "00:00:01,200 --> 00:00:03,400",
  "<i>Previously...</i>",
  "",
  "6",
  "00:00:04,000 --> 00:00:06,500 X1:100 X2:600 Y1:50 Y2:80",
  "- Where were you?",
  "- Out.",
  "",
  "",
  "9",
  "00:00:09,000 --> 00:00:11,000",
  "Nowhere.",
  "",
  "12",
  "00:00:20,000 --> 00:00:21,000",
  "",
].join("\r\n");

const VTT = `WEBVTT
Kind: captions
Language: en

NOTE
Translated from the German original.

STYLE
::cue(.yellow) { color: yellow; }

intro
00:00:01.000 --> 00:00:04.000 align:start position:10%
<v Narrator>It was a dark night.

00:00:05.000 --> 00:00:07.500 line:85%
<c.yellow>Rain.</c>

NOTE the short form of times
01:02.500 --> 01:04.000
Short times.
`;

const CR_VTT = "WEBVTT\r\r1\r00:00:01.000 --> 00:00:02.000\rOne\r\r100:00:00.000 --> 100:00:01.000\rTwo\r";

function fieldOf(root: HTMLElement, position: number, name: "start" | "end" | "text"): HTMLElement {
  const field = root.querySelectorAll(".subtitle-cue")[position]?.querySelector<HTMLElement>(`[aria-label="${name}"]`);
  if (!field) throw new Error(`no ${name} field in cue ${position}`);
  return field;
}

function edit(name: string, position: number, field: "start" | "end" | "text", typed: string, within: string | [number, number], kept: string[], fileName: string): RoundTripEdit {
  return {
    name,
    apply: (root) => typeInto(fieldOf(root, position, field), typed, field === "text" ? "blur" : "enter"),
    within,
    check: (next) => {
      expect(parseSubtitles(next, fileName)[position][field]).toBe(typed);
      for (const piece of kept) expect(next).toContain(piece);
    },
  };
}

const SRT_KEPT = ["\uFEFF5\r\n", "\r\n6\r\n", "\r\n9\r\n", "\r\n12\r\n", "X1:100 X2:600"];
const VTT_KEPT = ["WEBVTT\nKind: captions\nLanguage: en\n", "NOTE\nTranslated", "STYLE\n::cue(.yellow)", "intro\n", "align:start position:10%", "line:85%", "NOTE the short form"];

describeRoundTrip({
  name: "subtitles",
  render: ({ content, fileName, onChange }) => <SubtitleViewer content={content} fileName={fileName} previewOnly onChange={onChange} />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "an SRT cut with odd numbers, CRLF, a byte-order mark and a cue without text",
      fileName: "episode.srt",
      text: SRT,
      edits: [
        edit("a two-line text", 1, "text", "- Where have you been?\n- Out.", "- Where were you?", [...SRT_KEPT, "you been?\r\n- Out."], "episode.srt"),
        edit("a start time", 2, "start", "00:00:09.500", "00:00:09,000", SRT_KEPT, "episode.srt"),
        edit("an end time before cue positions", 1, "end", "00:00:06.750", "00:00:06,500", SRT_KEPT, "episode.srt"),
        edit("the text of a cue that had none", 3, "text", "The end.", [SRT.indexOf("00:00:21,000"), SRT.indexOf("00:00:21,000") + "00:00:21,000\r\n".length], SRT_KEPT, "episode.srt"),
        edit("a text emptied", 2, "text", "", "\r\nNowhere.\r\n", SRT_KEPT, "episode.srt"),
      ],
    },
    {
      name: "a VTT with header settings, NOTE and STYLE blocks, identifiers and cue settings",
      fileName: "film.vtt",
      text: VTT,
      edits: [
        edit("the text of a cue with an identifier", 0, "text", "<v Narrator>It was a stormy night.", "It was a dark night.", VTT_KEPT, "film.vtt"),
        edit("an end time before cue settings", 0, "end", "00:00:04.250", "00:00:04.000", VTT_KEPT, "film.vtt"),
        edit("a short time", 2, "start", "01:02.750", "01:02.500", VTT_KEPT, "film.vtt"),
        edit("a text given a second line", 1, "text", "<c.yellow>Rain.</c>\nThunder.", "<c.yellow>Rain.</c>\n", VTT_KEPT, "film.vtt"),
      ],
    },
    {
      name: "a VTT with CR line ends and hours of three digits",
      fileName: "long.vtt",
      text: CR_VTT,
      edits: [
        edit("a text given a second line", 1, "text", "Two\nmore", [CR_VTT.indexOf("Two"), CR_VTT.indexOf("Two") + "Two\r".length], ["WEBVTT\r\r", "\r\r100:00:00.000 --> ", "Two\rmore"], "long.vtt"),
        edit("a long start time", 1, "start", "101:00:00.000", "100:00:00.000", ["WEBVTT\r\r1\r", "\rTwo"], "long.vtt"),
      ],
    },
  ],
});
