import { describe, expect, it, vi } from "vitest";
import type { Tab } from "../stores/workspaceStore";
import { handleShortcut, type KeyLike, type ShortcutContext } from "./shortcuts";

const tab = (id: string, extra: Partial<Tab> = {}): Tab =>
  ({ id, path: id, name: id.split("/").pop() ?? id, content: "", ...extra }) as Tab;

function context(overrides: Partial<ShortcutContext> = {}): ShortcutContext {
  return {
    tabs: [tab("/p/a.md"), tab("/p/b.ts"), tab("/p/c.txt")],
    activeTabId: "/p/a.md",
    editingTabId: null,
    tocVisible: true,
    saveFile: vi.fn(),
    closeTab: vi.fn(),
    setEditingTab: vi.fn(),
    exitEditMode: vi.fn(),
    openSearchTab: vi.fn(),
    openSettingsTab: vi.fn(),
    setActiveTab: vi.fn(),
    reopenLastClosed: vi.fn(),
    toggleSidebar: vi.fn(),
    setTocVisible: vi.fn(),
    ...overrides,
  };
}

const key = (k: string, mods: { ctrl?: boolean; shift?: boolean; code?: string } = {}): KeyLike => ({
  key: k,
  code: mods.code,
  ctrlKey: mods.ctrl ?? true,
  shiftKey: mods.shift ?? false,
});
// What WebKitGTK reports for keys whose X keysym has no key value, such as
// ISO_Left_Tab (Shift+Tab under X).
const unidentified = (code: string, mods: { ctrl?: boolean; shift?: boolean } = {}) =>
  key("Unidentified", { ...mods, code });

const editing = { editingTabId: "/p/a.md" };
type Action = keyof ShortcutContext;

describe("main layout shortcuts", () => {
  it.each<[string, KeyLike, Partial<ShortcutContext>, Action | null, unknown[], boolean]>([
    ["Ctrl+S in edit mode saves the edited tab", key("s"), editing, "saveFile", ["/p/a.md"], true],
    ["Ctrl+S outside edit mode saves nothing but cancels", key("s"), {}, null, [], true],
    ["Caps Lock S matches nothing", key("S"), editing, null, [], false],
    ["Ctrl+E in edit mode leaves it", key("e"), editing, "exitEditMode", [], true],
    ["Ctrl+E enters edit mode on the active file", key("e"), {}, "setEditingTab", ["/p/a.md"], true],
    ["Ctrl+E with no active tab does nothing", key("e"), { activeTabId: null }, null, [], true],
    [
      "Ctrl+E on the settings tab does nothing",
      key("e"),
      { tabs: [tab("__settings__", { type: "settings" } as Partial<Tab>)], activeTabId: "__settings__" },
      null,
      [],
      true,
    ],
    ["Ctrl+E on an image does nothing", key("e"), { tabs: [tab("/p/i.png")], activeTabId: "/p/i.png" }, null, [], true],
    [
      "Ctrl+E on a read-only file does nothing",
      key("e"),
      { tabs: [tab("/p/r.md", { readOnly: true })], activeTabId: "/p/r.md" },
      null,
      [],
      true,
    ],
    ["Ctrl+Shift+F opens search", key("F", { shift: true }), {}, "openSearchTab", [], true],
    ["Escape in edit mode leaves it without cancelling", key("Escape", { ctrl: false }), editing, "exitEditMode", [], false],
    ["Escape with modifiers still counts", key("Escape", { shift: true }), editing, "exitEditMode", [], false],
    ["Escape outside edit mode does nothing", key("Escape", { ctrl: false }), {}, null, [], false],
    ["Ctrl+W closes the active tab", key("w"), {}, "closeTab", ["/p/a.md"], true],
    ["Ctrl+W in edit mode is left alone", key("w"), editing, null, [], false],
    ["Ctrl+Tab from the last tab goes to the first", key("Tab"), { activeTabId: "/p/c.txt" }, "setActiveTab", ["/p/a.md"], true],
    ["Ctrl+Shift+Tab from the first goes to the last", key("Tab", { shift: true }), {}, "setActiveTab", ["/p/c.txt"], true],
    ["Ctrl+Tab with one tab does nothing but cancels", key("Tab"), { tabs: [tab("/p/a.md")] }, null, [], true],
    ["Ctrl+Shift+T reopens", key("T", { shift: true }), {}, "reopenLastClosed", [], true],
    ["Ctrl+B toggles the sidebar", key("b"), {}, "toggleSidebar", [], true],
    ["Ctrl+B in edit mode is left alone", key("b"), editing, null, [], false],
    ["Ctrl+backslash toggles the sidebar in edit mode", key("\\"), editing, "toggleSidebar", [], true],
    ["Ctrl+Shift+E hides the table of contents", key("E", { shift: true }), {}, "setTocVisible", [false], true],
    ["Ctrl+, opens the settings", key(","), {}, "openSettingsTab", [], true],
    ["Ctrl+Shift+, opens the settings too", key(",", { shift: true }), {}, "openSettingsTab", [], true],
    ["Ctrl+Shift+S matches nothing", key("S", { shift: true }), editing, null, [], false],
    ["Ctrl+Shift+Tab as X sends it (ISO_Left_Tab)", unidentified("Tab", { shift: true }), {}, "setActiveTab", ["/p/c.txt"], true],
    ["Ctrl+Tab with an unidentified key value", unidentified("Tab"), {}, "setActiveTab", ["/p/b.ts"], true],
    ["Escape with an unidentified key value", unidentified("Escape", { ctrl: false }), editing, "exitEditMode", [], false],
    ["Ctrl+backslash by its physical key", unidentified("Backslash"), {}, "toggleSidebar", [], true],
    ["Ctrl+Shift+F by its physical key", unidentified("KeyF", { shift: true }), {}, "openSearchTab", [], true],
    ["a typed character never falls back to its key's code", key("S", { code: "KeyS" }), editing, null, [], false],
    ["another layout's letter on the S key is not Ctrl+S", key("ы", { code: "KeyS" }), editing, null, [], false],
    ["an unidentified key on another key matches nothing", unidentified("KeyQ"), editing, null, [], false],
    ["a letter without Ctrl matches nothing", key("s", { ctrl: false }), editing, null, [], false],
  ])("%s", (_name, event, overrides, action, args, cancels) => {
    const ctx = context(overrides);
    expect(handleShortcut(event, ctx)).toBe(cancels);
    const actions: Action[] = [
      "saveFile", "closeTab", "setEditingTab", "exitEditMode", "openSearchTab", "openSettingsTab",
      "setActiveTab", "reopenLastClosed", "toggleSidebar", "setTocVisible",
    ];
    for (const name of actions) {
      const fn = ctx[name] as ReturnType<typeof vi.fn>;
      if (name === action) expect(fn).toHaveBeenCalledExactlyOnceWith(...args);
      else expect(fn, name).not.toHaveBeenCalled();
    }
  });
});
