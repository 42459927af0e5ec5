import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { KeyboardEvent as ReactKeyboardEvent, MouseEvent as ReactMouseEvent, MutableRefObject } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { getIconStylePack } from "../../themes/icons";
import { useSettingsStore } from "../../stores/settingsStore";
import { isTabModified, useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import { closeTab } from "./fileTabs";
import { TabContextMenu, type TabMenuState } from "./TabContextMenu";
import { displayName as shownName, iconColor, isEditable, isEpubTab, isMarkdownTab, specialNameKey } from "./tabDisplay";
import {
  ChevronIcon,
  CrossIcon,
  DocumentOutlineIcon,
  EditIcon,
  EyeIcon,
  GearIcon,
  MagnifierIcon,
  NavigationIcon,
  SparklesIcon,
} from "./tabIcons";
import "./tabs.css";

const SCROLL_STEP_PX = 200;

function TabIcon({ tab }: { tab: Tab }) {
  const { showIcons, pack } = useSettingsStore(
    useShallow((s) => ({ showIcons: s.tabsShowFileTypeIcons, pack: s.iconStylePack })),
  );
  const cls = "h-4 w-4 shrink-0";
  if (tab.type === "search") return <MagnifierIcon className={`${cls} text-theme-accent`} />;
  if (tab.type === "settings") return <GearIcon className={`${cls} text-theme-accent`} />;
  if (tab.type === "chat") return <SparklesIcon className={`${cls} text-theme-accent`} />;
  if (!showIcons) return <DocumentOutlineIcon className={`${cls} text-theme-accent`} />;
  const FileGlyph = getIconStylePack(pack).file;
  return (
    <span className="inline-flex shrink-0" style={{ color: iconColor(tab, true) }} data-icon="file">
      <FileGlyph className={cls} />
    </span>
  );
}

export interface TabItemProps {
  tab: Tab;
  displayName: string;
  isActive: boolean;
  isPreview: boolean;
  onActivate: () => void;
  onClose: (event: ReactMouseEvent) => void;
  onDoubleClick: () => void;
  onContextMenu: (event: ReactMouseEvent) => void;
  itemRef?: (element: HTMLDivElement | null) => void;
}

export const TabItem = memo(function TabItem({
  tab,
  displayName,
  isActive,
  isPreview,
  onActivate,
  onClose,
  onDoubleClick,
  onContextMenu,
  itemRef,
}: TabItemProps) {
  const { t } = useTranslation();
  const modified = isTabModified(tab);
  const onKeyDown = (event: ReactKeyboardEvent) => {
    // Keys pressed on the close button belong to the button.
    if (event.target !== event.currentTarget) return;
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onActivate();
    }
  };
  const onAuxClick = (event: ReactMouseEvent) => {
    if (event.button !== 1) return;
    event.preventDefault();
    event.stopPropagation();
    onClose(event);
  };
  return (
    <div
      ref={itemRef}
      role="tab"
      tabIndex={0}
      aria-selected={isActive}
      data-tab-id={tab.id}
      className={`tab-item group${isActive ? " active" : ""}${modified ? " modified" : ""}`}
      onClick={onActivate}
      onDoubleClick={onDoubleClick}
      onMouseDown={(event) => {
        // Keeps the middle button from starting the page's auto-scroll.
        if (event.button === 1) event.preventDefault();
      }}
      onAuxClick={onAuxClick}
      onContextMenu={onContextMenu}
      onKeyDown={onKeyDown}
    >
      <TabIcon tab={tab} />
      {isPreview ? <EyeIcon className="h-[0.875rem] w-[0.875rem] shrink-0 text-theme-muted" /> : null}
      <span className={`tab-name truncate${isPreview ? " italic" : ""}`} title={tab.path || tab.name}>
        {displayName}
      </span>
      <span className="tab-end">
        {modified ? <span className="tab-modified-dot" title={t("tabs.unsavedChanges")} /> : null}
        <button
          type="button"
          className="tab-close"
          title={t("tabs.closeTab")}
          aria-label={t("tabs.closeTab")}
          onClick={(event) => {
            event.stopPropagation();
            onClose(event);
          }}
        >
          <CrossIcon className="h-[0.875rem] w-[0.875rem]" />
        </button>
      </span>
    </div>
  );
});

export interface TabBarEntryProps {
  tabId: string;
  activeTabRef: MutableRefObject<HTMLDivElement | null>;
  onContextMenu: (event: ReactMouseEvent, tabId: string) => void;
  hideFileExtensions: boolean;
}

/** One entry follows only its own record, so typing in a tab redraws that entry alone. */
export const TabBarEntry = memo(function TabBarEntry({
  tabId,
  activeTabRef,
  onContextMenu,
  hideFileExtensions,
}: TabBarEntryProps) {
  const { t } = useTranslation();
  const tab = useWorkspaceStore((s) => s.tabs.find((t) => t.id === tabId));
  const isActive = useWorkspaceStore((s) => s.activeTabId === tabId);
  const isPreview = useWorkspaceStore((s) => s.previewTabId === tabId) || tab?.isPreview === true;

  const onActivate = useCallback(() => {
    const s = useWorkspaceStore.getState();
    if (s.previewTabId === tabId && s.activeTabId === tabId) s.pinTab(tabId);
    else s.setActiveTab(tabId);
  }, [tabId]);
  const onDoubleClick = useCallback(() => useWorkspaceStore.getState().pinTab(tabId), [tabId]);
  const onClose = useCallback((event: ReactMouseEvent) => void closeTab(tabId, event), [tabId]);
  const onMenu = useCallback(
    (event: ReactMouseEvent) => {
      event.preventDefault();
      event.stopPropagation();
      onContextMenu(event, tabId);
    },
    [onContextMenu, tabId],
  );
  const itemRef = useCallback(
    (element: HTMLDivElement | null) => {
      if (isActive) activeTabRef.current = element;
    },
    [isActive, activeTabRef],
  );

  if (!tab) return null;
  return (
    <TabItem
      tab={tab}
      displayName={specialNameKey(tab) ? t(specialNameKey(tab)!) : shownName(tab.name, hideFileExtensions)}
      isActive={isActive}
      isPreview={isPreview}
      onActivate={onActivate}
      onClose={onClose}
      onDoubleClick={onDoubleClick}
      onContextMenu={onMenu}
      itemRef={itemRef}
    />
  );
});

export interface TabScrollButtonProps {
  direction: "left" | "right";
  onClick: () => void;
  disabled: boolean;
}

export function TabScrollButton({ direction, onClick, disabled }: TabScrollButtonProps) {
  const { t } = useTranslation();
  const label = t(direction === "left" ? "tabs.scrollLeft" : "tabs.scrollRight");
  return (
    <button
      type="button"
      className={`tab-scroll-button tab-scroll-${direction}`}
      title={label}
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
    >
      <ChevronIcon direction={direction} className="h-4 w-4" />
    </button>
  );
}

function BarToggles({ isEditableViewType }: TabBarProps) {
  const { t } = useTranslation();
  const activeTab = useWorkspaceStore((s) => s.tabs.find((tab) => tab.id === s.activeTabId) ?? null);
  const editingTabId = useWorkspaceStore((s) => s.editingTabId);
  const tocVisible = useSettingsStore((s) => s.tocVisible);
  const showNavigation = activeTab !== null && (isMarkdownTab(activeTab) || isEpubTab(activeTab));
  const editing = activeTab !== null && editingTabId === activeTab.id;
  const canEdit = activeTab !== null && isEditable(activeTab, isEditableViewType);
  const editLabel = t(editing ? "tabs.exitEditMode" : "tabs.editFile");
  const navLabel = t(tocVisible ? "tabs.hideNavigation" : "tabs.showNavigation");
  return (
    <div className="tab-toggles">
      {showNavigation ? (
        <button
          type="button"
          className={`tab-toggle${tocVisible ? " on" : ""}`}
          title={navLabel}
          aria-label={navLabel}
          aria-pressed={tocVisible}
          onClick={() => useSettingsStore.getState().setTocVisible(!tocVisible)}
        >
          <NavigationIcon className="h-5 w-5" />
        </button>
      ) : null}
      <button
        type="button"
        className={`tab-toggle tab-edit-toggle${editing ? " on" : ""}`}
        title={editLabel}
        aria-label={editLabel}
        aria-pressed={editing}
        disabled={!editing && !canEdit}
        onClick={() => {
          const ws = useWorkspaceStore.getState();
          if (editing) ws.exitEditMode();
          else if (activeTab && canEdit) ws.setEditingTab(activeTab.id);
        }}
      >
        <EditIcon className="h-5 w-5" />
      </button>
    </div>
  );
}

const tabEntries = (strip: HTMLElement) => [...strip.children].filter((el): el is HTMLElement => el instanceof HTMLElement);

/**
 * Tabs that stand only partly in the strip's view are not drawn, so no tab is
 * cut off mid-name at the strip's edge: every tab shown is shown whole, and
 * its own ellipsis is the only cut. The active tab is always drawn.
 */
export function markCutTabs(strip: HTMLElement): void {
  const start = strip.scrollLeft;
  const end = start + strip.clientWidth;
  for (const el of tabEntries(strip)) {
    const cut = !el.classList.contains("active") && (el.offsetLeft < start - 0.5 || el.offsetLeft + el.offsetWidth > end + 0.5);
    if (cut) el.dataset.cut = "";
    else delete el.dataset.cut;
  }
}

/**
 * The strip's scroll position that shows the tab whole, as near the middle as
 * it can while the strip starts at a tab's left edge (no tab cut there).
 */
export function scrollShowingWhole(strip: HTMLElement, tab: HTMLElement): number {
  const width = strip.clientWidth;
  const max = Math.max(0, strip.scrollWidth - width);
  const tabStart = tab.offsetLeft;
  const tabEnd = tabStart + tab.offsetWidth;
  const centred = Math.min(max, Math.max(0, tabStart - (width - tab.offsetWidth) / 2));
  // The last tab start at or before the centred position that still shows the tab's end.
  let best = Math.min(tabStart, max);
  for (const el of tabEntries(strip)) {
    const left = el.offsetLeft;
    if (left <= centred + 0.5 && left <= tabStart && left + width >= tabEnd - 0.5 && left <= max + 0.5) best = left;
  }
  if (best + width < tabEnd) best = Math.min(max, tabEnd - width);
  return best;
}

/** What the panel tells the strip about view types; the viewer registry sits above the strip. */
export interface TabBarProps {
  isEditableViewType: (viewType: string) => boolean;
}

/** The strip of tabs at the top of the content panel. */
export function TabBar({ isEditableViewType }: TabBarProps) {
  const tabIds = useWorkspaceStore(useShallow((s) => s.tabs.map((t) => t.id)));
  const activeTabId = useWorkspaceStore((s) => s.activeTabId);
  const hideFileExtensions = useSettingsStore((s) => s.hideFileExtensions);
  const [menu, setMenu] = useState<TabMenuState | null>(null);
  const [canLeft, setCanLeft] = useState(false);
  const [canRight, setCanRight] = useState(false);
  const stripRef = useRef<HTMLDivElement | null>(null);
  const activeTabRef = useRef<HTMLDivElement | null>(null);
  const hasTabs = tabIds.length > 0;

  const updateScrollFlags = useCallback(() => {
    const strip = stripRef.current;
    if (!strip) return;
    setCanLeft(strip.scrollLeft > 1);
    setCanRight(strip.scrollLeft < strip.scrollWidth - strip.clientWidth - 1);
    markCutTabs(strip);
  }, []);

  useLayoutEffect(() => {
    updateScrollFlags();
  }, [tabIds.length, hasTabs, updateScrollFlags]);

  // The strip's size and each tab's (a renamed or edited tab) change what is cut.
  useEffect(() => {
    const strip = stripRef.current;
    if (!strip || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => updateScrollFlags());
    observer.observe(strip);
    for (const child of strip.children) observer.observe(child);
    return () => observer.disconnect();
  }, [hasTabs, tabIds, updateScrollFlags]);

  // Only the strip scrolls: scrollIntoView would also move the panels around it.
  useEffect(() => {
    const strip = stripRef.current;
    const element = activeTabRef.current;
    if (!strip || !element || element.dataset.tabId !== activeTabId) return;
    const left = scrollShowingWhole(strip, element);
    if (Math.abs(left - strip.scrollLeft) >= 1) strip.scrollTo?.({ left, behavior: "smooth" });
  }, [activeTabId, tabIds.length]);

  const onContextMenu = useCallback((event: ReactMouseEvent, tabId: string) => {
    setMenu({ x: event.clientX, y: event.clientY, tabId });
  }, []);
  const closeMenu = useCallback(() => setMenu(null), []);

  if (!hasTabs) return null;

  const scrollBy = (amount: number) => stripRef.current?.scrollBy?.({ left: amount, behavior: "smooth" });
  const onWheel = (event: React.WheelEvent) => {
    const strip = stripRef.current;
    if (strip && Math.abs(event.deltaY) > Math.abs(event.deltaX)) strip.scrollLeft += event.deltaY;
  };

  return (
    <div className="tab-bar" role="tablist">
      <TabScrollButton direction="left" disabled={!canLeft} onClick={() => scrollBy(-SCROLL_STEP_PX)} />
      <div className="tab-strip" ref={stripRef} onScroll={updateScrollFlags} onWheel={onWheel}>
        {tabIds.map((id) => (
          <TabBarEntry
            key={id}
            tabId={id}
            activeTabRef={activeTabRef}
            onContextMenu={onContextMenu}
            hideFileExtensions={hideFileExtensions}
          />
        ))}
      </div>
      <TabScrollButton direction="right" disabled={!canRight} onClick={() => scrollBy(SCROLL_STEP_PX)} />
      <BarToggles isEditableViewType={isEditableViewType} />
      {menu ? <TabContextMenu menu={menu} onClose={closeMenu} /> : null}
    </div>
  );
}
