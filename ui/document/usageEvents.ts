// The content panel's usage events: a screen or file viewed when a tab becomes active, and a
// file edited the first time a tab carries edited text.

import { useEffect, useRef } from "react";
import { trackEvent } from "../stores/telemetry";
import type { Tab } from "../stores/workspaceStore";

const SPECIAL_TAB_TYPES = new Set(["search", "settings", "chat", "diff"]);

export function useViewUsageEvents(activeTab: Tab | undefined, viewType: string): void {
  const activeTabId = activeTab?.id ?? null;
  const viewTypeRef = useRef(viewType);
  viewTypeRef.current = viewType;
  const activeTabRef = useRef(activeTab);
  activeTabRef.current = activeTab;
  useEffect(() => {
    const tab = activeTabRef.current;
    if (!tab) return;
    if (tab.type && SPECIAL_TAB_TYPES.has(tab.type)) trackEvent("screen_view", { name: tab.type });
    else trackEvent("file_viewed", { file_type: viewTypeRef.current });
  }, [activeTabId]);
  const lastEditedTab = useRef<string | null>(null);
  const hasEditedText = activeTab?.editedContent !== undefined && activeTab.editedContent !== "";
  const editedPresent = activeTab?.editedContent !== undefined;
  useEffect(() => {
    const tab = activeTabRef.current;
    if (!tab || !hasEditedText || lastEditedTab.current === tab.id) return;
    lastEditedTab.current = tab.id;
    trackEvent("file_edited", { file_type: viewTypeRef.current });
  }, [activeTabId, editedPresent, hasEditedText]);
}
