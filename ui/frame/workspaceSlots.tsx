// Places in the frame that the workspace and document screens fill. Each is an
// empty container of the right size until its screen is plugged in here.

import type { PanelParts } from "../document/ContentPanel";
import { EditorToolbar } from "../editor/EditorToolbar";
import { EpubTocPanel } from "../viewers/epub/EpubTocPanel";
import { SearchPanel } from "../workspace/search/SearchPanel";
import { TabBar } from "../workspace/tabs";

export { FolderPicker as HomeScreen } from "../workspace/home/FolderPicker";
export { Sidebar } from "../workspace/sidebar/Sidebar";
export { CollapsedSidebarFlyout } from "../workspace/sidebar/CollapsedSidebarFlyout";

// The workspace's tab logic, sessions, tab strip and search page.
export { restoreSession, saveCurrentSession, useFileTabs } from "../workspace/tabs";
// The question before a save writes over a change made on disk.
export { SaveConflictHost } from "../workspace/tabs";

/** What the content panel shows around a document: the tab strip, search page, edit toolbar and EPUB contents. */
export const PANEL_PARTS: PanelParts = { TabBar, SearchPanel, EditorToolbar, EpubTocPanel };
