// The expanded sidebar: the folder's name, the filter bar, the tree and the
// footer buttons. It watches the folder for as long as it is on screen.

import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { invoke } from "../../lib/ipc";
import type { FolderScanResult } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { CHAT_TAB_ID, SEARCH_TAB_ID, SETTINGS_TAB_ID, useWorkspaceStore } from "../../stores/workspaceStore";
import { FileTypeFilterDialog } from "../folder/FileTypeFilterDialog";
import { useTabActions } from "../folder/tabOps";
import { baseName, refreshTree } from "../folder/useFolderTree";
import { FileTree } from "../tree/FileTree";
import { ChatIcon, CloseIcon, CollapseIcon, FunnelIcon, GearIcon, HomeIcon, SearchIcon, Spinner } from "../tree/uiIcons";
import { useFolderWatcher } from "./useFolderWatcher";
import "../tree/workspace.css";

const FOOTER_ICON_SIZES: Record<string, string> = { small: "1rem", medium: "1.25rem", large: "1.5rem" };

export function footerIconSize(setting: unknown): string {
  return (typeof setting === "string" && FOOTER_ICON_SIZES[setting]) || "1.25rem";
}

/** The folder's last path piece, or "Files" for none or the root. */
export function folderDisplayName(folder: string | null): string {
  return (folder && baseName(folder)) || "Files";
}

const HEADER_BUTTON =
  "flex h-7 w-7 items-center justify-center rounded text-theme-secondary hover:bg-theme-hover hover:text-theme-primary disabled:opacity-50";

export function Sidebar() {
  const { t } = useTranslation();
  const { handleGoToMenu } = useTabActions();
  const { folder, isLoading, openTabIds } = useWorkspaceStore(
    useShallow((s) => ({
      folder: s.selectedFolder,
      isLoading: s.isLoading,
      openTabIds: s.tabs
        .filter((tab) => tab.id === SETTINGS_TAB_ID || tab.id === SEARCH_TAB_ID || tab.id === CHAT_TAB_ID)
        .map((tab) => tab.id)
        .join(","),
    })),
  );
  const { iconSize, showHiddenWhenFiltering } = useSettingsStore(
    useShallow((s) => ({ iconSize: s.sidebarIconSize, showHiddenWhenFiltering: s.showHiddenWhenFiltering })),
  );
  const filter = useProjectsStore((s) => (folder ? s.projects.find((p) => p.path === folder)?.fileTypeFilter ?? null : null));

  const [barOpen, setBarOpen] = useState(false);
  const [filterText, setFilterText] = useState("");
  const [scanning, setScanning] = useState(false);
  const [scan, setScan] = useState<FolderScanResult | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);

  useFolderWatcher();

  // On mount and whenever the bar opens or closes, read the tree with or without hidden entries.
  useEffect(() => {
    if (barOpen) {
      inputRef.current?.focus();
      if (useSettingsStore.getState().showHiddenWhenFiltering === true) void refreshTree({ showHidden: true });
    } else {
      setFilterText("");
      void refreshTree({ showHidden: false });
    }
  }, [barOpen]);

  const openFileTypes = async () => {
    if (!folder || scanning) return;
    setScanning(true);
    try {
      setScan(await invoke<FolderScanResult>("scan_folder_file_types", { path: folder }));
    } catch {
      // A failed scan shows no dialog.
    } finally {
      setScanning(false);
    }
  };

  const confirmFileTypes = (extensions: string[]) => {
    const projects = useProjectsStore.getState();
    const project = folder ? projects.getProjectByPath(folder) : undefined;
    if (project) projects.setFileTypeFilter(project.id, { enabledExtensions: extensions, scannedAt: Date.now() });
    setScan(null);
    void refreshTree({ showHidden: barOpen && showHiddenWhenFiltering === true });
  };

  const size = footerIconSize(iconSize);
  const open = new Set(openTabIds.split(","));
  const ws = useWorkspaceStore.getState;
  const footer = [
    { key: "sidebar.settings", Icon: GearIcon, action: () => ws().openSettingsTab(), on: open.has(SETTINGS_TAB_ID) },
    { key: "sidebar.search", Icon: SearchIcon, action: () => ws().openSearchTab(), on: open.has(SEARCH_TAB_ID) },
    { key: "sidebar.aiChat", Icon: ChatIcon, action: () => ws().openChatTab(), on: open.has(CHAT_TAB_ID) },
    { key: "sidebar.homeMenu", Icon: HomeIcon, action: () => void handleGoToMenu(), on: false },
  ];

  return (
    <div className="sidebar flex h-full flex-col bg-theme-secondary" data-testid="sidebar">
      <div className="flex h-[45px] shrink-0 items-center gap-1 border-b border-[var(--theme-border-primary)] px-3">
        <h2 className="min-w-0 flex-1 truncate font-semibold" title={folder ?? undefined}>
          {folderDisplayName(folder)}
        </h2>
        <button
          type="button"
          className={HEADER_BUTTON}
          style={barOpen ? { color: "var(--theme-accent-primary)", background: "var(--theme-bg-hover)" } : undefined}
          title={t("sidebar.filterBar")}
          aria-label={t("sidebar.filterBar")}
          aria-pressed={barOpen}
          disabled={isLoading}
          onClick={() => folder && setBarOpen((v) => !v)}
        >
          {barOpen && isLoading ? <Spinner className="h-4 w-4" /> : <FunnelIcon className="h-4 w-4" />}
        </button>
        <button
          type="button"
          className={HEADER_BUTTON}
          title={t("sidebar.collapseSidebar")}
          aria-label={t("sidebar.collapseSidebar")}
          onClick={() => ws().toggleSidebar()}
        >
          <CollapseIcon className="h-4 w-4" />
        </button>
      </div>
      {barOpen && (
        <div className="flex h-[45px] shrink-0 items-center gap-1 border-b border-[var(--theme-border-primary)] px-2">
          <SearchIcon className="h-4 w-4 shrink-0 text-theme-muted" />
          <input
            ref={inputRef}
            className="min-w-0 flex-1 bg-transparent px-1 text-sm text-theme-primary outline-none"
            placeholder={t("sidebar.filterPlaceholder")}
            value={filterText}
            onChange={(event) => setFilterText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Escape") return;
              if (filterText) setFilterText("");
              else setBarOpen(false);
            }}
          />
          <button
            type="button"
            className={`${HEADER_BUTTON} w-auto min-w-7 gap-0.5 px-1`}
            title={t("sidebar.filterFileTypeButton")}
            aria-label={t("sidebar.filterFileTypeButton")}
            disabled={scanning}
            onClick={() => void openFileTypes()}
          >
            {scanning ? <Spinner className="h-4 w-4" /> : <FunnelIcon className="h-4 w-4" />}
            {filter && !scanning && (
              <span className="text-xs" style={{ color: "var(--theme-accent-primary)" }} data-testid="filter-count">
                {filter.enabledExtensions.length}
              </span>
            )}
          </button>
          <button
            type="button"
            className={HEADER_BUTTON}
            title={t("sidebar.closeFilter")}
            aria-label={t("sidebar.closeFilter")}
            onClick={() => setBarOpen(false)}
          >
            <CloseIcon className="h-4 w-4" />
          </button>
        </div>
      )}
      <div className="relative min-h-0 flex-1 overflow-auto">
        <FileTree filterText={filterText} />
        {isLoading && barOpen && (
          <div className="absolute inset-0 flex items-center justify-center bg-theme-secondary/60" data-testid="tree-loading">
            <Spinner className="h-6 w-6 text-theme-accent" />
          </div>
        )}
      </div>
      <div className="flex shrink-0 items-center justify-around border-t border-[var(--theme-border-primary)] py-1.5">
        {footer.map(({ key, Icon, action, on }) => (
          <button
            key={key}
            type="button"
            className="rounded p-1.5 hover:bg-theme-hover"
            style={{ color: on ? "var(--theme-accent-primary)" : "var(--theme-text-secondary)" }}
            title={t(key)}
            aria-label={t(key)}
            onClick={action}
          >
            <Icon style={{ width: size, height: size }} />
          </button>
        ))}
      </div>
      {scan && (
        <FileTypeFilterDialog
          isOpen
          scanResult={scan}
          existingFilter={filter}
          onClose={() => setScan(null)}
          onConfirm={confirmFileTypes}
        />
      )}
    </div>
  );
}
