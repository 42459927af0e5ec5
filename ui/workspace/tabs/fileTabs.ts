// The tab logic of a window: opening files into tabs and the preview tab,
// closing with a confirmation when edits would be lost, and saving. All tab
// state lives in the workspace store; these functions only read and call it.

import i18n from "../../i18n";
import { invoke } from "../../lib/ipc";
import { confirmDialog } from "../../lib/shell";
import { trackEvent } from "../../stores/telemetry";
import { extensionOf, isBinaryViewFile, isImageFile } from "../../formats/fileTypes";
import { useSettingsStore } from "../../stores/settingsStore";
import { isTabModified, useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { dataUrlBytes } from "../../lib/dataUrl";
import { decodeCp437 } from "../../formats/cp437";

/** Files inside an extracted archive carry this folder name in their path and open read-only. */
export const ARCHIVE_PATH_MARKER = "zunta-archives";

const READ_FAILED = "Failed to read file";
const SAVE_FAILED = "Failed to save file";

/** The last component after "/" or "\", or "Untitled" when it is empty. */
export function fileNameOf(path: string): string {
  const pieces = path.split(/[/\\]/);
  return pieces[pieces.length - 1] || "Untitled";
}

/** Images, PDF and EPUB files are read as data URLs, everything else as text. */
export function readsAsDataUrl(name: string): boolean {
  const extension = extensionOf(name);
  return isImageFile(extension) || isBinaryViewFile(extension);
}

/** Reads a file the way a tab of that name holds it. */
export function readForTab(path: string, name: string): Promise<string> {
  return invoke<string>(readsAsDataUrl(name) ? "read_file_base64" : "read_file_content", { path });
}

export interface TabText {
  content: string;
  /** Read from bytes a save could not give back: the tab is shown, never edited or saved. */
  unknownEncoding: boolean;
}

/**
 * Reads a file for a tab, and whether a save could keep its bytes. Bytes that
 * are no UTF-8 (a Latin-1 file, say) are read with replacement characters, so
 * a text without one was read whole; only for one with it is the file asked.
 * When that cannot be told, the text counts as unkept: it is never written.
 * Text art (.nfo) of such bytes is code page 437, as DOS drew it.
 */
export async function readTab(path: string, name: string): Promise<TabText> {
  const content = await readForTab(path, name);
  if (readsAsDataUrl(name) || !content.includes("\uFFFD")) return { content, unknownEncoding: false };
  let encoding: string | null;
  try {
    encoding = await invoke<string | null>("read_file_encoding", { path });
  } catch {
    return { content, unknownEncoding: true };
  }
  if (encoding !== null) return { content, unknownEncoding: false };
  if (extensionOf(name) === "nfo") {
    try {
      return { content: decodeCp437(dataUrlBytes(await invoke<string>("read_file_base64", { path }))), unknownEncoding: true };
    } catch {
      // Shown as read, with its replacement characters.
    }
  }
  return { content, unknownEncoding: true };
}

/** The message of an exception, or the fixed text (commands reject with plain strings). */
export function failureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

export function getModifiedTabs(tabs: readonly Tab[]): Tab[] {
  return tabs.filter(isTabModified);
}

/** Asks once for a set of tabs with unsaved edits; an empty set needs no answer. */
export async function confirmDiscardChanges(tabs: readonly Tab[]): Promise<boolean> {
  if (tabs.length === 0) return true;
  try {
    return await confirmDialog(i18n.t("tabs.unsavedChangesBulkMessage", { count: tabs.length }), {
      title: i18n.t("tabs.unsavedChangesBulkTitle"),
      kind: "warning",
    });
  } catch {
    // No answer from the dialog keeps the edits.
    return false;
  }
}

const workspace = () => useWorkspaceStore.getState();
const tabsEnabled = () => useSettingsStore.getState().tabsEnabled !== false;

/**
 * With tabs switched off every open replaces the open tab; unsaved edits there
 * are only dropped once the user agrees.
 */
async function mayReplaceTabs(): Promise<boolean> {
  if (tabsEnabled()) return true;
  return confirmDiscardChanges(getModifiedTabs(workspace().tabs));
}

async function readAndOpen(path: string, open: (name: string, content: string, readOnly: true | undefined) => void) {
  const store = workspace();
  store.setLoading(true);
  store.setError(null);
  try {
    const name = fileNameOf(path);
    const { content, unknownEncoding } = await readTab(path, name);
    open(name, content, path.includes(ARCHIVE_PATH_MARKER) ? true : undefined);
    if (unknownEncoding) workspace().setTabEncodingUnknown(path, true);
  } catch (error) {
    workspace().setError(failureText(error, READ_FAILED));
  } finally {
    workspace().setLoading(false);
  }
}

/** Opens a file in a normal tab, or activates the tab that already shows it. */
export async function openFile(path: string): Promise<void> {
  const existing = workspace().tabs.find((t) => t.path === path);
  if (existing) {
    workspace().setActiveTab(existing.id);
    return;
  }
  if (!(await mayReplaceTabs())) return;
  await readAndOpen(path, (name, content, readOnly) => {
    const store = workspace();
    if (!tabsEnabled()) store.closeAllTabs();
    store.openTab(path, name, content, readOnly);
  });
}

/** Opens a file in the preview tab; a second open of the previewed file keeps it. */
export async function openPreviewFile(path: string): Promise<void> {
  const state = workspace();
  const normal = state.tabs.find((t) => t.path === path && t.id !== state.previewTabId);
  if (normal) {
    state.setActiveTab(normal.id);
    return;
  }
  const preview = state.tabs.find((t) => t.id === state.previewTabId);
  if (preview && preview.path === path) {
    state.pinTab(preview.id);
    return;
  }
  if (!(await mayReplaceTabs())) return;
  await readAndOpen(path, (name, content, readOnly) => {
    const store = workspace();
    if (!tabsEnabled()) {
      store.closeAllTabs();
      store.openTab(path, name, content, readOnly);
    } else {
      store.openPreviewTab(path, name, content, readOnly);
    }
  });
}

interface StoppableEvent {
  stopPropagation?: () => void;
}

/** Closes one tab; a modified one asks first while the setting says so. */
export async function closeTab(id: string, event?: StoppableEvent): Promise<void> {
  event?.stopPropagation?.();
  const tab = workspace().tabs.find((t) => t.id === id);
  if (tab && isTabModified(tab) && useSettingsStore.getState().confirmCloseUnsaved !== false) {
    let confirmed = false;
    try {
      confirmed = await confirmDialog(i18n.t("tabs.unsavedChangesMessage"), {
        title: i18n.t("tabs.unsavedChangesTitle"),
        kind: "warning",
      });
    } catch {
      confirmed = false;
    }
    if (!confirmed) return;
  }
  workspace().closeTab(id);
}

// Closing several tabs always asks when one of them is modified.
export async function closeAllTabs(): Promise<void> {
  if (await confirmDiscardChanges(getModifiedTabs(workspace().tabs))) workspace().closeAllTabs();
}

export async function closeOtherTabs(id: string): Promise<void> {
  const others = workspace().tabs.filter((t) => t.id !== id);
  if (await confirmDiscardChanges(getModifiedTabs(others))) workspace().closeOtherTabs(id);
}

export async function closeTabsToLeft(id: string): Promise<void> {
  const tabs = workspace().tabs;
  const index = tabs.findIndex((t) => t.id === id);
  if (index <= 0) return;
  if (await confirmDiscardChanges(getModifiedTabs(tabs.slice(0, index)))) workspace().closeTabsToLeft(id);
}

export async function closeTabsToRight(id: string): Promise<void> {
  const tabs = workspace().tabs;
  const index = tabs.findIndex((t) => t.id === id);
  if (index === -1 || index === tabs.length - 1) return;
  if (await confirmDiscardChanges(getModifiedTabs(tabs.slice(index + 1)))) workspace().closeTabsToRight(id);
}

// The error text the last failed save showed, so that a later save that goes through can take it away.
let saveFailure: string | null = null;

/** Writes a tab's edited text; text typed during the write stays as unsaved edits. */
export async function saveFile(id: string): Promise<void> {
  const tab = workspace().tabs.find((t) => t.id === id);
  if (!tab || tab.editedContent === undefined) return;
  // Never over bytes the text could not hold.
  if (tab.unknownEncoding) {
    workspace().setError(i18n.t("editor.encodingNotKept"));
    return;
  }
  const text = tab.editedContent;
  try {
    await invoke("write_file_content", { path: tab.path, content: text });
  } catch (error) {
    saveFailure = failureText(error, SAVE_FAILED);
    workspace().setError(saveFailure);
    return;
  }
  if (saveFailure !== null && workspace().error === saveFailure) workspace().setError(null);
  saveFailure = null;
  workspace().markTabSaved(id, text);
  trackEvent("file_saved");
}

/**
 * Re-reads the open tabs whose files changed on disk, unless they hold unsaved
 * edits. A tab written with backslashes matches a path with forward slashes.
 */
export async function reloadChangedTabs(paths: readonly string[]): Promise<void> {
  const tabs = workspace().tabs;
  for (const path of paths) {
    if (typeof path !== "string") continue;
    const backslashed = path.replace(/\//g, "\\");
    const tab = tabs.find((t) => t.path === path || t.path === backslashed);
    if (!tab || tab.editedContent !== undefined) continue;
    try {
      const { content, unknownEncoding } = await readTab(tab.path, tab.name);
      if (content === tab.content && unknownEncoding === (tab.unknownEncoding === true)) continue;
      workspace().reloadTabContent(tab.path, content);
      workspace().setTabEncodingUnknown(tab.path, unknownEncoding);
    } catch {
      // A file that cannot be read now keeps the text the tab has.
    }
  }
}
