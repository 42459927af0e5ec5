// The tab operations the folder screens call. They come from the tab logic
// plugged into the frame's slots; where that logic does not offer one yet, a
// direct read into the store stands in so that files still open.

import { useMemo } from "react";
import { isBinaryViewFile, isImageFile } from "../../document/fileTypes";
import { invoke } from "../../lib/ipc";
import { useProjectsStore } from "../../stores/projectsStore";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import * as slots from "../../workspaceSlots";
import { baseName } from "./useFolderTree";

/** Folder name under which extracted archives live; files below it open read-only. */
export const ARCHIVE_PATH_MARKER = "zunta-archives";

export interface TabActions {
  openFile: (path: string) => Promise<void>;
  openPreviewFile: (path: string) => Promise<void>;
  closeTab: (id: string) => Promise<void>;
  handleGoToMenu: () => void | Promise<void>;
}

function extensionOf(name: string): string | null {
  const dot = name.lastIndexOf(".");
  return dot >= 0 ? name.slice(dot + 1) : null;
}

/** A file's text, or a data URL for the kinds shown as pictures or pages. */
export function readForTab(path: string, name: string): Promise<string> {
  const ext = extensionOf(name);
  return isImageFile(ext) || isBinaryViewFile(ext)
    ? invoke<string>("read_file_base64", { path })
    : invoke<string>("read_file_content", { path });
}

async function openWith(path: string, preview: boolean): Promise<void> {
  const name = baseName(path);
  try {
    const content = await readForTab(path, name);
    const readOnly = path.includes(ARCHIVE_PATH_MARKER);
    const ws = useWorkspaceStore.getState();
    if (preview) ws.openPreviewTab(path, name, content, readOnly);
    else ws.openTab(path, name, content, readOnly);
  } catch (error) {
    useWorkspaceStore.getState().setError(typeof error === "string" ? error : "Failed to open file");
  }
}

const FALLBACK = {
  openFile: (path: string) => openWith(path, false),
  openPreviewFile: (path: string) => openWith(path, true),
  closeTab: async (id: string) => useWorkspaceStore.getState().closeTab(id),
  handleGoToMenu: () => useWorkspaceStore.getState().goToMenu(),
};

/** For pieces drawn outside a component that supplies the tab logic. */
export const directTabActions: TabActions = FALLBACK;

export function useTabActions(): TabActions {
  const tabs = slots.useFileTabs() as Partial<TabActions>;
  const { openFile, openPreviewFile, closeTab, handleGoToMenu } = tabs;
  return useMemo(
    () => ({
      openFile: openFile ?? FALLBACK.openFile,
      openPreviewFile: openPreviewFile ?? FALLBACK.openPreviewFile,
      closeTab: closeTab ?? FALLBACK.closeTab,
      handleGoToMenu: handleGoToMenu ?? FALLBACK.handleGoToMenu,
    }),
    [openFile, openPreviewFile, closeTab, handleGoToMenu],
  );
}

type RestoreSession = (folderPath: string) => Promise<void>;

/**
 * Reopens the tabs a project's saved session lists, reading each file again;
 * a file that cannot be read is left out. The tab logic's own restore wins
 * when it is plugged into the frame's slots.
 */
export function restoreSession(folderPath: string): Promise<void> {
  const plugged = (slots as unknown as { restoreSession?: RestoreSession }).restoreSession;
  return plugged ? plugged(folderPath) : restoreDirectly(folderPath);
}

async function restoreDirectly(folderPath: string): Promise<void> {
  const session = useProjectsStore.getState().getSession(folderPath);
  const empty = { tabs: [], activeTabId: null, editingTabId: null, editorViewMode: "raw" as const, recentlyClosed: [] };
  if (!session || !Array.isArray(session.tabs) || session.tabs.length === 0) {
    useWorkspaceStore.setState({ ...empty, previewTabId: null, expandedFolders: new Set<string>() });
    return;
  }
  const saved = session.tabs.filter((tab) => tab.path !== "");
  const reads = await Promise.allSettled(saved.map((tab) => readForTab(tab.path, tab.name)));
  const tabs: Tab[] = [];
  reads.forEach((read, index) => {
    if (read.status !== "fulfilled") return;
    const { id, path, name, readOnly, type } = saved[index];
    const tab: Tab = { id, path, name, content: read.value };
    if (readOnly) tab.readOnly = true;
    if (type) tab.type = type;
    tabs.push(tab);
  });
  const active = tabs.some((tab) => tab.id === session.activeTabId) ? session.activeTabId : (tabs[0]?.id ?? null);
  useWorkspaceStore.setState({
    ...empty,
    tabs,
    activeTabId: active,
    // No restored tab is a preview.
    previewTabId: null,
    editorViewMode: session.editorViewMode ?? "raw",
    expandedFolders: new Set(Array.isArray(session.expandedFolders) ? session.expandedFolders : []),
  });
}
