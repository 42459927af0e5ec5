import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import i18n from "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { JsonViewer, TomlViewer, YamlViewer } from "./DocumentViewers";
import { TreeViewer } from "./TreeViewer";
import { buildDataTree } from "./dataTree";

afterEach(cleanup);
beforeEach(() => useSettingsStore.setState({ maskSecretsDefault: true }));

const rowText = (path: string) => document.querySelector<HTMLElement>(`.data-tree-row[data-tree-path="${path}"]`)?.textContent ?? null;
const rowPaths = () => [...document.querySelectorAll<HTMLElement>(".data-tree-row")].map((row) => row.dataset.treePath);
const click = (element: Element) => fireEvent.click(element);

describe("tree view", () => {
  it("opens with the top-level containers expanded and deeper ones collapsed", () => {
    const doc = { list: [1, 2, [3, 4, 5]], meta: { inner: { only: 1 } }, empty: {}, n: 1 };
    render(<JsonViewer content={JSON.stringify(doc)} fileName="a.json" />);
    expect(rowPaths()).toEqual(["list", "list.0", "list.1", "list.2", "meta", "meta.inner", "empty", "n"]);
    expect(rowText("list.2")).toContain("[3 items]");
    expect(rowText("meta.inner")).toContain("{1 keys}");
    expect(rowText("empty")).toBe("empty:");
    click(document.querySelector('[data-tree-path="meta.inner"]')!);
    expect(rowPaths()).toContain("meta.inner.only");
    click(document.querySelector('[data-tree-path="list"]')!);
    expect(rowPaths()).not.toContain("list.0");
  });

  it.each([
    ["a single JSON value", "a.json", JsonViewer, "42", ["root:42"]],
    ["an empty object", "a.json", JsonViewer, "{}", []],
    ["an empty YAML file", "a.yaml", YamlViewer, "", []],
    ["a YAML null", "a.yaml", YamlViewer, "~", []],
  ])("shows %s without an error", (_name, fileName, Viewer, content, rows) => {
    render(<Viewer content={content} fileName={fileName} />);
    expect([...document.querySelectorAll(".data-tree-row")].map((row) => row.textContent)).toEqual(rows);
    expect(document.querySelector(".tree-parse-error")).toBeNull();
  });

  it("expands and collapses everything from the header", () => {
    render(<YamlViewer content={"a:\n  b:\n    c: 1\n  d: [1]\n"} fileName="a.yaml" />);
    click(screen.getByTitle("Expand all"));
    expect(rowPaths()).toEqual(["a", "a.b", "a.b.c", "a.d", "a.d.0"]);
    click(screen.getByTitle("Collapse all"));
    expect(rowPaths()).toEqual(["a"]);
  });

  it("keeps its view, expansion and mask flag when the text changes", () => {
    const { rerender } = render(<JsonViewer content='{"a":{"b":{"c":1}}}' fileName="a.json" />);
    click(document.querySelector('[data-tree-path="a.b"]')!);
    click(screen.getByTitle("Mask secrets"));
    rerender(<JsonViewer content='{"a":{"b":{"c":2}},"password":"hunter22"}' fileName="a.json" />);
    expect(rowText("a.b.c")).toBe("c:2");
    expect(rowText("password")).toBe('password:"hunter22"');
  });

  it("shows the parser's message and the text when it does not parse, and recovers", () => {
    const { rerender } = render(<TomlViewer content={"a = \n"} fileName="c.toml" />);
    expect(document.querySelector(".tree-parse-error")?.textContent).toMatch(/invalid/i);
    expect(document.querySelector(".code-viewer-text")?.textContent).toBe("a = \n");
    expect(screen.queryByText("Tree view")).toBeNull();
    rerender(<TomlViewer content={"a = 1\n"} fileName="c.toml" />);
    expect(rowText("a")).toBe("a:1");
  });

  it("names the line and column where the text stops parsing, in the interface's language", async () => {
    const { rerender } = render(<JsonViewer content={'{\n  "name": "app",\n  "version": ,\n}'} fileName="package.json" />);
    expect(document.querySelector(".tree-parse-error-at")?.textContent).toBe("Line 3, column 14, at “,”");
    await act(() => i18n.changeLanguage("ja"));
    try {
      rerender(<YamlViewer content={"a:\n  b: 1\n c: 2\n"} fileName="a.yaml" />);
      expect(document.querySelector(".tree-parse-error-at")?.textContent).toMatch(/^3 行 \d+ 列/);
    } finally {
      await act(() => i18n.changeLanguage("en"));
    }
  });

  it("switches to the graph and to the raw text", () => {
    render(<JsonViewer content='{"a":{"b":1}}' fileName="a.json" />);
    click(screen.getByText("Graph"));
    expect(document.querySelectorAll(".json-graph-box")).toHaveLength(1);
    expect(screen.queryByTitle("Expand all")?.closest(".viewer-bar")).toBeFalsy();
    click(screen.getByText("Raw view"));
    expect(document.querySelector(".code-viewer-text")?.textContent).toBe('{"a":{"b":1}}');
    click(screen.getByText("Tree view"));
    expect(rowPaths()).toEqual(["a", "a.b"]);
  });

  it("draws only the rows near the visible part of a long document", () => {
    const big = Array.from({ length: 5000 }, (_, index) => ({ id: index, name: `item ${index}` }));
    render(<JsonViewer content={JSON.stringify(big)} fileName="big.json" />);
    const drawn = document.querySelectorAll(".data-tree-row").length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(300);
    expect(rowText("0")).toBe("▼0:");
  });
});

describe("masking", () => {
  const doc = { password: "12345678", enabled: { password: true }, port: 8080, token: 99, note: "ghp_abcdefghij" };

  it("hides secret strings and numbers until switched off", () => {
    render(<JsonViewer content={JSON.stringify(doc)} fileName="a.json" />);
    click(screen.getByTitle("Expand all"));
    expect(rowText("password")).toBe("password:••••••••");
    expect(document.querySelector('[data-tree-path="password"] svg')).not.toBeNull();
    expect(rowText("enabled.password")).toBe("password:true");
    expect(rowText("port")).toBe("port:8080");
    expect(rowText("token")).toBe("token:••••••");
    expect(rowText("note")).toBe("note:••••••••••••••");
    click(screen.getByTitle("Mask secrets"));
    expect(rowText("password")).toBe('password:"12345678"');
    expect(rowText("token")).toBe("token:99");
  });

  it("starts unmasked when the setting says so", () => {
    useSettingsStore.setState({ maskSecretsDefault: false });
    render(<JsonViewer content={JSON.stringify(doc)} fileName="a.json" />);
    expect(rowText("password")).toBe('password:"12345678"');
  });

  it("copies the value in clear", () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    render(<JsonViewer content={JSON.stringify({ password: "12345678", n: 1.5, e: [], o: { x: null } })} fileName="a.json" />);
    const copy = (path: string) => click(document.querySelector(`[data-tree-path="${path}"] button[title=Copy]`)!);
    copy("password");
    copy("n");
    copy("e");
    copy("o.x");
    expect(writeText.mock.calls.map((call) => (call as unknown[])[0])).toEqual(["12345678", "1.5", "[]", "null"]);
    expect(document.querySelector('[data-tree-path="o"] button[title=Copy]')).toBeNull();
  });
});

describe("editing", () => {
  function edit(content: string, fileName = "a.json", Viewer = JsonViewer) {
    const onChange = vi.fn();
    const view = render(<Viewer content={content} fileName={fileName} previewOnly onChange={onChange} />);
    return { onChange, view };
  }
  const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
  const commit = (input: HTMLInputElement, text: string) => {
    fireEvent.change(input, { target: { value: text } });
    fireEvent.blur(input);
  };

  it.each([
    ["1e3", '{"n": 1000, "b": true, "s": "x"}', "n"],
    ["abc", '{"n": null, "b": true, "s": "x"}', "n"],
    ["  ", '{"n": 0, "b": true, "s": "x"}', "n"],
    ["yes", '{"n": 1, "b": false, "s": "x"}', "b"],
    ["true", null, "b"],
    ["1", null, "n"],
    [" y ", '{"n": 1, "b": true, "s": " y "}', "s"],
  ])("converts %j by the field's type", (text, expected, path) => {
    const { onChange } = edit('{"n": 1, "b": true, "s": "x"}');
    commit(field(path), text);
    if (expected === null) expect(onChange).not.toHaveBeenCalled();
    else expect(onChange).toHaveBeenLastCalledWith(expected);
  });

  it("renames a member in place and writes nothing for an unchanged name", () => {
    const { onChange } = edit('{"a": 1, "b": 2}');
    fireEvent.blur(field("a name"));
    expect(onChange).not.toHaveBeenCalled();
    commit(field("b name"), "z");
    expect(onChange).toHaveBeenCalledWith('{"a": 1, "z": 2}');
  });

  it("leaves a field on Enter", () => {
    const { onChange } = edit('{"a": 1}');
    const input = field("a");
    input.focus();
    fireEvent.change(input, { target: { value: "2" } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(onChange).toHaveBeenCalledWith('{"a": 2}');
  });

  it("offers no name field on array elements, the single value or containers", () => {
    edit('{"l": [1], "o": {"x": 1}}');
    expect(screen.queryByLabelText("l.0 name")).toBeNull();
    expect(screen.getByLabelText("l.0")).toBeTruthy();
    expect(screen.queryByLabelText("l name")).toBeNull();
    expect(screen.queryByLabelText("o")).toBeNull();
    cleanup();
    edit("42");
    expect(screen.queryByLabelText("root name")).toBeNull();
    expect(screen.getByLabelText("root")).toBeTruthy();
    cleanup();
    edit("[5]");
    expect(screen.queryByLabelText("0 name")).toBeNull();
  });

  it("shows values in clear in fields and writes YAML in place", () => {
    const { onChange } = edit("# c\npassword: hunter22 # old\n", "a.yaml", YamlViewer);
    expect(field("password").value).toBe("hunter22");
    commit(field("password"), "changed");
    expect(onChange).toHaveBeenCalledWith("# c\npassword: changed # old\n");
  });

  it("says so when an edit cannot be written, and writes nothing", () => {
    const { onChange } = edit('{"a": 1, "b": 2}');
    commit(field("b name"), "a");
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole("alert").textContent).toBe('A member named "a" already exists here; nothing was written.');
  });
});

describe("preview pane", () => {
  it("hands its controls to the toolbar, again when the flag changes, and nothing on unmount", () => {
    let controls: ReactNode | null = null;
    const onToolbarControls = vi.fn((next: ReactNode | null) => {
      controls = next;
    });
    const { unmount } = render(<JsonViewer content='{"a":{"b":{"c":1}},"pwd":"x"}' fileName="a.json" previewOnly onToolbarControls={onToolbarControls} />);
    expect(document.querySelector(".viewer-bar")).toBeNull();
    const toolbar = render(<>{controls}</>);
    click(toolbar.getByTitle("Expand all"));
    expect(rowPaths()).toContain("a.b.c");
    click(toolbar.getByTitle("Mask secrets"));
    const calls = onToolbarControls.mock.calls.length;
    expect(calls).toBeGreaterThanOrEqual(2);
    toolbar.rerender(<>{controls}</>);
    expect(toolbar.getByTitle("Mask secrets").getAttribute("aria-pressed")).toBe("false");
    unmount();
    expect(onToolbarControls).toHaveBeenLastCalledWith(null);
  });

  it("shows an empty area for text that does not parse", () => {
    render(<YamlViewer content={"a: 1\n---\nb: 2\n"} fileName="a.yaml" previewOnly />);
    expect(document.querySelector(".data-tree-row")).toBeNull();
    expect(document.querySelector(".code-viewer")).toBeNull();
  });

  it("is usable with a caller's own data and format", () => {
    render(<TreeViewer data={[buildDataTree("html", { body: { p: "hi" } })]} fileName="a.nfo" format="NFO / XML" rawContent="" language="xml" previewOnly />);
    expect(rowPaths()).toEqual(["html", "html.body"]);
    act(() => click(document.querySelector('[data-tree-path="html.body"]')!));
    expect(rowText("html.body.p")).toBe('p:"hi"');
  });
});

describe("select-all and copy of a long tree", () => {
  // 400 members: the rows past the first blocks are not drawn.
  const doc = Object.fromEntries(Array.from({ length: 400 }, (_, n) => [`key${n}`, n % 100 === 7 ? { password: `secret${n}` } : n % 2 === 0 ? `text ${n}` : n]));

  function copyAll(): string {
    const row = document.querySelector<HTMLElement>('.data-tree-row[data-tree-path="key0"]')!;
    fireEvent.pointerDown(row);
    window.getSelection()!.collapse(row.querySelector(".data-tree-value")!, 0);
    const key = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(key);
    expect(key.defaultPrevented).toBe(true);
    const data = new Map<string, string>();
    const event = new Event("copy", { bubbles: true, cancelable: true });
    Object.defineProperty(event, "clipboardData", { value: { setData: (type: string, value: string) => data.set(type, value) } });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    return data.get("text/plain")!;
  }

  it("copies every row's value, drawn or not, a masked secret as nothing", () => {
    render(<JsonViewer content={JSON.stringify(doc)} fileName="a.json" />);
    expect(document.querySelector('.data-tree-row[data-tree-path="key399"]')).toBeNull();
    // The top-level members open, as the tree starts: an open member's own row reads as nothing.
    const lines = copyAll().split("\n");
    expect(lines).toHaveLength(404);
    expect(lines.slice(0, 3)).toEqual(['"text 0"', "1", '"text 2"']);
    expect(lines.slice(7, 10)).toEqual(["", "", '"text 8"']);
    expect(lines[403]).toBe("399");
    expect(lines.join("\n")).not.toContain("secret");
    click(screen.getByTitle("Collapse all"));
    const closed = copyAll().split("\n");
    expect(closed).toHaveLength(400);
    expect(closed[7]).toBe("{1 keys}");
    // Open and unmasked, the secrets read as the rows show them.
    click(screen.getByTitle("Expand all"));
    click(screen.getByTitle("Mask secrets"));
    const open = copyAll().split("\n");
    expect(open).toHaveLength(404);
    expect(open.slice(7, 9)).toEqual(["", '"secret7"']);
  });
});
