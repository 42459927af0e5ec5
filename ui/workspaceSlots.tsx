// Places in the frame that the workspace and document screens fill. Each is an
// empty container of the right size until its screen is plugged in here.

import { PANEL_PARTS } from "./document/viewerRegistry";
import { SearchPanel } from "./workspace/search/SearchPanel";
import { TabBar } from "./workspace/tabs";

export { FolderPicker as HomeScreen } from "./workspace/home/FolderPicker";
export { Sidebar } from "./workspace/sidebar/Sidebar";
export { CollapsedSidebarFlyout } from "./workspace/sidebar/CollapsedSidebarFlyout";

// The workspace's tab logic, sessions, tab strip and search page.
export { restoreSession, saveCurrentSession, useFileTabs } from "./workspace/tabs";
PANEL_PARTS.TabBar = TabBar;
PANEL_PARTS.SearchPanel = SearchPanel;
