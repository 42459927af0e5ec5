// The tab operations the folder screens call, taken from the tab logic.

import { closeTab, openFile, openPreviewFile } from "../tabs/fileTabs";
import { handleGoToMenu } from "../tabs/useFileTabs";

export { ARCHIVE_PATH_MARKER, readForTab, reloadChangedTabs } from "../tabs/fileTabs";
export { restoreSession } from "../tabs/sessions";

export interface TabActions {
  openFile: (path: string) => Promise<void>;
  openPreviewFile: (path: string) => Promise<void>;
  closeTab: (id: string) => Promise<void>;
  handleGoToMenu: () => void | Promise<void>;
}

const TAB_ACTIONS: TabActions = { openFile, openPreviewFile, closeTab: (id) => closeTab(id), handleGoToMenu };

/** For pieces drawn outside a component that supplies the tab logic. */
export const directTabActions: TabActions = TAB_ACTIONS;

export function useTabActions(): TabActions {
  return TAB_ACTIONS;
}
