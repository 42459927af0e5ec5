import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../lib/ipc", () => ({ invoke: (...a: unknown[]) => invoke(...a) }));
const reveal = vi.hoisted(() => vi.fn((_paths: string[]) => Promise.resolve()));
const message = vi.hoisted(() => vi.fn((_text: string, _options: unknown) => Promise.resolve()));
vi.mock("../lib/shell", () => ({ revealItemInDir: (paths: string[]) => reveal(paths), messageDialog: (text: string, options: unknown) => message(text, options) }));

import { PRINT_LIMITS, registerPrintRows } from "../lib/printing";
import { WORKSPACE_INITIAL, useWorkspaceStore, type Tab } from "../stores/workspaceStore";
import type { ContextMenuItem } from "../lib/ContextMenu";
import { buildViewerMenuItems, reloadTab, type ViewerMenuContext, type ViewerMenuMemory } from "./viewerMenu";

const t = (key: string, options?: Record<string, unknown>) => (options?.name ? `${key}(${String(options.name)})` : key);
const fileTab = (path: string, extra: Partial<Tab> = {}): Tab => ({ id: path, path, name: path.split("/").pop()!, content: "saved", ...extra });
const EMPTY: ViewerMenuMemory = { selection: null, pendingId: null };

function context(over: Partial<ViewerMenuContext> = {}): ViewerMenuContext {
  return {
    tab: fileTab("/r/a.md"),
    viewType: "markdown",
    fixedView: false,
    editing: false,
    printable: true,
    memory: EMPTY,
    setMemory: vi.fn(),
    saveFile: vi.fn(),
    t,
    ...over,
  };
}

const labels = (items: ContextMenuItem[]) => items.map((item) => (item === "separator" ? "-" : item.disabled ? `${item.label}[off]` : item.label));
const entry = (items: ContextMenuItem[], label: string) => {
  const found = items.find((item) => item !== "separator" && item.label === label);
  if (!found || found === "separator") throw new Error(`no entry ${label} in ${labels(items).join(", ")}`);
  return found;
};
/** Menu built from the current store state, as the panel does on every render. */
const run = async (ctx: ViewerMenuContext, label: string) => entry(buildViewerMenuItems(ctx), label).action();

beforeEach(() => {
  useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, tabs: [], recentlyClosed: [] });
  invoke.mockReset();
  reveal.mockClear();
});
afterEach(() => vi.restoreAllMocks());

describe("viewer menu entries", () => {
  const TEXT = ["viewerMenu.edit", "-", "fileTree.revealInExplorer", "-", "viewerMenu.searchSelection", "-", "fileTree.selectForCompare", "-", "viewerMenu.reload"];
  it.each<[string, Partial<ViewerMenuContext>, string[]]>([
    ["a text file", {}, [...TEXT, "viewerMenu.print"]],
    ["a file being edited, unmodified", { editing: true }, ["viewerMenu.exitEdit", ...TEXT.slice(1), "viewerMenu.print"]],
    [
      "a modified file being edited",
      { editing: true, tab: fileTab("/r/a.md", { editedContent: "changed" }) },
      ["viewerMenu.exitEdit", "viewerMenu.save", ...TEXT.slice(1), "viewerMenu.print"],
    ],
    [
      "a read-only file (fixed, no print column)",
      { fixedView: true, printable: false, tab: fileTab("/r/a.md", { readOnly: true }) },
      ["viewerMenu.edit[off]", ...TEXT.slice(1)],
    ],
    ["an image", { viewType: "image", fixedView: true, printable: false }, ["fileTree.revealInExplorer", "-", "viewerMenu.reload"]],
    ["a PDF", { viewType: "pdf", fixedView: true, printable: false }, ["fileTree.revealInExplorer", "-", "viewerMenu.reload"]],
    ["a notebook", { viewType: "notebook", fixedView: true, printable: false }, ["fileTree.revealInExplorer", "-", "viewerMenu.reload"]],
    [
      "a compare tab",
      { tab: { ...fileTab("diff:/r/a:/r/b"), name: "a ↔ b", type: "diff" }, fixedView: true, printable: false, viewType: "code" },
      ["fileTree.revealInExplorer", "-", "viewerMenu.reload"],
    ],
    [
      "another file while one is selected",
      { memory: { selection: { path: "/r/b.md", name: "b.md" }, pendingId: null } },
      [...TEXT.slice(0, 6), "fileTree.compareWith(b.md)", ...TEXT.slice(6), "viewerMenu.print"],
    ],
    ["the selected file itself", { memory: { selection: { path: "/r/a.md", name: "a.md" }, pendingId: null } }, [...TEXT, "viewerMenu.print"]],
  ])("%s", (_name, over, expected) => {
    expect(labels(buildViewerMenuItems(context(over)))).toEqual(expected);
  });

  it("edit enters edit mode for the tab, exit edit leaves it, save saves the tab", async () => {
    const tab = fileTab("/r/a.md", { editedContent: "changed" });
    useWorkspaceStore.setState({ tabs: [tab], activeTabId: tab.id });
    await run(context({ tab }), "viewerMenu.edit");
    expect(useWorkspaceStore.getState().editingTabId).toBe(tab.id);
    const saveFile = vi.fn();
    await run(context({ tab, editing: true, saveFile }), "viewerMenu.save");
    expect(saveFile).toHaveBeenCalledWith(tab.id);
    await run(context({ tab, editing: true }), "viewerMenu.exitEdit");
    expect(useWorkspaceStore.getState().editingTabId).toBeNull();
  });

  it("reveal passes the tab's path and swallows a refusal", async () => {
    reveal.mockImplementationOnce(() => Promise.reject(new Error("no file manager")));
    await run(context(), "fileTree.revealInExplorer");
    expect(reveal).toHaveBeenCalledWith(["/r/a.md"]);
  });

  it.each([
    ["the trimmed selection", "  some words \n", "some words"],
    ["the tab's name when nothing is selected", "   ", "a.md"],
  ])("search selection searches %s", async (_name, selected, query) => {
    vi.spyOn(window, "getSelection").mockReturnValue({ toString: () => selected } as Selection);
    await run(context(), "viewerMenu.searchSelection");
    expect(useWorkspaceStore.getState().pendingSearchQuery).toBe(query);
    expect(useWorkspaceStore.getState().tabs.some((tab) => tab.type === "search")).toBe(true);
  });

  it("print prints the page", async () => {
    const print = vi.spyOn(window, "print").mockImplementation(() => {});
    await run(context(), "viewerMenu.print");
    expect(print).toHaveBeenCalledTimes(1);
    expect(message).not.toHaveBeenCalled();
  });

  it("print says so, and prints nothing, when the document is too long to print whole", async () => {
    const print = vi.spyOn(window, "print").mockImplementation(() => {});
    const unregister = registerPrintRows({}, PRINT_LIMITS.tableRows + 1, PRINT_LIMITS.tableRows);
    const tr = (key: string, options?: Record<string, unknown>) => `${key} ${JSON.stringify(options ?? {})}`;
    await run(context({ t: tr }), `viewerMenu.print {}`);
    unregister();
    expect(print).not.toHaveBeenCalled();
    const rows = (PRINT_LIMITS.tableRows + 1).toLocaleString();
    expect(message).toHaveBeenCalledWith(`viewerMenu.printTooLarge ${JSON.stringify({ rows, limit: PRINT_LIMITS.tableRows.toLocaleString() })}`, {
      title: "viewerMenu.print {}",
      kind: "warning",
    });
  });
});

describe("choosing files to compare", () => {
  const files: Record<string, string> = { "/r/a.md": "alpha on disk", "/r/b.md": "beta on disk", "/r/c.md": "gamma on disk" };
  beforeEach(() => {
    invoke.mockImplementation(async (cmd: string, args: { path: string }) => {
      if (cmd !== "read_file_content" || !(args.path in files)) throw new Error(`cannot read ${args.path}`);
      return files[args.path];
    });
  });

  /** Drives the menu like the panel: the memory lives outside and each click rebuilds the items. */
  function panel() {
    let memory: ViewerMenuMemory = EMPTY;
    const setMemory = (next: ViewerMenuMemory) => {
      memory = next;
    };
    return {
      memory: () => memory,
      click: (tab: Tab, label: string) => run(context({ tab, memory, setMemory }), label),
    };
  }
  const tabs = () => useWorkspaceStore.getState().tabs;
  const payloadOf = (id: string) => JSON.parse(tabs().find((tab) => tab.id === id)!.content);

  it("select then compare turns the pending tab into the comparison, read from disk, unsaved edits left out", async () => {
    const a = fileTab("/r/a.md", { editedContent: "unsaved" });
    const b = fileTab("/r/b.md");
    useWorkspaceStore.setState({ tabs: [a, b], activeTabId: a.id });
    const menu = panel();
    await menu.click(a, "fileTree.selectForCompare");
    expect(tabs().map((tab) => [tab.id, tab.name, tab.type])).toContainEqual(["diff-pending:/r/a.md", "a.md ↔ ...", "diff"]);
    expect(payloadOf("diff-pending:/r/a.md")).toEqual({
      originalPath: "/r/a.md",
      originalName: "a.md",
      originalContent: "alpha on disk",
      modifiedPath: null,
      modifiedName: null,
      modifiedContent: null,
    });
    expect(menu.memory()).toEqual({ selection: { path: "/r/a.md", name: "a.md" }, pendingId: "diff-pending:/r/a.md" });

    await menu.click(b, "fileTree.compareWith(a.md)");
    const ids = tabs().map((tab) => tab.id);
    expect(ids).not.toContain("diff-pending:/r/a.md");
    expect(ids.filter((id) => id === "diff:/r/a.md:/r/b.md")).toHaveLength(1);
    expect(tabs().find((tab) => tab.id === "diff:/r/a.md:/r/b.md")!.name).toBe("a.md ↔ b.md");
    expect(Object.keys(payloadOf("diff:/r/a.md:/r/b.md"))).toEqual([
      "originalPath",
      "originalName",
      "originalContent",
      "modifiedPath",
      "modifiedName",
      "modifiedContent",
    ]);
    expect(payloadOf("diff:/r/a.md:/r/b.md")).toMatchObject({ originalContent: "alpha on disk", modifiedPath: "/r/b.md", modifiedContent: "beta on disk" });
    expect(menu.memory()).toEqual(EMPTY);
  });

  it("a second selection replaces the first pending tab; a closed pending tab gets a new one", async () => {
    const [a, c] = [fileTab("/r/a.md"), fileTab("/r/c.md")];
    useWorkspaceStore.setState({ tabs: [a, c], activeTabId: a.id });
    const menu = panel();
    await menu.click(a, "fileTree.selectForCompare");
    await menu.click(c, "fileTree.selectForCompare");
    expect(tabs().map((tab) => tab.id)).toEqual(["/r/a.md", "/r/c.md", "diff-pending:/r/c.md"]);
    useWorkspaceStore.getState().closeTab("diff-pending:/r/c.md");
    await menu.click(a, "fileTree.compareWith(c.md)");
    expect(tabs().map((tab) => tab.id)).toEqual(["/r/a.md", "/r/c.md", "diff:/r/c.md:/r/a.md"]);
    expect(useWorkspaceStore.getState().activeTabId).toBe("diff:/r/c.md:/r/a.md");
  });

  it.each([
    ["select for compare", "/r/gone.md", "fileTree.selectForCompare", "Error selecting for compare:"],
    ["compare with", "/r/a.md", "fileTree.compareWith(gone.md)", "Error comparing files:"],
  ])("a failed read in %s is logged and changes nothing", async (_name, tabPath, label, message) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const tab = fileTab(tabPath);
    useWorkspaceStore.setState({ tabs: [tab], activeTabId: tab.id });
    const memory: ViewerMenuMemory = label.startsWith("fileTree.compareWith")
      ? { selection: { path: "/r/gone.md", name: "gone.md" }, pendingId: "diff-pending:/r/gone.md" }
      : EMPTY;
    const setMemory = vi.fn();
    await run(context({ tab, memory, setMemory }), label);
    expect(error).toHaveBeenCalledWith(message, expect.any(Error));
    expect(setMemory).not.toHaveBeenCalled();
    expect(tabs().map((t) => t.id)).toEqual([tabPath]);
  });
});

describe("reload", () => {
  it.each([
    ["a text file by its text", "/r/a.md", "read_file_content", {}],
    ["an image as a data URL, up to the picture limit", "/r/p.PNG", "read_file_base64", { maxBytes: 50 * 1024 * 1024 }],
    ["a PDF as a data URL", "/r/d.pdf", "read_file_base64", {}],
  ])("reads %s and drops unsaved edits in one update", async (_name, path, command, limit) => {
    invoke.mockResolvedValue("fresh");
    const tab = fileTab(path, { editedContent: "unsaved" });
    const other = fileTab("/r/other.md", { editedContent: "keep" });
    useWorkspaceStore.setState({ tabs: [tab, other] });
    const updates = vi.fn();
    const stop = useWorkspaceStore.subscribe(updates);
    await reloadTab(tab);
    stop();
    expect(invoke).toHaveBeenCalledWith(command, { path, ...limit });
    expect(updates).toHaveBeenCalledTimes(1);
    const [reloaded, untouched] = useWorkspaceStore.getState().tabs;
    expect(reloaded).toEqual({ id: path, path, name: tab.name, content: "fresh" });
    expect(untouched.editedContent).toBe("keep");
  });

  it("a failed read leaves the tab as it was", async () => {
    invoke.mockRejectedValue(new Error("gone"));
    const tab = fileTab("/r/a.md", { editedContent: "unsaved" });
    useWorkspaceStore.setState({ tabs: [tab] });
    await expect(reloadTab(tab)).resolves.toBeUndefined();
    expect(useWorkspaceStore.getState().tabs).toEqual([tab]);
  });
});
