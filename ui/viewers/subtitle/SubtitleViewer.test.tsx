import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { setPrinting } from "../../lib/printing";
import "../../i18n";
import { SubtitleViewer } from "./SubtitleViewer";
import { frameToTime, parseAss, parseMicroDvd, parseSrt as readSrt, parseSubtitles, parseVtt as readVtt } from "./subtitles";
import type { SubtitleCue } from "./subtitles";

afterEach(cleanup);

const cue = (index: number, start: string, end: string, text: string) => ({ index, start, end, text });
const withoutPlaces = (cues: SubtitleCue[]) => cues.map(({ index, start, end, text }) => ({ index, start, end, text }));
const parseSrt = (text: string) => withoutPlaces(readSrt(text));
const parseVtt = (text: string) => withoutPlaces(readVtt(text));

describe("SubRip", () => {
  it.each([
    ["blocks separated by several empty lines or a blank line", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n   \n3\n00:00:05,000-->00:00:06,000\nC", [cue(1, "00:00:01.000", "00:00:02.000", "A"), cue(2, "00:00:03.000", "00:00:04.000", "B"), cue(3, "00:00:05.000", "00:00:06.000", "C")]],
    ["a block without a number or without a time pair is skipped", "x\n00:00:01,000 --> 00:00:02,000\nA\n\n2\nno times\nB\n\n3\n00:00:01 --> 00:00:02\nC", [cue(3, "00:00:01", "00:00:02", "C")]],
    ["the written numbers, multi-line text and CRLF", "5\r\n00:00:01,5 --> 00:00:02.250 X1:10\r\nline one\r\nline two\r\n\r\n9\r\n00:01:00,000 --> 00:01:01,000\r\n", [cue(5, "00:00:01.5", "00:00:02.250", "line one\nline two"), cue(9, "00:01:00.000", "00:01:01.000", "")]],
  ])("%s", (_, text, expected) => {
    expect(parseSrt(text)).toEqual(expected);
  });
});

describe("WebVTT", () => {
  it("reads identifiers, cue settings, short times and skips comments and styles", () => {
    const text = [
      "WEBVTT",
      "Kind: captions",
      "Language: en",
      "",
      "NOTE a comment",
      "",
      "STYLE",
      "::cue { color: red }",
      "",
      "intro",
      "00:00:01.000 --> 00:00:02.500 align:start",
      "Hello",
      "",
      "01:02.500 --> 01:03.000",
      "Short",
    ].join("\n");
    expect(parseVtt(text)).toEqual([cue(1, "00:00:01.000", "00:00:02.500", "Hello"), cue(2, "01:02.500", "01:03.000", "Short")]);
  });

  it.each([
    ["a cue right under the header line is lost", "WEBVTT\n00:00:01.000 --> 00:00:02.000\nLost\n\n00:00:03.000 --> 00:00:04.000\nKept", ["Kept"]],
    ["times need three digits of milliseconds", "WEBVTT\n\n00:00:01.00 --> 00:00:02.000\nBad", []],
    ["without the header line the text is read as cues", "00:00:01.000 --> 00:00:02.000\nA", ["A"]],
  ])("%s", (_, text, texts) => {
    expect(parseVtt(text).map((c) => c.text)).toEqual(texts);
  });
});

describe("line ends and long hours", () => {
  const VTT_LINES = ["WEBVTT", "Kind: captions", "", "1", "00:00:01.000 --> 00:00:02.000", "One", "", "00:00:03.000 --> 00:00:04.000 align:start", "Two", "second line", "", "NOTE x", "", "99:59:58.000 --> 100:00:02.500", "Late", "", "1000:00:00.000 --> 1000:00:01.000", "Later"];
  const VTT_CUES = [
    cue(1, "00:00:01.000", "00:00:02.000", "One"),
    cue(2, "00:00:03.000", "00:00:04.000", "Two\nsecond line"),
    cue(3, "99:59:58.000", "100:00:02.500", "Late"),
    cue(4, "1000:00:00.000", "1000:00:01.000", "Later"),
  ];
  // Breaks taken in turn from the list, so a mixed file changes them line by line.
  const joined = (parts: string[], breaks: string[]) => parts.map((part, at) => (at === 0 ? part : breaks[(at - 1) % breaks.length] + part)).join("");

  it.each([
    ["LF", ["\n"]],
    ["CRLF", ["\r\n"]],
    ["CR", ["\r"]],
    // Never CR then LF: that pair is one CRLF.
    ["CR, LF and CRLF mixed", ["\n", "\r", "\r\n"]],
  ])("WebVTT with %s line ends reads every cue with its time", (_, breaks) => {
    expect(parseVtt(joined(VTT_LINES, breaks))).toEqual(VTT_CUES);
  });

  it("reads SubRip, SubStation and MicroDVD with CR line ends and long hours", () => {
    expect(parseSrt("1\r100:00:01,000 --> 100:00:02,000\rA\rB\r\r2\r00:00:03,000 --> 00:00:04,000\rC")).toEqual([
      cue(1, "100:00:01.000", "100:00:02.000", "A\nB"),
      cue(2, "00:00:03.000", "00:00:04.000", "C"),
    ]);
    const ass = "[Events]\rFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\rDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi";
    expect(parseAss(ass)).toEqual([cue(1, "0:00:01.00", "0:00:02.00", "Hi")]);
    expect(parseMicroDvd("{0}{24}A\r{24}{48}B")).toHaveLength(2);
  });
});

describe("SubStation and MicroDVD", () => {
  it("reads dialogue by the events layout, cleaning the text", () => {
    const text = [
      "[Script Info]",
      "Dialogue: 0,0:00:00.50,0:00:01.00,Default,,0,0,0,,Before layout",
      "[Events]",
      "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
      "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\i1}Hello{\\i0}, world\\Nsecond",
      "Comment: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,skipped",
      "Dialogue: too,few",
    ].join("\n");
    expect(parseAss(text)).toEqual([cue(1, "0:00:00.50", "0:00:01.00", "Before layout"), cue(2, "0:00:01.00", "0:00:02.00", "Hello, world\nsecond")]);
  });

  it.each([
    [0, "00:00:00.000"],
    [24, "00:00:01.001"],
    [23976, "00:16:40.000"],
    [86314, "01:00:00.017"],
  ])("frame %i is %s", (frame, time) => {
    expect(frameToTime(frame)).toBe(time);
  });

  it("reads frame lines and splits text at bars", () => {
    expect(parseMicroDvd("{1}{1}23.976\n{0}{24}Hello|World\nnot a cue\n{y}{2}x")).toEqual([
      cue(1, "00:00:00.042", "00:00:00.042", "23.976"),
      cue(2, "00:00:00.000", "00:00:01.001", "Hello\nWorld"),
    ]);
  });

  it("picks the reader by the file's extension, SubRip for anything else", () => {
    const srt = "1\n00:00:01,000 --> 00:00:02,000\nA";
    expect(parseSubtitles(srt, "movie.SRT")).toHaveLength(1);
    expect(parseSubtitles(srt, "movie.txt")).toHaveLength(1);
    expect(parseSubtitles(srt, "movie.vtt")).toHaveLength(0);
  });
});

describe("SubtitleViewer", () => {
  const SRT = "5\n00:00:01,000 --> 00:00:02,000\nA\n\n6\n00:00:03,000 --> 00:00:04,000\nB";

  it("writes a changed field of an SRT cue in place and nothing for a visit", () => {
    const onChange = vi.fn();
    const { getAllByLabelText } = render(<SubtitleViewer content={SRT} fileName="film.srt" previewOnly onChange={onChange} />);
    const text = getAllByLabelText("text")[1] as HTMLTextAreaElement;
    fireEvent.change(text, { target: { value: "Bee" } });
    fireEvent.blur(text);
    expect(onChange).toHaveBeenCalledWith("5\n00:00:01,000 --> 00:00:02,000\nA\n\n6\n00:00:03,000 --> 00:00:04,000\nBee");
    const start = getAllByLabelText("start")[0] as HTMLInputElement;
    fireEvent.keyDown(start, { key: "Enter" });
    fireEvent.blur(start);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it.each([["film.ass"], ["film.sub"]])("has no fields for %s even in the preview pane", (name) => {
    const { container } = render(<SubtitleViewer content="{0}{24}Hi" fileName={name} previewOnly onChange={vi.fn()} />);
    expect(container.querySelector("input, textarea")).toBeNull();
  });

  it("reads a long film in turns, draws the rows near the view, and every row while printing", async () => {
    const film = Array.from({ length: 3_000 }, (_, at) => `${at + 1}\n00:00:${String(at % 60).padStart(2, "0")},000 --> 00:00:${String(at % 60).padStart(2, "0")},500\nLine ${at + 1}`).join("\n\n");
    expect(film.length).toBeGreaterThan(100_000);
    const { container } = render(<SubtitleViewer content={film} fileName="film.srt" />);
    expect(container.textContent).not.toContain("No subtitle cues found");
    await waitFor(() => expect(container.textContent).toMatch(/3,?000 cues/), { timeout: 10000 });
    const drawn = container.querySelectorAll(".subtitle-cue").length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(300);
    act(() => setPrinting(true));
    try {
      expect(container.querySelectorAll(".subtitle-cue")).toHaveLength(3_000);
      expect(container.querySelectorAll(".subtitle-cue")[2_999].textContent).toContain("Line 3000");
    } finally {
      act(() => setPrinting(false));
    }
  });

  it("shows the count, the empty message and the raw text", () => {
    const { container, getByText } = render(<SubtitleViewer content="nothing here" fileName="empty.vtt" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("VTT");
    expect(container.textContent).toContain("0 cues");
    expect(container.textContent).toContain("No subtitle cues found");
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".code-viewer")?.textContent).toContain("nothing here");
  });
});
