// Reading the tree of a window's folder: choosing a new folder and reading the
// open one again, through the project's file-type filter when it has one.

import { useMemo } from "react";
import i18n from "../../i18n";
import { isSimpleProject } from "../../formats/fileTypes";
import { invoke } from "../../lib/ipc";
import { openDialog } from "../../lib/shell";
import type { FileNode, FolderScanResult } from "../../lib/types";
import { useProjectsStore, type Project } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";

export interface FolderSelection {
  needsFilter: boolean;
  scanResult: FolderScanResult | null;
  project: Project | null;
}

export interface RefreshOptions {
  silent?: unknown;
  showHidden?: unknown;
}

/** The last piece of a path split on either separator. */
export function baseName(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1] ?? "";
}

// Command failures arrive as plain text; only the page's own exceptions carry
// a message worth showing.
function failureText(error: unknown, fallback: string): string {
  return error instanceof Error ? error.message : fallback;
}

export async function selectFolder(): Promise<FolderSelection | null> {
  const ws = useWorkspaceStore.getState();
  ws.setLoading(true);
  ws.setError(null);
  try {
    const chosen = await openDialog({ directory: true, multiple: false, title: i18n.t("nativeDialog.selectFolderTitle") });
    if (typeof chosen !== "string") return null;
    const name = baseName(chosen) || "Project";
    const project = useProjectsStore.getState().addProject(chosen, name);
    const scan = await invoke<FolderScanResult>("scan_folder_file_types", { path: chosen });
    if (isSimpleProject(scan.extensions.map((e) => e.extension))) {
      const tree = await invoke<FileNode>("read_directory_tree", { path: chosen });
      const state = useWorkspaceStore.getState();
      state.setSelectedFolder(chosen);
      state.setFolderTree(tree);
      return { needsFilter: false, scanResult: null, project: null };
    }
    return { needsFilter: true, scanResult: scan, project };
  } catch (error) {
    useWorkspaceStore.getState().setError(failureText(error, i18n.t("nativeDialog.selectFolderFailed")));
    return null;
  } finally {
    useWorkspaceStore.getState().setLoading(false);
  }
}

export async function refreshTree(options?: RefreshOptions): Promise<void> {
  const folder = useWorkspaceStore.getState().selectedFolder;
  if (!folder) return;
  const silent = options?.silent === true;
  const showHidden = options?.showHidden === true;
  if (!silent) useWorkspaceStore.getState().setLoading(true);
  try {
    const filter = useProjectsStore.getState().getProjectByPath(folder)?.fileTypeFilter ?? null;
    const showEmptyFolders = useSettingsStore.getState().showEmptyFolders;
    let tree: FileNode;
    if (showHidden) {
      tree = await invoke<FileNode>("read_directory_tree_with_hidden", {
        path: folder,
        allowedExtensions: filter ? filter.enabledExtensions : [],
        showEmptyFolders,
      });
    } else if (filter) {
      tree = await invoke<FileNode>("read_directory_tree_filtered", {
        path: folder,
        allowedExtensions: filter.enabledExtensions,
        showEmptyFolders,
      });
    } else {
      tree = await invoke<FileNode>("read_directory_tree", { path: folder });
    }
    // A read that finishes after another folder was opened belongs to nobody.
    if (useWorkspaceStore.getState().selectedFolder !== folder) return;
    useWorkspaceStore.getState().setFolderTree(tree);
  } catch (error) {
    if (!silent) useWorkspaceStore.getState().setError(failureText(error, i18n.t("nativeDialog.refreshFolderFailed")));
  } finally {
    if (!silent) useWorkspaceStore.getState().setLoading(false);
  }
}

/** Both operations read their inputs from the stores when called, so they never change. */
export function useFolderTree() {
  return useMemo(() => ({ selectFolder, refreshTree }), []);
}
