import { useEffect } from "react";
import { baseViewTypeOf } from "../formats/viewType";
import { isEditableViewType } from "../document/viewerRegistry";
import { useSettingsStore } from "../stores/settingsStore";
import { useWorkspaceStore, type Tab } from "../stores/workspaceStore";
import { useFileTabs } from "./workspaceSlots";

/** What the shortcut table reads and calls. */
export interface ShortcutContext {
  tabs: readonly Tab[];
  activeTabId: string | null;
  editingTabId: string | null;
  tocVisible: boolean;
  saveFile: (tabId: string) => unknown;
  closeTab: (tabId: string) => unknown;
  setEditingTab: (tabId: string) => void;
  exitEditMode: () => void;
  openSearchTab: () => void;
  openSettingsTab: () => void;
  setActiveTab: (tabId: string) => void;
  reopenLastClosed: () => void;
  toggleSidebar: () => void;
  setTocVisible: (visible: boolean) => void;
}

export type KeyLike = Pick<KeyboardEvent, "key" | "ctrlKey" | "shiftKey"> & Partial<Pick<KeyboardEvent, "code">>;

/** Whether a tab can enter edit mode: files that are not read-only and have a text view. */
export function canEditTab(tab: Tab | undefined): boolean {
  if (!tab || tab.type || tab.readOnly) return false;
  return isEditableViewType(baseViewTypeOf(tab.name));
}

interface ShortcutRow {
  keys: string;
  matches: (e: KeyLike) => boolean;
  run: (ctx: ShortcutContext) => void;
  /** Whether the key's default action is cancelled. */
  cancels: (ctx: ShortcutContext) => boolean;
}

// A single character (one code point) is what a key types; anything longer is a
// key name such as "Tab" or "Unidentified".
const printable = (key: string) => [...key].length === 1;

/**
 * Whether the event is this key: by the key value, and by the physical key
 * where the value is no character. Under X, Shift+Tab arrives as its own key
 * (ISO_Left_Tab), which the engine reports as "Unidentified" on the Tab key.
 * A character never falls back, so Caps Lock's "S" stays apart from "s".
 */
export function isKey(e: KeyLike, key: string, code: string): boolean {
  if (e.key === key) return true;
  return !printable(e.key) && e.code === code;
}

const ctrl = (key: string, code: string, shift: boolean) => (e: KeyLike) =>
  e.ctrlKey && e.shiftKey === shift && isKey(e, key, code);
const ctrlAnyShift = (key: string, code: string) => (e: KeyLike) => e.ctrlKey && isKey(e, key, code);
const editing = (ctx: ShortcutContext) => ctx.editingTabId !== null;
const always = () => true;

function cycleTab(ctx: ShortcutContext, step: 1 | -1): void {
  if (ctx.tabs.length < 2 || !ctx.activeTabId) return;
  const index = ctx.tabs.findIndex((tab) => tab.id === ctx.activeTabId);
  if (index < 0) return;
  const next = (index + step + ctx.tabs.length) % ctx.tabs.length;
  ctx.setActiveTab(ctx.tabs[next].id);
}

/** The window-wide shortcuts of the main layout, tested in this order. */
export const SHORTCUTS: readonly ShortcutRow[] = [
  {
    keys: "Ctrl+S",
    matches: ctrl("s", "KeyS", false),
    run: (ctx) => {
      if (ctx.editingTabId) void ctx.saveFile(ctx.editingTabId);
    },
    cancels: always,
  },
  {
    keys: "Ctrl+E",
    matches: ctrl("e", "KeyE", false),
    run: (ctx) => {
      if (ctx.editingTabId) ctx.exitEditMode();
      else if (ctx.activeTabId && canEditTab(ctx.tabs.find((tab) => tab.id === ctx.activeTabId))) {
        ctx.setEditingTab(ctx.activeTabId);
      }
    },
    cancels: always,
  },
  { keys: "Ctrl+Shift+F", matches: ctrl("F", "KeyF", true), run: (ctx) => ctx.openSearchTab(), cancels: always },
  {
    keys: "Escape",
    matches: (e) => isKey(e, "Escape", "Escape"),
    run: (ctx) => {
      if (ctx.editingTabId) ctx.exitEditMode();
    },
    cancels: () => false,
  },
  {
    keys: "Ctrl+W",
    matches: ctrl("w", "KeyW", false),
    run: (ctx) => {
      if (!ctx.editingTabId && ctx.activeTabId) void ctx.closeTab(ctx.activeTabId);
    },
    cancels: (ctx) => !editing(ctx),
  },
  { keys: "Ctrl+Tab", matches: ctrl("Tab", "Tab", false), run: (ctx) => cycleTab(ctx, 1), cancels: always },
  { keys: "Ctrl+Shift+Tab", matches: ctrl("Tab", "Tab", true), run: (ctx) => cycleTab(ctx, -1), cancels: always },
  { keys: "Ctrl+Shift+T", matches: ctrl("T", "KeyT", true), run: (ctx) => ctx.reopenLastClosed(), cancels: always },
  {
    keys: "Ctrl+B",
    matches: ctrl("b", "KeyB", false),
    run: (ctx) => {
      if (!ctx.editingTabId) ctx.toggleSidebar();
    },
    cancels: (ctx) => !editing(ctx),
  },
  { keys: "Ctrl+\\", matches: ctrlAnyShift("\\", "Backslash"), run: (ctx) => ctx.toggleSidebar(), cancels: always },
  {
    keys: "Ctrl+Shift+E",
    matches: ctrl("E", "KeyE", true),
    run: (ctx) => ctx.setTocVisible(!ctx.tocVisible),
    cancels: always,
  },
  { keys: "Ctrl+,", matches: ctrlAnyShift(",", "Comma"), run: (ctx) => ctx.openSettingsTab(), cancels: always },
];

/** Runs the first row that matches; answers whether the default action is to be cancelled. */
export function handleShortcut(event: KeyLike, ctx: ShortcutContext): boolean {
  const row = SHORTCUTS.find((candidate) => candidate.matches(event));
  if (!row) return false;
  const cancel = row.cancels(ctx);
  row.run(ctx);
  return cancel;
}

/** Installs the shortcut listener for as long as the main layout is shown. */
export function useGlobalShortcuts(): void {
  const { saveFile, closeTab } = useFileTabs();
  const tabs = useWorkspaceStore((s) => s.tabs);
  const activeTabId = useWorkspaceStore((s) => s.activeTabId);
  const editingTabId = useWorkspaceStore((s) => s.editingTabId);
  const tocVisible = useSettingsStore((s) => s.tocVisible) !== false;

  useEffect(() => {
    const workspace = useWorkspaceStore.getState();
    const ctx: ShortcutContext = {
      tabs,
      activeTabId,
      editingTabId,
      tocVisible,
      saveFile,
      closeTab,
      setEditingTab: workspace.setEditingTab,
      exitEditMode: workspace.exitEditMode,
      openSearchTab: workspace.openSearchTab,
      openSettingsTab: workspace.openSettingsTab,
      setActiveTab: workspace.setActiveTab,
      reopenLastClosed: workspace.reopenLastClosed,
      toggleSidebar: workspace.toggleSidebar,
      setTocVisible: useSettingsStore.getState().setTocVisible,
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (handleShortcut(event, ctx)) event.preventDefault();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [tabs, activeTabId, editingTabId, tocVisible, saveFile, closeTab]);
}
