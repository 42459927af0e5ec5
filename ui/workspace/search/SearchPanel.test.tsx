import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";

const invoke = vi.fn();
vi.mock("../../lib/ipc", () => ({ invoke: (...a: unknown[]) => invoke(...a) }));

import "../../i18n";
import type { SearchMatch, SearchResult } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { SearchPanel } from "./SearchPanel";
import { byteToCharOffset, parseExtensions, relativePath, splitMatch } from "./searchText";

const utf8Bytes = (s: string) => new TextEncoder().encode(s).length;

/** A match of `needle` in `line`, with byte offsets as the backend sends them. */
function matchOf(line: string, needle: string, lineNumber = 1): SearchMatch {
  const at = line.indexOf(needle);
  const start = utf8Bytes(line.slice(0, at));
  return { lineNumber, lineContent: line, matchStart: start, matchEnd: start + utf8Bytes(needle) };
}

describe("text rules", () => {
  it.each([
    ["ts, .js ,,md", ["ts", "js", "md"]],
    ["..md", [".md"]],
    [" , ,", null],
    ["", null],
    ["TS", ["TS"]],
  ])("extensions %j become %j", (text, expected) => {
    expect(parseExtensions(text)).toEqual(expected);
  });

  it.each([
    ["/p/src/a.ts", "/p", "src/a.ts"],
    ["C:\\p\\a.ts", "C:\\p", "a.ts"],
    ["/other/a.ts", "/p", "/other/a.ts"],
    ["/p/a.ts", null, "/p/a.ts"],
  ])("%s under %s is shown as %s", (path, folder, shown) => {
    expect(relativePath(path, folder)).toBe(shown);
  });

  it.each([
    ["naïve café", "café"],
    ["plain ascii line", "ascii"],
    ["日本語のテキスト", "テキ"],
    ["emoji 😀 then word", "word"],
    ["😀😀x", "😀x"],
    ["ünïcödé", "ünï"],
  ])("in %j the highlight is exactly %j", (line, needle) => {
    const m = matchOf(line, needle);
    const [before, inside, after] = splitMatch(m.lineContent, m.matchStart, m.matchEnd);
    expect(inside).toBe(needle);
    expect(before + inside + after).toBe(line);
  });

  it("offsets past the end or inside a character stay within the line", () => {
    expect(byteToCharOffset("é", 1)).toBe(1);
    expect(byteToCharOffset("abc", 99)).toBe(3);
    expect(byteToCharOffset("abc", -1)).toBe(0);
  });
});

const result = (filePath: string, matches: SearchMatch[]): SearchResult => ({
  filePath,
  fileName: filePath.split("/").pop()!,
  matches,
});

const ws = () => useWorkspaceStore.getState();
const query = () => screen.getByPlaceholderText("Search in files...") as HTMLInputElement;
const searchButton = () => screen.getByRole("button", { name: /^Search/ }) as HTMLButtonElement;

async function search(text: string) {
  fireEvent.change(query(), { target: { value: text } });
  await act(async () => {
    fireEvent.keyDown(query(), { key: "Enter" });
  });
}

beforeEach(() => {
  invoke.mockReset();
  invoke.mockResolvedValue([]);
  useProjectsStore.setState({ projects: [] });
  useWorkspaceStore.setState({ selectedFolder: "/p", pendingSearchQuery: null, tabs: [], activeTabId: null });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the search tab", () => {
  it("starts with the hint and the query field focused; a blank query sends nothing", async () => {
    render(<SearchPanel />);
    expect(screen.getByText("Type a term and press Enter to search")).toBeTruthy();
    expect(document.activeElement).toBe(query());
    fireEvent.change(query(), { target: { value: "   " } });
    expect(searchButton().disabled).toBe(true);
    await search("   ");
    expect(invoke).not.toHaveBeenCalled();
  });

  it("sends the trimmed query with the options, the typed extensions and the folder text as typed", async () => {
    useProjectsStore.getState().addProject("/p", "p");
    useProjectsStore.getState().setFileTypeFilter("/p", { enabledExtensions: ["md", "txt"], scannedAt: 1 });
    render(<SearchPanel />);
    fireEvent.click(screen.getByLabelText("Aa (Case sensitive)"));
    fireEvent.click(screen.getByLabelText(".* (Regex)"));
    fireEvent.change(screen.getByPlaceholderText("Extensions: ts,js,md"), { target: { value: "ts, .js ,,md" } });
    fireEvent.change(screen.getByPlaceholderText("Filter folder..."), { target: { value: " /p/src " } });
    expect(invoke).not.toHaveBeenCalled();
    await search("  needle ");
    expect(invoke).toHaveBeenCalledWith("search_files", {
      path: "/p",
      query: "needle",
      options: { caseSensitive: true, regex: true, extensionFilter: ["ts", "js", "md"], folderFilter: " /p/src " },
    });
  });

  it.each([
    ["the project's filter", true, ["md", "txt"]],
    ["an empty list without a project", false, []],
  ])("with no typed extensions the search uses %s", async (_label, withProject, expected) => {
    if (withProject) {
      useProjectsStore.getState().addProject("/p", "p");
      useProjectsStore.getState().setFileTypeFilter("/p", { enabledExtensions: ["md", "txt"], scannedAt: 1 });
    }
    render(<SearchPanel />);
    fireEvent.change(screen.getByPlaceholderText("Extensions: ts,js,md"), { target: { value: " , " } });
    await search("x");
    expect(invoke.mock.calls[0][2]).toBeUndefined();
    expect((invoke.mock.calls[0][1] as { options: { extensionFilter: string[] } }).options.extensionFilter).toEqual(expected);
  });

  it("lists files with counts, highlights matches and folds long lists behind a show-more row", async () => {
    const lines = (n: number) => Array.from({ length: n }, (_, i) => matchOf(`line ${i} naïve café`, "café", i + 1));
    invoke.mockResolvedValue([
      result("/p/five.md", lines(5)),
      result("/p/sub/six.md", lines(6)),
      result("/p/by-name-needle.md", []),
    ]);
    render(<SearchPanel />);
    await search("café");
    expect(screen.getByText("3 files found")).toBeTruthy();
    const items = [...document.querySelectorAll(".search-result")];
    expect(items.map((i) => i.querySelectorAll(".search-match").length)).toEqual([5, 3, 0]);
    expect(items[0].textContent).toContain("5 matches");
    expect(items[1].textContent).toContain("sub/six.md");
    expect(items[2].textContent).not.toMatch(/match/);
    expect([...document.querySelectorAll("mark")].every((m) => m.textContent === "café")).toBe(true);

    fireEvent.click(screen.getByText("Show 3 more matches..."));
    expect(items[1].querySelectorAll(".search-match").length).toBe(6);
    expect(screen.queryByText(/more matches/)).toBeNull();
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("a click on a file or a line opens it in a tab", async () => {
    invoke.mockImplementation(async (cmd: string, args: { path: string }) =>
      cmd === "search_files" ? [result("/p/a.md", [matchOf("hello", "hello")])] : `text of ${args.path}`,
    );
    render(<SearchPanel />);
    await search("hello");
    await act(async () => {
      fireEvent.click(document.querySelector(".search-match")!);
    });
    expect(ws().tabs.map((t) => [t.id, t.content])).toEqual([["/p/a.md", "text of /p/a.md"]]);
    expect(ws().activeTabId).toBe("/p/a.md");
  });

  it.each([
    ["a plain rejection text", "Invalid regex: unclosed group", "Invalid regex: unclosed group"],
    ["an exception", new Error("Directory does not exist"), "Directory does not exist"],
  ])("%s is shown in place of the list", async (_label, failure, shown) => {
    invoke.mockRejectedValue(failure);
    render(<SearchPanel />);
    await search("(");
    expect(screen.getByText(shown).className).toContain("search-error");
    expect(document.querySelector(".search-result")).toBeNull();
  });

  it("no results names the query as the field shows it", async () => {
    render(<SearchPanel />);
    await search("missing");
    expect(screen.getByText('No results for "missing"')).toBeTruthy();
    fireEvent.change(query(), { target: { value: "missing2" } });
    expect(screen.getByText('No results for "missing2"')).toBeTruthy();
  });

  it("shows the spinner and the busy button while a search runs", async () => {
    let finish!: (v: SearchResult[]) => void;
    invoke.mockReturnValue(new Promise((resolve) => (finish = resolve)));
    render(<SearchPanel />);
    await search("x");
    expect(document.querySelector('[role="status"]')).not.toBeNull();
    expect(searchButton().textContent).toBe("Searching...");
    expect(searchButton().disabled).toBe(true);
    await act(async () => finish([]));
    expect(searchButton().textContent).toBe("Search");
  });

  it("takes a pending query into the field without searching, and focuses it", async () => {
    vi.useFakeTimers();
    useWorkspaceStore.setState({ pendingSearchQuery: "selected words" });
    render(<SearchPanel />);
    expect(query().value).toBe("selected words");
    expect(ws().pendingSearchQuery).toBeNull();
    (document.body as HTMLElement).focus();
    query().blur();
    act(() => {
      vi.advanceTimersByTime(50);
    });
    expect(document.activeElement).toBe(query());
    expect(invoke).not.toHaveBeenCalled();

    act(() => useWorkspaceStore.setState({ pendingSearchQuery: "again" }));
    expect(query().value).toBe("again");
  });

  it("a fresh panel starts with empty state", async () => {
    const { unmount } = render(<SearchPanel />);
    fireEvent.click(screen.getByLabelText("Aa (Case sensitive)"));
    await search("abc");
    unmount();
    render(<SearchPanel />);
    expect(query().value).toBe("");
    expect((screen.getByLabelText("Aa (Case sensitive)") as HTMLInputElement).checked).toBe(false);
    expect(screen.getByText("Type a term and press Enter to search")).toBeTruthy();
  });
});
