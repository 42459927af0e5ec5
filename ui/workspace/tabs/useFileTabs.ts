import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { ensureAutoSave } from "./autoSave";
import {
  closeAllTabs,
  closeOtherTabs,
  closeTab,
  closeTabsToLeft,
  closeTabsToRight,
  confirmDiscardChanges,
  getModifiedTabs,
  openFile,
  openPreviewFile,
  saveFile,
} from "./fileTabs";
import { saveCurrentSession } from "./sessions";

/**
 * Going home: unsaved edits are only left behind once the user agrees; the
 * session is saved, then the home screen shows.
 */
export async function handleGoToMenu(): Promise<void> {
  if (!(await confirmDiscardChanges(getModifiedTabs(useWorkspaceStore.getState().tabs)))) return;
  saveCurrentSession();
  useWorkspaceStore.getState().goToMenu();
}

const OPERATIONS = {
  openFile,
  openPreviewFile,
  closeTab,
  closeAllTabs,
  closeOtherTabs,
  closeTabsToLeft,
  closeTabsToRight,
  handleGoToMenu,
  saveFile,
};

/** The tab logic for a component, with the window's tabs and active tab. */
export function useFileTabs() {
  ensureAutoSave();
  const { tabs, activeTabId, pinTab, setActiveTab } = useWorkspaceStore(
    useShallow((s) => ({ tabs: s.tabs, activeTabId: s.activeTabId, pinTab: s.pinTab, setActiveTab: s.setActiveTab })),
  );
  const tabsEnabled = useSettingsStore((s) => s.tabsEnabled);
  const activeTab = tabs.find((t) => t.id === activeTabId) ?? null;
  return { ...OPERATIONS, tabs, activeTab, activeTabId, pinTab, setActiveTab, tabsEnabled };
}
