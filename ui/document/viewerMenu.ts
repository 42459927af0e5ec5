// The right-click menu of the document area: edit mode, saving, revealing,
// searching the selection, choosing files to compare, reloading, printing.
import { invoke } from "../lib/ipc";
import { printWhole } from "../lib/printing";
import { messageDialog } from "../lib/shell";
import { DIFF_PENDING_PREFIX, DIFF_PREFIX, isTabModified, useWorkspaceStore, type Tab } from "../stores/workspaceStore";
import { revealInFileManager, type ContextMenuItem } from "../lib/ContextMenu";
import { extensionOf, isBinaryViewFile, isImageFile } from "../formats/fileTypes";
import { PICTURE_LIMIT_BYTES } from "../lib/dataUrl";
import "./viewerMenu.css";

const NON_TEXT_VIEWS = new Set(["image", "pdf", "epub", "notebook"]);
const NOT_PRINTED = new Set(["pdf", "image", "epub"]);

export interface CompareSelection {
  path: string;
  name: string;
}

/** What the menu remembers between openings, for as long as the panel lives. */
export interface ViewerMenuMemory {
  selection: CompareSelection | null;
  pendingId: string | null;
}

export interface ViewerMenuContext {
  tab: Tab;
  viewType: string;
  fixedView: boolean;
  editing: boolean;
  /** The print column is on the page (the normal view). */
  printable: boolean;
  memory: ViewerMenuMemory;
  setMemory: (memory: ViewerMenuMemory) => void;
  saveFile: (id: string) => unknown;
  t: (key: string, options?: Record<string, unknown>) => string;
}

async function openCompareTab(pendingId: string | null, id: string, name: string, payload: object): Promise<void> {
  const content = JSON.stringify(payload);
  const ws = useWorkspaceStore.getState();
  if (pendingId && ws.tabs.some((tab) => tab.id === pendingId)) ws.updateDiffTab(pendingId, id, name, content);
  else ws.openDiffTab(id, name, content);
}

export async function selectForCompare(tab: Tab, memory: ViewerMenuMemory, setMemory: (memory: ViewerMenuMemory) => void): Promise<void> {
  try {
    const text = await invoke<string>("read_file_content", { path: tab.path });
    const id = `${DIFF_PENDING_PREFIX}${tab.path}`;
    await openCompareTab(memory.pendingId, id, `${tab.name} ↔ ...`, {
      originalPath: tab.path,
      originalName: tab.name,
      originalContent: text,
      modifiedPath: null,
      modifiedName: null,
      modifiedContent: null,
    });
    setMemory({ selection: { path: tab.path, name: tab.name }, pendingId: id });
  } catch (error) {
    console.error("Error selecting for compare:", error);
  }
}

export async function compareWith(selection: CompareSelection, tab: Tab, memory: ViewerMenuMemory, setMemory: (memory: ViewerMenuMemory) => void): Promise<void> {
  try {
    const original = await invoke<string>("read_file_content", { path: selection.path });
    const modified = await invoke<string>("read_file_content", { path: tab.path });
    await openCompareTab(memory.pendingId, `${DIFF_PREFIX}${selection.path}:${tab.path}`, `${selection.name} ↔ ${tab.name}`, {
      originalPath: selection.path,
      originalName: selection.name,
      originalContent: original,
      modifiedPath: tab.path,
      modifiedName: tab.name,
      modifiedContent: modified,
    });
    setMemory({ selection: null, pendingId: null });
  } catch (error) {
    console.error("Error comparing files:", error);
  }
}

/** Reads the file again and drops unsaved edits; a failed read leaves the tab as it was. */
export async function reloadTab(tab: Tab): Promise<void> {
  if (!tab.path) return;
  const ext = extensionOf(tab.name);
  const binary = isImageFile(ext) || isBinaryViewFile(ext);
  let content: string;
  try {
    // A picture grown past the limit is not read (the tab keeps what it showed).
    const limit = isImageFile(ext) ? { maxBytes: PICTURE_LIMIT_BYTES } : {};
    content = await invoke<string>(binary ? "read_file_base64" : "read_file_content", { path: tab.path, ...limit });
  } catch {
    return;
  }
  useWorkspaceStore.setState((state) => ({
    tabs: state.tabs.map((t) => {
      if (t.id !== tab.id) return t;
      const fresh = { ...t, content };
      delete fresh.editedContent;
      return fresh;
    }),
  }));
}

/** Prints the document whole, or says why it cannot rather than printing part of it. */
export function printDocument(t: ViewerMenuContext["t"]): void {
  const outcome = printWhole();
  if (outcome.printed) return;
  const message = t("viewerMenu.printTooLarge", { rows: outcome.rows.toLocaleString(), limit: outcome.limit.toLocaleString() });
  messageDialog(message, { title: t("viewerMenu.print"), kind: "warning" }).catch(() => console.warn(message));
}

function searchSelection(tab: Tab): void {
  const selected = (window.getSelection()?.toString() ?? "").trim();
  useWorkspaceStore.getState().openSearchTabWithQuery(selected === "" ? tab.name : selected);
}

export function buildViewerMenuItems(ctx: ViewerMenuContext): ContextMenuItem[] {
  const { tab, t, memory } = ctx;
  const textView = tab.type !== "diff" && !NON_TEXT_VIEWS.has(ctx.viewType);
  const items: ContextMenuItem[] = [];
  if (textView) {
    items.push({
      label: ctx.editing ? t("viewerMenu.exitEdit") : t("viewerMenu.edit"),
      disabled: ctx.fixedView,
      action: () => {
        const ws = useWorkspaceStore.getState();
        if (ctx.editing) ws.exitEditMode();
        else ws.setEditingTab(tab.id);
      },
    });
    if (!ctx.fixedView && ctx.editing && isTabModified(tab)) {
      items.push({ label: t("viewerMenu.save"), action: async () => void (await ctx.saveFile(tab.id)) });
    }
    items.push("separator");
  }
  // Without a handler a refused reveal would surface as an unhandled rejection.
  items.push({ label: t("fileTree.revealInExplorer"), action: () => revealInFileManager(tab.path).catch(() => {}) });
  if (textView) {
    items.push("separator", { label: t("viewerMenu.searchSelection"), action: () => searchSelection(tab) }, "separator");
    const selection = memory.selection;
    if (selection && selection.path !== tab.path) {
      items.push({
        label: t("fileTree.compareWith", { name: selection.name }),
        action: () => compareWith(selection, tab, memory, ctx.setMemory),
      });
    }
    items.push({ label: t("fileTree.selectForCompare"), action: () => selectForCompare(tab, memory, ctx.setMemory) });
  }
  items.push("separator", { label: t("viewerMenu.reload"), action: () => reloadTab(tab) });
  // Outside the normal view there is no print column, and the page would print blank.
  if (!NOT_PRINTED.has(ctx.viewType) && ctx.printable) items.push({ label: t("viewerMenu.print"), action: () => printDocument(t) });
  return items;
}
