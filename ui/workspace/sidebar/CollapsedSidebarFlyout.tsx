// The collapsed rail's folder button and the compact tree that opens beside it
// while the pointer rests on it.

import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { getFileCategory } from "../../formats/fileTypes";
import type { FileNode } from "../../lib/types";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { getIconStylePack } from "../../themes/icons";
import { useTabActions } from "../folder/tabOps";
import { CATEGORY_ICON_COLORS } from "../tree/FileTree";
import { ExpandIcon } from "../tree/uiIcons";
import { folderDisplayName } from "./Sidebar";

const CLOSE_DELAY_MS = 150;

export interface FlyoutTreeNodeProps {
  node: FileNode;
  level: number;
  onFileClick: (node: FileNode) => void;
}

export function FlyoutTreeNode({ node, level, onFileClick }: FlyoutTreeNodeProps) {
  const [expanded, setExpanded] = useState(false);
  const pack = getIconStylePack(useSettingsStore((s) => s.iconStylePack));
  const isContainer = node.isDirectory || node.isArchive;
  let icon;
  if (node.isDirectory && !node.isArchive) {
    const Glyph = expanded ? pack.folderOpen : pack.folder;
    icon = <Glyph className="h-4 w-4 shrink-0" style={{ color: expanded ? "var(--theme-icon-folder-open)" : "var(--theme-icon-folder)" }} />;
  } else {
    const color = node.isArchive ? undefined : CATEGORY_ICON_COLORS[getFileCategory(node.name, node.extension)];
    icon = <pack.file className="h-4 w-4 shrink-0" style={color ? { color } : undefined} />;
  }
  return (
    <>
      <button
        type="button"
        className="flex w-full items-center gap-2 py-0.5 pr-2 text-left text-[0.875rem] hover:bg-gray-100 dark:hover:bg-gray-800"
        style={{ paddingLeft: level * 16 + 8 }}
        data-path={node.path}
        onClick={() => (isContainer ? setExpanded((v) => !v) : onFileClick(node))}
      >
        {isContainer ? (
          <pack.chevron
            className="h-4 w-4 shrink-0"
            style={{ color: "var(--theme-icon-chevron)", transform: expanded ? "rotate(90deg)" : undefined }}
          />
        ) : (
          <span className="h-4 w-4 shrink-0" />
        )}
        {icon}
        <span className="truncate">{node.name}</span>
      </button>
      {isContainer &&
        expanded &&
        node.children?.map((child) => (
          <FlyoutTreeNode key={child.path} node={child} level={level + 1} onFileClick={onFileClick} />
        ))}
    </>
  );
}

export function CollapsedSidebarFlyout() {
  const { t } = useTranslation();
  const tree = useWorkspaceStore((s) => s.folderTree);
  const folder = useWorkspaceStore((s) => s.selectedFolder);
  const pack = getIconStylePack(useSettingsStore((s) => s.iconStylePack));
  const { openFile } = useTabActions();
  const [open, setOpen] = useState(false);
  const [top, setTop] = useState(0);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);

  const cancelClose = useCallback(() => {
    if (closeTimer.current) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  }, []);
  const scheduleClose = useCallback(() => {
    cancelClose();
    closeTimer.current = setTimeout(() => {
      closeTimer.current = null;
      setOpen(false);
    }, CLOSE_DELAY_MS);
  }, [cancelClose]);

  useEffect(() => cancelClose, [cancelClose]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (buttonRef.current?.contains(target) || panelRef.current?.contains(target)) return;
      cancelClose();
      setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open, cancelClose]);

  if (!tree) return <div className="flex-1" />;

  const name = folderDisplayName(folder);
  const onFileClick = (node: FileNode) => {
    void openFile(node.path);
    setOpen(false);
  };

  return (
    <div className="flex w-full flex-1 flex-col">
      <button
        ref={buttonRef}
        type="button"
        className="flex w-full items-center justify-center py-2 text-theme-secondary hover:bg-theme-hover hover:text-theme-primary"
        title={name}
        aria-label={name}
        onMouseEnter={() => {
          cancelClose();
          setTop(buttonRef.current?.getBoundingClientRect().top ?? 0);
          setOpen(true);
        }}
        onMouseLeave={scheduleClose}
      >
        <pack.folder style={{ width: "1.25rem", height: "1.25rem", color: "var(--theme-icon-folder)" }} />
      </button>
      {open && (
        <div
          ref={panelRef}
          className="fixed z-50 flex max-h-[70vh] w-[260px] flex-col overflow-hidden rounded-md border border-[var(--theme-border-primary)] bg-theme-secondary shadow-lg"
          style={{ left: 42, top }}
          data-testid="sidebar-flyout"
          onMouseEnter={cancelClose}
          onMouseLeave={scheduleClose}
        >
          <div className="flex h-[45px] shrink-0 items-center gap-1 border-b border-[var(--theme-border-primary)] px-3">
            <span className="min-w-0 flex-1 truncate text-sm font-semibold">{name}</span>
            <button
              type="button"
              className="rounded p-1 text-theme-secondary hover:bg-theme-hover"
              title={t("sidebar.expandSidebar")}
              aria-label={t("sidebar.expandSidebar")}
              onClick={() => {
                setOpen(false);
                useWorkspaceStore.getState().toggleSidebar();
              }}
            >
              <ExpandIcon className="h-4 w-4" />
            </button>
          </div>
          <div className="overflow-y-auto py-1">
            {tree.children?.map((child) => (
              <FlyoutTreeNode key={child.path} node={child} level={0} onFileClick={onFileClick} />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
