import { useTranslation } from "react-i18next";
import type { TFunction } from "i18next";
import { useShallow } from "zustand/react/shallow";
import { ContextMenu, revealInFileManager, type ContextMenuItem } from "../../lib/ContextMenu";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { closeAllTabs, closeOtherTabs, closeTab, closeTabsToLeft, closeTabsToRight } from "./fileTabs";
import { hasFilePath } from "./tabDisplay";

export interface TabMenuState {
  x: number;
  y: number;
  tabId: string;
}

export type TabMenuItem = ContextMenuItem;

interface MenuInputs {
  tabs: readonly Tab[];
  previewTabId: string | null;
  recentlyClosedCount: number;
}

function copyText(text: string): void {
  navigator.clipboard?.writeText(text).catch((error: unknown) => console.error("[tabs] copy failed:", error));
}

/** The entries of the menu of one tab, in their order. */
export function tabMenuItems(tabId: string, inputs: MenuInputs, t: TFunction): TabMenuItem[] {
  const { tabs, previewTabId, recentlyClosedCount } = inputs;
  const index = tabs.findIndex((tab) => tab.id === tabId);
  const tab = index === -1 ? undefined : tabs[index];
  const ws = () => useWorkspaceStore.getState();
  const items: TabMenuItem[] = [];
  if (tab && (tab.id === previewTabId || tab.isPreview)) {
    items.push({ label: t("tabs.pinTab"), action: () => ws().pinTab(tabId) }, "separator");
  }
  items.push(
    { label: t("tabs.close"), action: () => closeTab(tabId) },
    { label: t("tabs.closeOthers"), action: () => closeOtherTabs(tabId), disabled: tabs.length <= 1 },
    { label: t("tabs.closeToLeft"), action: () => closeTabsToLeft(tabId), disabled: index <= 0 },
    {
      label: t("tabs.closeToRight"),
      action: () => closeTabsToRight(tabId),
      disabled: index === -1 || index === tabs.length - 1,
    },
    { label: t("tabs.closeAll"), action: () => closeAllTabs() },
    "separator",
    { label: t("tabs.reopenLastClosed"), action: () => ws().reopenLastClosed(), disabled: recentlyClosedCount === 0 },
  );
  if (tab && hasFilePath(tab)) {
    const { path, name } = tab;
    items.push(
      "separator",
      { label: t("tabs.copyPath"), action: () => copyText(path) },
      { label: t("tabs.copyName"), action: () => copyText(name) },
      {
        label: t("tabs.revealInExplorer"),
        action: () => revealInFileManager(path).catch((error: unknown) => console.error("[tabs] reveal failed:", error)),
      },
    );
  }
  return items;
}

/** The menu of one tab; its entries follow the strip while it is open. */
export function TabContextMenu({ menu, onClose }: { menu: TabMenuState; onClose: () => void }) {
  const { t } = useTranslation();
  const { tabs, previewTabId, recentlyClosedCount } = useWorkspaceStore(
    useShallow((s) => ({ tabs: s.tabs, previewTabId: s.previewTabId, recentlyClosedCount: s.recentlyClosed.length })),
  );
  const items = tabMenuItems(menu.tabId, { tabs, previewTabId, recentlyClosedCount }, t);
  return <ContextMenu x={menu.x} y={menu.y} items={items} onClose={onClose} />;
}
