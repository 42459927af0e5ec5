// What one window is working on: its folder and tree, the open tabs with their
// contents and unsaved edits, edit mode and the sidebar. Only the folder, the
// sidebar fields and the last session's folder outlive the page, under a key
// of the window's own.

import { create } from "zustand";
import i18n from "../i18n";
import type { FileNode } from "../lib/types";
import { getWindowStorageKey } from "../lib/window";
import { getSetting, type EditorViewMode } from "./settingsStore";
import { parseRecord, persistSync } from "./persist";
import { isBoolean, isNumber, isTextOrNull, readMembers } from "./storedValues";

export type { EditorViewMode } from "./settingsStore";

export const SEARCH_TAB_ID = "__search__";
export const SETTINGS_TAB_ID = "__settings__";
export const CHAT_TAB_ID = "__chat__";
/** Id prefix of a compare tab that waits for its second file. */
export const DIFF_PENDING_PREFIX = "diff-pending:";
/** Id prefix of a compare tab of two files: "diff:" + first path + ":" + second path. */
export const DIFF_PREFIX = "diff:";

export const MAX_RECENTLY_CLOSED = 20;
export const WORKSPACE_STORAGE_BASE_KEY = "zunta-storage";
export const WORKSPACE_VERSION = 0;

export type TabType = "search" | "settings" | "chat" | "diff";

export interface Tab {
  id: string;
  path: string;
  name: string;
  content: string;
  editedContent?: string;
  isPreview?: true;
  readOnly?: true;
  /** Read from bytes that are no UTF-8 and carry no UTF-16 mark: shown, never edited or saved. */
  unknownEncoding?: true;
  type?: TabType;
}

export interface WorkspaceFields {
  selectedFolder: string | null;
  folderTree: FileNode | null;
  tabs: Tab[];
  activeTabId: string | null;
  previewTabId: string | null;
  editingTabId: string | null;
  editorViewMode: EditorViewMode;
  recentlyClosed: Tab[];
  isLoading: boolean;
  error: string | null;
  sidebarWidth: number;
  sidebarCollapsed: boolean;
  expandedFolders: Set<string>;
  lastSessionFolder: string | null;
  pendingSearchQuery: string | null;
}

export interface WorkspaceActions {
  setSelectedFolder: (path: string | null) => void;
  setFolderTree: (tree: FileNode | null) => void;
  setLoading: (loading: boolean) => void;
  setError: (error: string | null) => void;
  setSidebarWidth: (width: number) => void;
  toggleSidebar: () => void;
  toggleFolder: (path: string) => void;
  reset: () => void;
  goToMenu: () => void;
  openTab: (path: string, name: string, content: string, readOnly?: boolean) => void;
  openPreviewTab: (path: string, name: string, content: string, readOnly?: boolean) => void;
  pinTab: (id: string) => void;
  openSearchTab: () => void;
  openSearchTabWithQuery: (query: string) => void;
  clearPendingSearchQuery: () => void;
  openSettingsTab: () => void;
  openChatTab: () => void;
  openDiffTab: (id: string, name: string, content: string) => void;
  updateDiffTab: (oldId: string, newId: string, name: string, content: string) => void;
  updateTabPath: (oldPath: string, newPath: string, newName: string) => void;
  closeTab: (id: string) => void;
  setActiveTab: (id: string) => void;
  closeAllTabs: () => void;
  closeOtherTabs: (id: string) => void;
  closeTabsToLeft: (id: string) => void;
  closeTabsToRight: (id: string) => void;
  reopenLastClosed: () => void;
  setEditingTab: (id: string | null) => void;
  exitEditMode: () => void;
  setEditorViewMode: (mode: EditorViewMode) => void;
  updateTabEditedContent: (id: string, text: string) => void;
  markTabSaved: (id: string, text: string) => void;
  discardTabChanges: (id: string) => void;
  reloadTabContent: (path: string, text: string) => void;
  setTabEncodingUnknown: (path: string, unknown: boolean) => void;
  insertEmptyFolder: (parentPath: string, name: string, path: string) => void;
  injectArchiveChildren: (archivePath: string, children: FileNode[]) => void;
}

export type WorkspaceState = WorkspaceFields & WorkspaceActions;

/** The workspace without a folder: what both going home and resetting clear. */
const closedFolder = (): Pick<
  WorkspaceFields,
  "selectedFolder" | "folderTree" | "tabs" | "activeTabId" | "previewTabId" | "editingTabId" | "recentlyClosed" | "error" | "expandedFolders"
> => ({
  selectedFolder: null,
  folderTree: null,
  tabs: [],
  activeTabId: null,
  previewTabId: null,
  editingTabId: null,
  recentlyClosed: [],
  error: null,
  expandedFolders: new Set<string>(),
});

export const WORKSPACE_INITIAL: Readonly<WorkspaceFields> = Object.freeze({
  ...closedFolder(),
  editorViewMode: "raw",
  isLoading: false,
  sidebarWidth: 280,
  sidebarCollapsed: false,
  lastSessionFolder: null,
  pendingSearchQuery: null,
});

/** This window's key, worked out once when the store is created. */
export const workspaceStorageKey = getWindowStorageKey(WORKSPACE_STORAGE_BASE_KEY);

// ---------------------------------------------------------------------------
// Tab rules, as plain functions over the state.

const SPECIAL_TYPES: ReadonlySet<string> = new Set(["search", "settings", "chat"]);

/** Modified: unsaved text that differs from the saved text. */
export function isTabModified(tab: Tab): boolean {
  return tab.editedContent !== undefined && tab.editedContent !== tab.content;
}

/** Tabs that can be reopened after closing: not the special tabs, not the preview tab. */
export function isRecordable(tab: Tab, previewTabId: string | null): boolean {
  return !(tab.type && SPECIAL_TYPES.has(tab.type)) && !tab.isPreview && tab.id !== previewTabId;
}

function withoutKey<K extends keyof Tab>(tab: Tab, key: K): Tab {
  if (!(key in tab)) return tab;
  const copy = { ...tab };
  delete copy[key];
  return copy;
}

function remember(recent: Tab[], closed: Tab[]): Tab[] {
  return [...closed, ...recent].slice(0, MAX_RECENTLY_CLOSED);
}

function fileTab(path: string, name: string, content: string, readOnly: boolean | undefined, preview: boolean): Tab {
  const tab: Tab = { id: path, path, name, content };
  if (preview) tab.isPreview = true;
  if (readOnly) tab.readOnly = true;
  return tab;
}

type Fields = WorkspaceFields;

/** The preview tab becomes a normal tab. */
function pinned(state: Fields, id: string): Partial<Fields> {
  if (id !== state.previewTabId) return {};
  return {
    tabs: state.tabs.map((t) => (t.id === id ? withoutKey(t, "isPreview") : t)),
    previewTabId: null,
  };
}

function openSpecial(state: Fields, id: string, type: TabType, nameKey: string): Partial<Fields> {
  if (state.tabs.some((t) => t.id === id)) return { activeTabId: id };
  const tab: Tab = { id, path: "", name: i18n.t(nameKey), content: "", type };
  return { tabs: [...state.tabs, tab], activeTabId: id };
}

/** Closes the given tabs; `fallbackActive` becomes active when the active tab is among them. */
function closeMany(state: Fields, closing: Tab[], fallbackActive: string | null): Partial<Fields> {
  if (closing.length === 0) return {};
  const gone = new Set(closing.map((t) => t.id));
  const tabs = state.tabs.filter((t) => !gone.has(t.id));
  const survives = (id: string | null) => (id !== null && !gone.has(id) ? id : null);
  return {
    tabs,
    activeTabId: survives(state.activeTabId) ?? (tabs.length > 0 ? fallbackActive : null),
    previewTabId: survives(state.previewTabId),
    editingTabId: survives(state.editingTabId),
    recentlyClosed: remember(
      state.recentlyClosed,
      closing.filter((t) => isRecordable(t, state.previewTabId)),
    ),
  };
}

function closeOne(state: Fields, id: string): Partial<Fields> {
  const index = state.tabs.findIndex((t) => t.id === id);
  if (index === -1) return {};
  const closed = state.tabs[index];
  const tabs = state.tabs.filter((_, i) => i !== index);
  let activeTabId = state.activeTabId;
  if (tabs.length === 0) activeTabId = null;
  else if (activeTabId === id) activeTabId = tabs[Math.min(index, tabs.length - 1)].id;
  return {
    tabs,
    activeTabId,
    editingTabId: state.editingTabId === id ? null : state.editingTabId,
    previewTabId: state.previewTabId === id ? null : state.previewTabId,
    recentlyClosed: isRecordable(closed, state.previewTabId)
      ? remember(state.recentlyClosed, [closed])
      : state.recentlyClosed,
  };
}

const folderFirst = (a: FileNode, b: FileNode) => {
  if (a.isDirectory !== b.isDirectory) return a.isDirectory ? -1 : 1;
  return a.name.toLowerCase().localeCompare(b.name.toLowerCase());
};

/** A copy of the tree with `change` applied to every node it returns a new node for. */
function mapTree(node: FileNode, change: (node: FileNode) => FileNode | null): FileNode {
  const changed = change(node);
  if (changed) return changed;
  if (!node.children) return node;
  let differs = false;
  const children = node.children.map((child) => {
    const next = mapTree(child, change);
    if (next !== child) differs = true;
    return next;
  });
  return differs ? { ...node, children } : node;
}

const trailingTrimmedEqual = (a: string, b: string) => a === b || a.trimEnd() === b.trimEnd();

// ---------------------------------------------------------------------------
// Persistence: `{selectedFolder, sidebarWidth, sidebarCollapsed, lastSessionFolder}`, version 0.

function selectStored(state: WorkspaceState): Record<string, unknown> {
  return {
    selectedFolder: state.selectedFolder,
    sidebarWidth: state.sidebarWidth,
    sidebarCollapsed: state.sidebarCollapsed,
    lastSessionFolder: state.lastSessionFolder,
  };
}

const STORED_CHECKS = {
  selectedFolder: isTextOrNull,
  sidebarWidth: isNumber,
  sidebarCollapsed: isBoolean,
  lastSessionFolder: isTextOrNull,
};

// The width the sidebar can be dragged to; a stored width beyond it would
// cover the document or hide the sidebar.
const MIN_SIDEBAR_WIDTH = 200;
const MAX_SIDEBAR_WIDTH = 500;

// Only the four stored fields can come from the record; a member of the wrong
// type (a hand-edited record) keeps its initial value.
function loadWorkspace(raw: string) {
  const record = parseRecord(raw);
  if (!record || record.version !== WORKSPACE_VERSION) return null;
  const state = readMembers(record.state, STORED_CHECKS, WORKSPACE_INITIAL);
  const sidebarWidth = Math.min(MAX_SIDEBAR_WIDTH, Math.max(MIN_SIDEBAR_WIDTH, state.sidebarWidth));
  return { state: { ...state, sidebarWidth } as Partial<WorkspaceState>, write: false };
}

// ---------------------------------------------------------------------------

export const useWorkspaceStore = create<WorkspaceState>()(
  persistSync<WorkspaceState>(
    (set, get) => {
      // Every action writes the record, also when it changes nothing.
      const apply = (change: (state: WorkspaceState) => Partial<Fields>) => set(change(get()));
      const updateTab = (state: Fields, id: string, update: (tab: Tab) => Tab): Tab[] | null => {
        const index = state.tabs.findIndex((t) => t.id === id);
        if (index === -1) return null;
        const tabs = [...state.tabs];
        tabs[index] = update(tabs[index]);
        return tabs;
      };

      return {
        ...WORKSPACE_INITIAL,
        expandedFolders: new Set<string>(),

        setSelectedFolder: (path) => set({ selectedFolder: path }),
        setFolderTree: (tree) => set({ folderTree: tree, sidebarCollapsed: false }),
        setLoading: (loading) => set({ isLoading: loading }),
        setError: (error) => set({ error }),
        setSidebarWidth: (width) => set({ sidebarWidth: width }),
        toggleSidebar: () => apply((s) => ({ sidebarCollapsed: !s.sidebarCollapsed })),
        toggleFolder: (path) =>
          apply((s) => {
            const expandedFolders = new Set(s.expandedFolders);
            if (expandedFolders.has(path)) expandedFolders.delete(path);
            else expandedFolders.add(path);
            return { expandedFolders };
          }),

        reset: () => set({ ...closedFolder(), lastSessionFolder: null, pendingSearchQuery: null }),
        goToMenu: () =>
          apply((s) => ({ ...closedFolder(), lastSessionFolder: s.selectedFolder, editorViewMode: "raw" })),

        openTab: (path, name, content, readOnly) =>
          apply((s) => {
            const existing = s.tabs.find((t) => t.path === path);
            if (existing) return { ...pinned(s, existing.id), activeTabId: existing.id };
            const tab = fileTab(path, name, content, readOnly, false);
            return { tabs: [...s.tabs, tab], activeTabId: tab.id };
          }),

        openPreviewTab: (path, name, content, readOnly) =>
          apply((s) => {
            const existing = s.tabs.find((t) => t.path === path);
            if (existing) return { activeTabId: existing.id };
            const tab = fileTab(path, name, content, readOnly, true);
            const oldIndex = s.previewTabId === null ? -1 : s.tabs.findIndex((t) => t.id === s.previewTabId);
            const tabs = [...s.tabs];
            if (oldIndex === -1) tabs.push(tab);
            else tabs[oldIndex] = tab;
            const editingTabId = oldIndex !== -1 && s.editingTabId === s.previewTabId ? null : s.editingTabId;
            return { tabs, activeTabId: tab.id, previewTabId: tab.id, editingTabId };
          }),

        pinTab: (id) => apply((s) => pinned(s, id)),

        openSearchTab: () => apply((s) => openSpecial(s, SEARCH_TAB_ID, "search", "search.tabName")),
        openSearchTabWithQuery: (query) =>
          apply((s) => ({ ...openSpecial(s, SEARCH_TAB_ID, "search", "search.tabName"), pendingSearchQuery: query })),
        clearPendingSearchQuery: () => set({ pendingSearchQuery: null }),
        openSettingsTab: () => apply((s) => openSpecial(s, SETTINGS_TAB_ID, "settings", "settings.title")),
        openChatTab: () => apply((s) => openSpecial(s, CHAT_TAB_ID, "chat", "chat.tabName")),

        openDiffTab: (id, name, content) =>
          apply((s) => {
            if (s.tabs.some((t) => t.id === id)) return { activeTabId: id };
            const tab: Tab = { id, path: id, name, content, type: "diff" };
            return { tabs: [...s.tabs, tab], activeTabId: id };
          }),

        updateDiffTab: (oldId, newId, name, content) =>
          apply((s) => {
            const index = s.tabs.findIndex((t) => t.id === oldId && t.type === "diff");
            if (index === -1) return {};
            // The same comparison already has a tab: the waiting one gives way to it.
            if (newId !== oldId && s.tabs.some((t) => t.id === newId)) {
              const tabs = s.tabs.filter((_, i) => i !== index);
              const follow = (id: string | null) => (id === oldId ? null : id);
              return {
                tabs,
                activeTabId: newId,
                previewTabId: follow(s.previewTabId),
                editingTabId: follow(s.editingTabId),
              };
            }
            const tabs = [...s.tabs];
            tabs[index] = { ...tabs[index], id: newId, path: newId, name, content };
            const follow = (id: string | null) => (id === oldId ? newId : id);
            return {
              tabs,
              activeTabId: newId,
              previewTabId: follow(s.previewTabId),
              editingTabId: follow(s.editingTabId),
            };
          }),

        updateTabPath: (oldPath, newPath, newName) =>
          apply((s) => {
            const renamed = new Set<string>();
            const tabs = s.tabs.map((t) => {
              if (t.path !== oldPath || t.type !== undefined) return t;
              renamed.add(t.id);
              return { ...t, id: newPath, path: newPath, name: newName };
            });
            if (renamed.size === 0) return {};
            const follow = (id: string | null) => (id !== null && renamed.has(id) ? newPath : id);
            return {
              tabs,
              activeTabId: follow(s.activeTabId),
              previewTabId: follow(s.previewTabId),
              editingTabId: follow(s.editingTabId),
            };
          }),

        closeTab: (id) => apply((s) => closeOne(s, id)),
        setActiveTab: (id) => set({ activeTabId: id }),
        closeAllTabs: () =>
          apply((s) => ({ ...closeMany(s, s.tabs, null), activeTabId: null, previewTabId: null, editingTabId: null })),
        closeOtherTabs: (id) =>
          apply((s) => {
            if (!s.tabs.some((t) => t.id === id)) return {};
            return { ...closeMany(s, s.tabs.filter((t) => t.id !== id), id), activeTabId: id };
          }),
        closeTabsToLeft: (id) =>
          apply((s) => {
            const index = s.tabs.findIndex((t) => t.id === id);
            return index <= 0 ? {} : closeMany(s, s.tabs.slice(0, index), id);
          }),
        closeTabsToRight: (id) =>
          apply((s) => {
            const index = s.tabs.findIndex((t) => t.id === id);
            return index === -1 || index === s.tabs.length - 1 ? {} : closeMany(s, s.tabs.slice(index + 1), id);
          }),

        reopenLastClosed: () =>
          apply((s) => {
            if (s.recentlyClosed.length === 0) return {};
            const [record, ...rest] = s.recentlyClosed;
            if (s.tabs.some((t) => t.id === record.id)) return { recentlyClosed: rest, activeTabId: record.id };
            const tab = withoutKey(withoutKey(record, "editedContent"), "isPreview");
            return { recentlyClosed: rest, tabs: [...s.tabs, tab], activeTabId: tab.id };
          }),

        setEditingTab: (id) =>
          apply((s) => ({
            ...(id !== null ? pinned(s, id) : {}),
            editingTabId: id,
            editorViewMode: getSetting("defaultEditorViewMode"),
          })),

        exitEditMode: () =>
          apply((s) => {
            const change: Partial<Fields> = { editingTabId: null, editorViewMode: "raw" };
            if (s.editingTabId === null) return change;
            const tabs = updateTab(s, s.editingTabId, (t) =>
              t.editedContent === undefined || trailingTrimmedEqual(t.editedContent, t.content)
                ? withoutKey(t, "editedContent")
                : t,
            );
            return tabs ? { ...change, tabs } : change;
          }),

        setEditorViewMode: (mode) => set({ editorViewMode: mode }),

        updateTabEditedContent: (id, text) =>
          apply((s) => {
            // A save could not give back the bytes such a text was read from.
            if (s.tabs.some((t) => t.id === id && t.unknownEncoding)) return {};
            const tabs = updateTab(s, id, (t) => ({ ...t, editedContent: text }));
            if (!tabs) return {};
            // Typing in the preview tab pins it.
            return { tabs, ...pinned({ ...s, tabs }, id) };
          }),

        // Text typed while the save was on its way stays as unsaved edits.
        markTabSaved: (id, text) =>
          apply((s) => {
            const tabs = updateTab(s, id, (t) => {
              const saved = { ...t, content: text };
              return t.editedContent === undefined || t.editedContent === text
                ? withoutKey(saved, "editedContent")
                : saved;
            });
            return tabs ? { tabs } : {};
          }),

        discardTabChanges: (id) =>
          apply((s) => {
            const tabs = updateTab(s, id, (t) => withoutKey(t, "editedContent"));
            if (!tabs) return {};
            return { tabs, editingTabId: s.editingTabId === id ? null : s.editingTabId };
          }),

        reloadTabContent: (path, text) =>
          apply((s) => {
            if (!s.tabs.some((t) => t.path === path && t.editedContent === undefined)) return {};
            return {
              tabs: s.tabs.map((t) => (t.path === path && t.editedContent === undefined ? { ...t, content: text } : t)),
            };
          }),

        setTabEncodingUnknown: (path, unknown) =>
          apply((s) => {
            if (!s.tabs.some((t) => t.path === path && (t.unknownEncoding === true) !== unknown)) return {};
            return {
              tabs: s.tabs.map((t) => {
                if (t.path !== path) return t;
                return unknown ? { ...withoutKey(t, "editedContent"), unknownEncoding: true } : withoutKey(t, "unknownEncoding");
              }),
            };
          }),

        insertEmptyFolder: (parentPath, name, path) =>
          apply((s) => {
            if (!s.folderTree) return {};
            const folderTree = mapTree(s.folderTree, (node) => {
              if (node.path !== parentPath || !Array.isArray(node.children)) return null;
              if (node.children.some((child) => child.path === path)) return node;
              const created = { name, path, isDirectory: true, children: [] } as unknown as FileNode;
              return { ...node, children: [...node.children, created].sort(folderFirst) };
            });
            return { folderTree };
          }),

        injectArchiveChildren: (archivePath, children) =>
          apply((s) => {
            if (!s.folderTree) return {};
            return {
              folderTree: mapTree(s.folderTree, (node) => (node.path === archivePath ? { ...node, children } : null)),
            };
          }),
      };
    },
    {
      key: workspaceStorageKey,
      version: WORKSPACE_VERSION,
      select: selectStored,
      load: loadWorkspace,
      merge: (current, loaded) => ({ ...current, ...loaded }),
    },
  ),
);
