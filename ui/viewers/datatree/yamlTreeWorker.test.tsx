// A long YAML text is read in a worker: the view waits for it, keeps the last tree while a new
// text is read, never shows an older text's reply, and reads on the page when the worker fails.
import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, render, screen } from "@testing-library/react";
import "../../i18n";
import { setYamlTreeWorker, WORKER_YAML_CHARS, YamlViewer } from "./DocumentViewers";
import { parseDocument, YAML_FORMAT } from "./formats";
import type { YamlTreeRequest } from "./yamlTreeWorker";

// Answers as the real worker does, when the test says so.
class ReadingWorker {
  static made: ReadingWorker[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  requests: YamlTreeRequest[] = [];
  terminated = false;
  constructor() {
    ReadingWorker.made.push(this);
  }
  postMessage(request: YamlTreeRequest) {
    this.requests.push(request);
  }
  answer(index = this.requests.length - 1) {
    const { id, text } = this.requests[index];
    act(() => this.onmessage?.({ data: { id, parsed: parseDocument(YAML_FORMAT, text) } } as MessageEvent));
  }
  fail() {
    act(() => this.onerror?.({ preventDefault() {} } as ErrorEvent));
  }
  terminate() {
    this.terminated = true;
  }
}

const longYaml = (title: string) =>
  `title: ${title}\n` + Array.from({ length: 12000 }, (_, n) => `entry_${n}: "value ${n}"`).join("\n") + "\n";
const title = () => (screen.queryByText("title") ? document.querySelector(".tree-reading") === null : false);
const shownValue = (text: string) => screen.queryByText(text, { exact: false }) !== null;

afterEach(() => {
  cleanup();
  setYamlTreeWorker(null);
  ReadingWorker.made = [];
});

describe("a long YAML text read in a worker", () => {
  it("shows that it is reading, then the tree; a new text's tree replaces the last once read", () => {
    setYamlTreeWorker(() => new ReadingWorker() as unknown as Worker);
    const first = longYaml("First");
    expect(first.length).toBeGreaterThan(WORKER_YAML_CHARS);
    const view = render(<YamlViewer content={first} fileName="big.yaml" />);
    expect(document.querySelector(".tree-reading[aria-busy]")).not.toBeNull();
    const [worker] = ReadingWorker.made;
    worker.answer();
    expect(title()).toBe(true);
    expect(shownValue("First")).toBe(true);

    view.rerender(<YamlViewer content={longYaml("Second")} fileName="big.yaml" />);
    expect(shownValue("First")).toBe(true);
    worker.answer();
    expect(shownValue("Second")).toBe(true);
    expect(ReadingWorker.made).toHaveLength(1);
  });

  it("gives up a read still going for a newer text, and never shows the older text's reply", () => {
    setYamlTreeWorker(() => new ReadingWorker() as unknown as Worker);
    const view = render(<YamlViewer content={longYaml("First")} fileName="big.yaml" />);
    view.rerender(<YamlViewer content={longYaml("Second")} fileName="big.yaml" />);
    const [older, newer] = ReadingWorker.made;
    expect(older.terminated).toBe(true);
    older.answer();
    expect(document.querySelector(".tree-reading")).not.toBeNull();
    newer.answer();
    expect(shownValue("Second")).toBe(true);
    expect(shownValue("First")).toBe(false);
  });

  it("shows no other file's tree while a file is read", () => {
    setYamlTreeWorker(() => new ReadingWorker() as unknown as Worker);
    const view = render(<YamlViewer content={longYaml("First")} fileName="one.yaml" />);
    ReadingWorker.made[0].answer();
    expect(shownValue("First")).toBe(true);
    view.rerender(<YamlViewer content={longYaml("Second")} fileName="two.yaml" />);
    expect(shownValue("First")).toBe(false);
    expect(document.querySelector(".tree-reading")).not.toBeNull();
    ReadingWorker.made[0].answer();
    expect(shownValue("Second")).toBe(true);
  });

  it("reads on the page when the worker fails, and a short text at once", () => {
    setYamlTreeWorker(() => new ReadingWorker() as unknown as Worker);
    render(<YamlViewer content={longYaml("Failed")} fileName="big.yaml" />);
    ReadingWorker.made[0].fail();
    expect(shownValue("Failed")).toBe(true);
    cleanup();
    render(<YamlViewer content={"title: Short\n"} fileName="small.yaml" />);
    expect(shownValue("Short")).toBe(true);
    expect(ReadingWorker.made).toHaveLength(1);
  });
});
