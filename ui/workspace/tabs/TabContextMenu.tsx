import { useEffect, useLayoutEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { TFunction } from "i18next";
import { revealItemInDir } from "../../lib/shell";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { closeAllTabs, closeOtherTabs, closeTab, closeTabsToLeft, closeTabsToRight } from "./fileTabs";
import { hasFilePath } from "./tabDisplay";

export interface TabMenuState {
  x: number;
  y: number;
  tabId: string;
}

export type TabMenuItem = "separator" | { label: string; action: () => unknown; disabled?: boolean };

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
        action: () => revealItemInDir([path]).catch((error: unknown) => console.error("[tabs] reveal failed:", error)),
      },
    );
  }
  return items;
}

const MARGIN_PX = 4;

export function TabContextMenu({ menu, onClose }: { menu: TabMenuState; onClose: () => void }) {
  const { t } = useTranslation();
  const inputs = useWorkspaceStore((s) => s);
  const items = tabMenuItems(
    menu.tabId,
    { tabs: inputs.tabs, previewTabId: inputs.previewTabId, recentlyClosedCount: inputs.recentlyClosed.length },
    t,
  );
  const ref = useRef<HTMLDivElement>(null);

  // Kept inside the window once its size is known, before it is painted.
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const rect = element.getBoundingClientRect();
    element.style.left = `${Math.max(0, Math.min(menu.x, window.innerWidth - rect.width - MARGIN_PX))}px`;
    element.style.top = `${Math.max(0, Math.min(menu.y, window.innerHeight - rect.height - MARGIN_PX))}px`;
  }, [menu.x, menu.y]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [onClose]);

  return (
    <>
      <div
        className="fixed inset-0"
        style={{ zIndex: 999 }}
        onClick={onClose}
        onContextMenu={(event) => {
          event.preventDefault();
          onClose();
        }}
      />
      <div
        ref={ref}
        role="menu"
        className="tab-menu fixed"
        style={{ left: menu.x, top: menu.y, zIndex: 1000 }}
      >
        {items.map((item, i) =>
          item === "separator" ? (
            <div key={`sep-${i}`} role="separator" className="tab-menu-separator" />
          ) : (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              className="tab-menu-item"
              disabled={item.disabled}
              onClick={() => {
                onClose();
                void item.action();
              }}
            >
              {item.label}
            </button>
          ),
        )}
      </div>
    </>
  );
}
