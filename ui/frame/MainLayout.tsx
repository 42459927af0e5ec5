import { useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { useGlobalShortcuts } from "./shortcuts";
import { ContentPanel } from "../document/ContentPanel";
import { CollapsedSidebarFlyout, PANEL_PARTS, SaveConflictHost, Sidebar, useFileTabs } from "./workspaceSlots";

export const SIDEBAR_MIN_WIDTH = 200;
export const SIDEBAR_MAX_WIDTH = 500;

/** The sidebar width for a pointer at `offset` pixels from the layout's left edge. */
export function clampSidebarWidth(offset: number): number {
  return Math.min(SIDEBAR_MAX_WIDTH, Math.max(SIDEBAR_MIN_WIDTH, offset));
}

const icon = (d: string, size: string) => (
  <svg className={size} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
    <path d={d} />
  </svg>
);

const ICONS = {
  expand: "M6 17l5-5-5-5M13 17l5-5-5-5",
  search: "M11 19a8 8 0 1 0 0-16 8 8 0 0 0 0 16zM21 21l-4.35-4.35",
  settings:
    "M12 15a3 3 0 1 0 0-6 3 3 0 0 0 0 6zM19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z",
  sparkles: "M12 3l1.9 5.1L19 10l-5.1 1.9L12 17l-1.9-5.1L5 10l5.1-1.9zM19 15l.9 2.1L22 18l-2.1.9L19 21l-.9-2.1L16 18l2.1-.9z",
  home: "M3 10.5L12 3l9 7.5V20a1 1 0 0 1-1 1h-5v-6h-6v6H4a1 1 0 0 1-1-1z",
};

function RailButton({ title, onClick, children }: { title: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={onClick}
      className="flex w-full items-center justify-center py-2 text-theme-secondary hover:bg-theme-hover hover:text-theme-primary"
    >
      {children}
    </button>
  );
}

function CollapsedRail() {
  const { t } = useTranslation();
  const { handleGoToMenu } = useFileTabs();
  const openAndExpand = (open: () => void) => () => {
    open();
    useWorkspaceStore.getState().toggleSidebar();
  };
  const ws = useWorkspaceStore.getState;
  return (
    <div className="flex w-[2.5rem] shrink-0 flex-col items-center border-r border-[var(--theme-border-primary)] bg-theme-secondary">
      <button
        type="button"
        title={t("sidebar.expandSidebar")}
        aria-label={t("sidebar.expandSidebar")}
        onClick={() => ws().toggleSidebar()}
        className="flex h-[45px] w-full shrink-0 items-center justify-center border-b border-[var(--theme-border-primary)] text-theme-secondary hover:bg-theme-hover hover:text-theme-primary"
      >
        {icon(ICONS.expand, "h-[1rem] w-[1rem]")}
      </button>
      <CollapsedSidebarFlyout />
      <div className="flex w-full flex-col border-t border-[var(--theme-border-primary)]">
        <RailButton title={t("sidebar.search")} onClick={openAndExpand(() => ws().openSearchTab())}>
          {icon(ICONS.search, "h-[1.25rem] w-[1.25rem]")}
        </RailButton>
        <RailButton title={t("sidebar.settings")} onClick={openAndExpand(() => ws().openSettingsTab())}>
          {icon(ICONS.settings, "h-[1.25rem] w-[1.25rem]")}
        </RailButton>
        <RailButton title={t("sidebar.aiChat")} onClick={openAndExpand(() => ws().openChatTab())}>
          {icon(ICONS.sparkles, "h-[1.25rem] w-[1.25rem]")}
        </RailButton>
        <RailButton title={t("sidebar.homeMenu")} onClick={handleGoToMenu}>
          {icon(ICONS.home, "h-[1.25rem] w-[1.25rem]")}
        </RailButton>
      </div>
    </div>
  );
}

export function MainLayout() {
  useGlobalShortcuts();
  const sidebarWidth = useWorkspaceStore((s) => s.sidebarWidth);
  const sidebarCollapsed = useWorkspaceStore((s) => s.sidebarCollapsed) === true;
  const [resizing, setResizing] = useState(false);
  const layoutRef = useRef<HTMLDivElement>(null);

  const onMouseMove = (event: ReactMouseEvent<HTMLDivElement>) => {
    if (!resizing || !layoutRef.current) return;
    const left = layoutRef.current.getBoundingClientRect().left;
    useWorkspaceStore.getState().setSidebarWidth(clampSidebarWidth(event.clientX - left));
  };
  const stopResizing = () => setResizing(false);
  const width = typeof sidebarWidth === "number" && Number.isFinite(sidebarWidth) ? sidebarWidth : 280;

  return (
    <div
      ref={layoutRef}
      className="flex min-h-0 flex-1 bg-theme-primary"
      onMouseMove={onMouseMove}
      onMouseUp={stopResizing}
      onMouseLeave={stopResizing}
    >
      {sidebarCollapsed ? (
        <CollapsedRail />
      ) : (
        <>
          <div className="shrink-0 overflow-hidden" style={{ width }}>
            <Sidebar />
          </div>
          <div
            className="resize-handle w-px shrink-0 cursor-col-resize"
            role="separator"
            aria-orientation="vertical"
            onMouseDown={(event) => {
              event.preventDefault();
              setResizing(true);
            }}
          />
        </>
      )}
      <div className="content-panel-host relative min-w-0 flex-1 overflow-hidden">
        <ContentPanel parts={PANEL_PARTS} />
        <SaveConflictHost />
      </div>
    </div>
  );
}
