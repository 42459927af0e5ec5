// The tab logic and tab strip of a window, as the frame and the content panel use them.

export { useFileTabs, handleGoToMenu } from "./useFileTabs";
export { saveCurrentSession, restoreSession, buildSession } from "./sessions";
export {
  confirmDiscardChanges,
  getModifiedTabs,
  openFile,
  openPreviewFile,
  reloadChangedTabs,
  saveFile,
  ARCHIVE_PATH_MARKER,
} from "./fileTabs";
export { TabBar, type TabBarProps } from "./TabBar";
export { SaveConflictHost } from "./SaveConflict";
