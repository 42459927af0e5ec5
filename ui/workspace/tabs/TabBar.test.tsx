import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";

const confirmDialog = vi.fn();
const revealItemInDir = vi.fn(async () => {});
vi.mock("../../lib/shell", () => ({
  confirmDialog: (...a: unknown[]) => confirmDialog(...a),
  revealItemInDir: (...a: unknown[]) => revealItemInDir(...(a as [])),
}));

import i18n from "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { TabBar } from "./TabBar";
import { displayName, isEditable, isEpubTab, isMarkdownTab } from "./tabDisplay";
import { isEditableViewType } from "../../document/viewerRegistry";

const file = (path: string, extra: Partial<Tab> = {}): Tab => ({
  id: path,
  path,
  name: path.split("/").pop()!,
  content: "saved",
  ...extra,
});
const special = (type: "search" | "settings" | "chat"): Tab => ({
  id: `__${type}__`,
  path: "",
  name: type,
  content: "",
  type,
});
const diff: Tab = { id: "diff:/p/a.md:/p/b.md", path: "diff:/p/a.md:/p/b.md", name: "a.md ↔ b.md", content: "", type: "diff" };

const ws = () => useWorkspaceStore.getState();

function show(tabs: Tab[], active: string | null = tabs[0]?.id ?? null, previewTabId: string | null = null) {
  useWorkspaceStore.setState({ tabs, activeTabId: active, previewTabId, editingTabId: null, recentlyClosed: [] });
  return render(<TabBar isEditableViewType={isEditableViewType} />);
}

const tabEl = (id: string) =>
  [...document.querySelectorAll<HTMLElement>("[data-tab-id]")].find((el) => el.dataset.tabId === id)!;
const menuLabels = () =>
  [...document.querySelectorAll('[role="menu"] > *')].map((el) =>
    el.getAttribute("role") === "separator" ? "—" : `${el.textContent}${(el as HTMLButtonElement).disabled ? " (off)" : ""}`,
  );

beforeEach(() => {
  confirmDialog.mockReset();
  revealItemInDir.mockClear();
  useSettingsStore.setState({
    hideFileExtensions: false,
    confirmCloseUnsaved: true,
    tabsShowFileTypeIcons: true,
    tocVisible: true,
  });
});
afterEach(cleanup);

describe("what a tab shows", () => {
  it.each([
    ["README.md", true, "README"],
    [".gitignore", true, ".gitignore"],
    ["archive.tar.gz", true, "archive.tar"],
    ["notes.backup.md", true, "notes.backup"],
    ["Makefile", true, "Makefile"],
    ["README.md", false, "README.md"],
  ])("%s with hidden extensions %s reads %s", (name, hide, shown) => {
    expect(displayName(name, hide)).toBe(shown);
  });

  it.each([
    ["notes.md", true, false, true],
    ["NOTES.MARKDOWN", true, false, true],
    ["book.epub", false, true, false],
    ["notes.mdown", false, false, true],
    ["picture.png", false, false, false],
    ["paper.pdf", false, false, false],
    ["analysis.ipynb", false, false, false],
    ["main.ts", false, false, true],
  ])("%s: markdown %s, epub %s, editable %s", (name, markdown, epub, editable) => {
    const tab = file(`/p/${name}`);
    expect(isMarkdownTab(tab)).toBe(markdown);
    expect(isEpubTab(tab)).toBe(epub);
    expect(isEditable(tab, isEditableViewType)).toBe(editable);
  });

  it.each([
    ["an archive file", file("/tmp/zunta-archives/1/a.md", { readOnly: true })],
    ["the search tab", special("search")],
    ["the settings tab", special("settings")],
    ["the chat tab", special("chat")],
    ["a compare tab", diff],
  ])("%s cannot be edited", (_label, tab) => {
    expect(isEditable(tab, isEditableViewType)).toBe(false);
  });

  it("renders nothing without tabs, and marks the preview, the active and the modified tab", () => {
    const { container } = show([]);
    expect(container.innerHTML).toBe("");
    cleanup();
    show([file("/p/a.md", { editedContent: "new" }), file("/p/b.md", { isPreview: true })], "/p/a.md", "/p/b.md");
    expect(tabEl("/p/a.md").className).toContain("active");
    expect(tabEl("/p/a.md").querySelector('[title="Unsaved changes"]')).not.toBeNull();
    expect(tabEl("/p/b.md").querySelector(".italic")?.textContent).toBe("b.md");
    expect(tabEl("/p/b.md").querySelector('[title="Unsaved changes"]')).toBeNull();
    expect(tabEl("/p/b.md").querySelector(".tab-name")?.getAttribute("title")).toBe("/p/b.md");
  });

  it("names the special tabs in the current language, also after a change", async () => {
    // The records keep the name they were opened with; the strip names them afresh.
    show([{ ...special("settings"), name: "Settings" }, { ...special("search"), name: "Search" }, file("/p/notes.md")]);
    const names = () => [...document.querySelectorAll(".tab-name")].map((el) => el.textContent);
    expect(names()).toEqual(["Settings", "Search", "notes.md"]);
    await act(() => i18n.changeLanguage("de"));
    expect(names()).toEqual([i18n.t("settings.title"), i18n.t("search.tabName"), "notes.md"]);
    expect(names()[0]).toBe("Einstellungen");
    await act(() => i18n.changeLanguage("en"));
  });
});

describe("pointer and keys on a tab", () => {
  const strip = () => [file("/p/a.md"), file("/p/b.md", { isPreview: true })];

  it("a click on an inactive preview only activates it; a second click pins it", () => {
    show(strip(), "/p/a.md", "/p/b.md");
    fireEvent.click(tabEl("/p/b.md"));
    expect(ws().activeTabId).toBe("/p/b.md");
    expect(ws().previewTabId).toBe("/p/b.md");
    fireEvent.click(tabEl("/p/b.md"));
    expect(ws().previewTabId).toBeNull();
  });

  it("a double click pins the preview tab, and Enter or Space activate", () => {
    show(strip(), "/p/b.md", "/p/b.md");
    fireEvent.doubleClick(tabEl("/p/b.md"));
    expect(ws().previewTabId).toBeNull();
    fireEvent.keyDown(tabEl("/p/a.md"), { key: "Enter" });
    expect(ws().activeTabId).toBe("/p/a.md");
    fireEvent.keyDown(tabEl("/p/b.md"), { key: " " });
    expect(ws().activeTabId).toBe("/p/b.md");
  });

  it("Enter on the close button does not activate the tab", () => {
    show([file("/p/a.md"), file("/p/b.md")]);
    fireEvent.keyDown(tabEl("/p/b.md").querySelector("button")!, { key: "Enter" });
    expect(ws().activeTabId).toBe("/p/a.md");
  });

  it("the close button closes without activating", async () => {
    show([file("/p/a.md"), file("/p/b.md"), file("/p/c.md")]);
    await act(async () => {
      fireEvent.click(tabEl("/p/c.md").querySelector("button")!);
    });
    expect(ws().tabs.map((t) => t.id)).toEqual(["/p/a.md", "/p/b.md"]);
    expect(ws().activeTabId).toBe("/p/a.md");
  });

  it.each([
    [true, false, ["/p/a.md"], 1],
    [true, true, [], 1],
    [false, undefined, [], 0],
  ])("a middle click on a modified tab with confirmation %s, answer %s, leaves %j", async (confirm, answer, left, asked) => {
    useSettingsStore.setState({ confirmCloseUnsaved: confirm });
    confirmDialog.mockResolvedValue(answer);
    show([file("/p/a.md", { editedContent: "x" })]);
    await act(async () => {
      fireEvent(tabEl("/p/a.md"), new MouseEvent("auxclick", { bubbles: true, button: 1 }));
    });
    expect(confirmDialog).toHaveBeenCalledTimes(asked);
    expect(ws().tabs.map((t) => t.id)).toEqual(left);
  });
});

describe("the tab menu", () => {
  const openMenu = (id: string) => fireEvent.contextMenu(tabEl(id), { clientX: 10, clientY: 10 });

  it("lists its entries with their conditions", () => {
    show([file("/p/a.md"), file("/p/b.md", { isPreview: true }), file("/p/c.md")], "/p/a.md", "/p/b.md");
    openMenu("/p/b.md");
    expect(menuLabels()).toEqual([
      "Pin tab",
      "—",
      "Close",
      "Close others",
      "Close to the left",
      "Close to the right",
      "Close all",
      "—",
      "Reopen last closed (off)",
      "—",
      "Copy path",
      "Copy name",
      "Reveal in Explorer",
    ]);
  });

  it.each([
    ["the only tab", [file("/p/a.md")], "/p/a.md", ["Close others (off)", "Close to the left (off)", "Close to the right (off)"]],
    ["the first of two", [file("/p/a.md"), file("/p/b.md")], "/p/a.md", ["Close others", "Close to the left (off)", "Close to the right"]],
    ["the last of two", [file("/p/a.md"), file("/p/b.md")], "/p/b.md", ["Close others", "Close to the left", "Close to the right (off)"]],
  ])("on %s the closing entries are enabled as the strip allows", (_label, tabs, id, entries) => {
    show(tabs);
    openMenu(id);
    expect(menuLabels().slice(1, 4)).toEqual(entries);
  });

  it.each([
    ["search", special("search")],
    ["settings", special("settings")],
    ["chat", special("chat")],
    ["compare", diff],
  ])("the %s tab offers no copy or reveal", (_label, tab) => {
    show([tab]);
    openMenu(tab.id);
    expect(menuLabels().some((l) => /Copy|Reveal/.test(l))).toBe(false);
  });

  it("copies the path and the name, reveals the file and closes after an entry", async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    show([file("/p/dir/a.md")]);
    for (const label of ["Copy path", "Copy name", "Reveal in Explorer"]) {
      openMenu("/p/dir/a.md");
      await act(async () => {
        fireEvent.click(screen.getByText(label));
      });
      expect(document.querySelector('[role="menu"]')).toBeNull();
    }
    expect(writeText.mock.calls).toEqual([["/p/dir/a.md"], ["a.md"]]);
    expect(revealItemInDir).toHaveBeenCalledWith(["/p/dir/a.md"]);
  });

  it("close others asks over the modified tabs and reopen brings the last closed back", async () => {
    confirmDialog.mockResolvedValue(true);
    show([file("/p/a.md"), file("/p/b.md", { editedContent: "x" }), file("/p/c.md")]);
    openMenu("/p/a.md");
    await act(async () => {
      fireEvent.click(screen.getByText("Close others"));
    });
    expect(confirmDialog).toHaveBeenCalledTimes(1);
    expect(ws().tabs.map((t) => t.id)).toEqual(["/p/a.md"]);
    openMenu("/p/a.md");
    await act(async () => {
      fireEvent.click(screen.getByText("Reopen last closed"));
    });
    expect(ws().tabs.map((t) => t.id)).toEqual(["/p/a.md", "/p/b.md"]);
    expect(ws().tabs[1].editedContent).toBeUndefined();
  });
});

describe("the toggles", () => {
  const editButton = () => screen.getByRole("button", { name: /edit/i }) as HTMLButtonElement;

  it.each([
    ["a text file", file("/p/a.txt"), false],
    ["an image", file("/p/a.png"), true],
    ["a PDF", file("/p/a.pdf"), true],
    ["a notebook", file("/p/a.ipynb"), true],
    ["an archive file", file("/tmp/zunta-archives/a.txt", { readOnly: true }), true],
    ["the settings tab", special("settings"), true],
    ["a compare tab", diff, true],
  ])("on %s the edit toggle is disabled: %s", (_label, tab, disabled) => {
    show([tab]);
    expect(editButton().disabled).toBe(disabled);
  });

  it("switches edit mode for the active tab and shows the matching tooltip", () => {
    show([file("/p/a.md")]);
    fireEvent.click(editButton());
    expect(ws().editingTabId).toBe("/p/a.md");
    expect(editButton().title).toBe("Exit edit mode (Ctrl+E)");
    fireEvent.click(editButton());
    expect(ws().editingTabId).toBeNull();
    expect(editButton().title).toBe("Edit file (Ctrl+E)");
  });

  it.each([
    ["notes.md", true],
    ["NOTES.MARKDOWN", true],
    ["book.epub", true],
    ["notes.mdown", false],
    ["notes.mkd", false],
  ])("the navigation toggle shows for %s: %s", (name, shown) => {
    show([file(`/p/${name}`)]);
    expect(screen.queryByTitle("Hide navigation") !== null).toBe(shown);
  });

  it("the navigation toggle flips the setting", () => {
    show([file("/p/a.md")]);
    fireEvent.click(screen.getByTitle("Hide navigation"));
    expect(useSettingsStore.getState().tocVisible).toBe(false);
    expect(screen.getByTitle("Show navigation")).toBeTruthy();
  });
});
