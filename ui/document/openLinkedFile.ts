import { invoke } from "../lib/ipc";
import { useSettingsStore } from "../stores/settingsStore";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { isBinaryViewFile, isImageFile } from "./fileTypes";

// Files inside an extracted archive open read-only.
const ARCHIVE_PATH_MARKER = "zunta-archives";

function nameOf(path: string): string {
  const pieces = path.split(/[/\\]/);
  return pieces[pieces.length - 1] ?? path;
}

function extensionOf(name: string): string | undefined {
  const dot = name.lastIndexOf(".");
  return dot >= 0 ? name.slice(dot + 1) : undefined;
}

/** Opens a file in a normal tab, or activates the tab that already shows it. */
export async function openLinkedFile(path: string): Promise<void> {
  const workspace = useWorkspaceStore.getState();
  const existing = workspace.tabs.find((tab) => tab.path === path);
  if (existing) {
    workspace.setActiveTab(existing.id);
    return;
  }
  workspace.setLoading(true);
  workspace.setError(null);
  try {
    const name = nameOf(path);
    const extension = extensionOf(name);
    const command = isImageFile(extension) || isBinaryViewFile(extension) ? "read_file_base64" : "read_file_content";
    const content = await invoke<string>(command, { path });
    const store = useWorkspaceStore.getState();
    if (!useSettingsStore.getState().tabsEnabled) store.closeAllTabs();
    store.openTab(path, name, content, path.includes(ARCHIVE_PATH_MARKER) ? true : undefined);
  } catch (error) {
    useWorkspaceStore.getState().setError(error instanceof Error && error.message ? error.message : "Failed to read file");
  } finally {
    useWorkspaceStore.getState().setLoading(false);
  }
}
