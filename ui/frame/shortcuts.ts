import { useEffect } from "react";
import { baseViewTypeOf, isEditableViewType } from "../formats/viewType";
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

export type KeyLike = Pick<KeyboardEvent, "key" | "ctrlKey" | "shiftKey">;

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

const ctrl = (key: string, shift: boolean) => (e: KeyLike) => e.ctrlKey && e.shiftKey === shift && e.key === key;
const ctrlAnyShift = (key: string) => (e: KeyLike) => e.ctrlKey && e.key === key;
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
    matches: ctrl("s", false),
    run: (ctx) => {
      if (ctx.editingTabId) void ctx.saveFile(ctx.editingTabId);
    },
    cancels: always,
  },
  {
    keys: "Ctrl+E",
    matches: ctrl("e", false),
    run: (ctx) => {
      if (ctx.editingTabId) ctx.exitEditMode();
      else if (ctx.activeTabId && canEditTab(ctx.tabs.find((tab) => tab.id === ctx.activeTabId))) {
        ctx.setEditingTab(ctx.activeTabId);
      }
    },
    cancels: always,
  },
  { keys: "Ctrl+Shift+F", matches: ctrl("F", true), run: (ctx) => ctx.openSearchTab(), cancels: always },
  {
    keys: "Escape",
    matches: (e) => e.key === "Escape",
    run: (ctx) => {
      if (ctx.editingTabId) ctx.exitEditMode();
    },
    cancels: () => false,
  },
  {
    keys: "Ctrl+W",
    matches: ctrl("w", false),
    run: (ctx) => {
      if (!ctx.editingTabId && ctx.activeTabId) void ctx.closeTab(ctx.activeTabId);
    },
    cancels: (ctx) => !editing(ctx),
  },
  { keys: "Ctrl+Tab", matches: ctrl("Tab", false), run: (ctx) => cycleTab(ctx, 1), cancels: always },
  { keys: "Ctrl+Shift+Tab", matches: ctrl("Tab", true), run: (ctx) => cycleTab(ctx, -1), cancels: always },
  { keys: "Ctrl+Shift+T", matches: ctrl("T", true), run: (ctx) => ctx.reopenLastClosed(), cancels: always },
  {
    keys: "Ctrl+B",
    matches: ctrl("b", false),
    run: (ctx) => {
      if (!ctx.editingTabId) ctx.toggleSidebar();
    },
    cancels: (ctx) => !editing(ctx),
  },
  { keys: "Ctrl+\\", matches: ctrlAnyShift("\\"), run: (ctx) => ctx.toggleSidebar(), cancels: always },
  {
    keys: "Ctrl+Shift+E",
    matches: ctrl("E", true),
    run: (ctx) => ctx.setTocVisible(!ctx.tocVisible),
    cancels: always,
  },
  { keys: "Ctrl+,", matches: ctrlAnyShift(","), run: (ctx) => ctx.openSettingsTab(), cancels: always },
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
