// Places in the frame that the workspace and document screens fill. Each is an
// empty container of the right size until its screen is plugged in here.

import i18n from "./i18n";
import { invoke } from "./lib/ipc";
import { confirmDialog } from "./lib/shell";
import { trackEvent } from "./lib/telemetry";
import { useSettingsStore } from "./stores/settingsStore";
import { isTabModified, useWorkspaceStore } from "./stores/workspaceStore";

export { FolderPicker as HomeScreen } from "./workspace/home/FolderPicker";
export { Sidebar } from "./workspace/sidebar/Sidebar";
export { CollapsedSidebarFlyout } from "./workspace/sidebar/CollapsedSidebarFlyout";

/**
 * Saving the open project's session belongs to the workspace's tab logic; until
 * that is plugged in here a window has no session to save.
 */
export function saveCurrentSession(): void {}

/**
 * The tab operations the frame calls (saving, closing with a confirmation,
 * going home) until the workspace's own tab logic is plugged in here.
 */
export function useFileTabs() {
  return FILE_TAB_ACTIONS;
}

const FILE_TAB_ACTIONS = {
  async saveFile(tabId: string): Promise<void> {
    const tab = useWorkspaceStore.getState().tabs.find((t) => t.id === tabId);
    if (!tab || tab.editedContent === undefined) return;
    const text = tab.editedContent;
    try {
      await invoke("write_file_content", { path: tab.path, content: text });
      useWorkspaceStore.getState().markTabSaved(tabId, text);
      trackEvent("file_saved");
    } catch (error) {
      useWorkspaceStore.getState().setError(typeof error === "string" ? error : "Failed to save file");
    }
  },
  async closeTab(tabId: string): Promise<void> {
    const tab = useWorkspaceStore.getState().tabs.find((t) => t.id === tabId);
    if (!tab) return;
    if (isTabModified(tab) && useSettingsStore.getState().confirmCloseUnsaved !== false) {
      const confirmed = await confirmDialog(i18n.t("tabs.unsavedChangesMessage"), {
        title: i18n.t("tabs.unsavedChangesTitle"),
        kind: "warning",
      }).catch(() => false);
      if (!confirmed) return;
    }
    useWorkspaceStore.getState().closeTab(tabId);
  },
  handleGoToMenu(): void {
    saveCurrentSession();
    useWorkspaceStore.getState().goToMenu();
  },
};
