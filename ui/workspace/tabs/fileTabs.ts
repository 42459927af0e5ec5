// The tab logic of a window: opening files into tabs and the preview tab,
// closing with a confirmation when edits would be lost, and saving. All tab
// state lives in the workspace store; these functions only read and call it.

import i18n from "../../i18n";
import { invoke } from "../../lib/ipc";
import { confirmDialog } from "../../lib/shell";
import { trackEvent } from "../../stores/telemetry";
import { extensionOf, isBinaryViewFile, isImageFile } from "../../formats/fileTypes";
import { useSettingsStore } from "../../stores/settingsStore";
import { DIFF_PREFIX, isTabModified, useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { dataUrlBytes, megabytesText, PICTURE_LIMIT_BYTES, tooLargeSize } from "../../lib/dataUrl";
import { decodeCp437 } from "../../formats/cp437";
import {
  askConflict,
  declineOverwrite,
  markChangedOnDisk,
  questionPendingFor,
  rememberVersion,
  versionOf,
  wasDeclined,
} from "./diskVersions";
import { normalPath } from "../../lib/normalPath";

/** Files inside an extracted archive carry this folder name in their path and open read-only. */
export const ARCHIVE_PATH_MARKER = "zunta-archives";

const READ_FAILED = "Failed to read file";
const WRITE_FAILED_PREFIX = "Failed to write file: ";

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

/** What identifies the file's version on disk now, when it can be told. */
async function diskVersion(path: string): Promise<string | undefined> {
  try {
    const version = await invoke<string | null>("file_version", { path });
    return typeof version === "string" ? version : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Reads a file the way a tab of that name holds it. A picture past the size limit is refused
 * unread: the engine could not decode it without holding the window.
 */
export async function readForTab(path: string, name: string): Promise<string> {
  if (!isImageFile(extensionOf(name))) return invoke<string>(readsAsDataUrl(name) ? "read_file_base64" : "read_file_content", { path });
  try {
    return await invoke<string>("read_file_base64", { path, maxBytes: PICTURE_LIMIT_BYTES });
  } catch (error) {
    const size = tooLargeSize(error);
    if (size === null) throw error;
    const megabytes = (bytes: number) => megabytesText(bytes, i18n.language);
    throw new Error(i18n.t("viewers.picture.fileTooLarge", { size: megabytes(size), limit: megabytes(PICTURE_LIMIT_BYTES) }));
  }
}

export interface TabText {
  content: string;
  /** Read from bytes a save could not give back: the tab is shown, never edited or saved. */
  unknownEncoding: boolean;
  /** What identifies the version on disk the text was read from (text files only). */
  version?: string;
}

/**
 * Reads a file for a tab, and whether a save could keep its bytes. Bytes that
 * are no UTF-8 (a Latin-1 file, say) are read with replacement characters, so
 * a text without one was read whole; only for one with it is the file asked.
 * When that cannot be told, the text counts as unkept: it is never written.
 * Text art (.nfo) of such bytes is code page 437, as DOS drew it.
 */
export async function readTab(path: string, name: string): Promise<TabText> {
  if (readsAsDataUrl(name)) return { content: await readForTab(path, name), unknownEncoding: false };
  // Asked before the read: a change made in between leaves the version older
  // than the text, so a save asks rather than writes over it.
  const version = await diskVersion(path);
  const content = await readForTab(path, name);
  if (!content.includes("\uFFFD")) return { content, unknownEncoding: false, version };
  let encoding: string | null;
  try {
    encoding = await invoke<string | null>("read_file_encoding", { path });
  } catch {
    return { content, unknownEncoding: true };
  }
  if (encoding !== null) return { content, unknownEncoding: false, version };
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
    const { content, unknownEncoding, version } = await readTab(path, name);
    open(name, content, path.includes(ARCHIVE_PATH_MARKER) ? true : undefined);
    rememberVersion(path, version);
    if (unknownEncoding) workspace().setTabEncodingUnknown(path, true);
  } catch (error) {
    workspace().setError(failureText(error, READ_FAILED));
  } finally {
    workspace().setLoading(false);
  }
}

/** Opens a file in a normal tab, or activates the tab that already shows it. */
export async function openFile(filePath: string): Promise<void> {
  const path = normalPath(filePath);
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

/** The page's text for a failed write, in the user's language, with the system's reason. */
export function saveFailureText(error: unknown): string {
  const reason = typeof error === "string" ? error : failureText(error, "");
  const system = reason.startsWith(WRITE_FAILED_PREFIX) ? reason.slice(WRITE_FAILED_PREFIX.length) : reason;
  return system ? i18n.t("editor.saving.failed", { reason: system }) : i18n.t("editor.saving.failedUnknown");
}

interface SaveReply {
  saved: boolean;
  version: string | null;
}

export interface SaveOptions {
  /** An automatic save: it asks about a change on disk only once per change. */
  automatic?: boolean;
}

/** Opens the compare view of the file as it is on disk and the tab's edited text. */
async function compareWithDisk(tab: Tab, text: string): Promise<void> {
  let onDisk = "";
  try {
    onDisk = await invoke<string>("read_file_content", { path: tab.path });
  } catch {
    // A file gone compares as empty.
  }
  const id = `${DIFF_PREFIX}${tab.path}:${tab.path}`;
  const content = JSON.stringify({
    originalPath: tab.path,
    originalName: i18n.t("editor.saving.onDisk", { name: tab.name }),
    originalContent: onDisk,
    modifiedPath: tab.path,
    modifiedName: i18n.t("editor.saving.edited", { name: tab.name }),
    modifiedContent: text,
  });
  const name = `${tab.name} ↔ ${tab.name}`;
  const store = workspace();
  if (store.tabs.some((t) => t.id === id)) store.updateDiffTab(id, id, name, content);
  else store.openDiffTab(id, name, content);
}

/**
 * Writes a tab's edited text; text typed during the write stays as unsaved
 * edits. The write goes through only over the version on disk the tab
 * shows: when another program changed the file since, the user is asked
 * whether to overwrite it, and nothing is written unless they say so.
 */
export async function saveFile(id: string, options: SaveOptions = {}): Promise<void> {
  const tab = workspace().tabs.find((t) => t.id === id);
  if (!tab || tab.editedContent === undefined) return;
  // Never over bytes the text could not hold.
  if (tab.unknownEncoding) {
    workspace().setError(i18n.t("editor.encodingNotKept"));
    return;
  }
  if (questionPendingFor(id)) return;
  const text = tab.editedContent;
  const path = tab.path;
  // Without a known version (a tab read before versions were kept) the write is not checked.
  let expected = versionOf(path) ?? "";
  for (;;) {
    let reply: SaveReply | null;
    try {
      reply = await invoke<SaveReply | null>("write_file_content", { path, content: text, expectedVersion: expected });
    } catch (error) {
      saveFailure = saveFailureText(error);
      workspace().setError(saveFailure);
      return;
    }
    if (reply?.saved !== false) {
      rememberVersion(path, reply?.version ?? undefined);
      break;
    }
    markChangedOnDisk(path);
    if (options.automatic && wasDeclined(path, reply.version)) return;
    const answer = await askConflict(id, tab.name, reply.version === null);
    if (answer !== "overwrite") {
      declineOverwrite(path, reply.version);
      if (answer === "compare") await compareWithDisk(tab, text);
      return;
    }
    // Over the version the user was asked about; a newer change asks again.
    expected = reply.version ?? "";
  }
  if (saveFailure !== null && workspace().error === saveFailure) workspace().setError(null);
  saveFailure = null;
  workspace().markTabSaved(id, text);
  trackEvent("file_saved");
}

/**
 * Re-reads the open tabs whose files changed on disk, unless they hold unsaved
 * edits; a tab with edits is marked as changed on disk instead. A tab written
 * with backslashes matches a path with forward slashes.
 */
export async function reloadChangedTabs(paths: readonly string[]): Promise<void> {
  const tabs = workspace().tabs;
  for (const path of paths) {
    if (typeof path !== "string") continue;
    const backslashed = path.replace(/\//g, "\\");
    const tab = tabs.find((t) => t.path === path || t.path === backslashed);
    if (!tab) continue;
    if (tab.editedContent !== undefined) {
      await noteDiskChange(tab);
      continue;
    }
    try {
      const { content, unknownEncoding, version } = await readTab(tab.path, tab.name);
      // Edits begun while the file was read keep the version their text came from.
      const now = workspace().tabs.find((t) => t.id === tab.id);
      if (!now || now.editedContent !== undefined) continue;
      rememberVersion(tab.path, version);
      if (content === tab.content && unknownEncoding === (tab.unknownEncoding === true)) continue;
      workspace().reloadTabContent(tab.path, content);
      workspace().setTabEncodingUnknown(tab.path, unknownEncoding);
    } catch {
      // A file that cannot be read now keeps the text the tab has.
    }
  }
}

/** Marks a tab whose file is no longer the version its text came from (the program's own saves are not). */
export async function noteDiskChange(tab: Tab): Promise<void> {
  const known = versionOf(tab.path);
  if (known === undefined) return;
  try {
    const now = await invoke<string | null>("file_version", { path: tab.path });
    if (now !== known && versionOf(tab.path) === known) markChangedOnDisk(tab.path);
  } catch {
    // Not readable now: nothing to tell.
  }
}
