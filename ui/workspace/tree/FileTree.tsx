// The tree of the window's open folder: rows that open files into tabs,
// folders and archives that expand, a name filter, and room for the inline
// inputs (InlineInputs.tsx) and the entry menu (entryMenu.ts).

import { createContext, memo, useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import type { CSSProperties, KeyboardEvent as ReactKeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { getFileCategory, type FileCategory } from "../../formats/fileTypes";
import { invoke } from "../../lib/ipc";
import type { FileNode } from "../../lib/types";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { getIconStylePack } from "../../themes/icons";
import { ContextMenu } from "../../lib/ContextMenu";
import { directTabActions, useTabActions, type TabActions } from "../folder/tabOps";
import { buildMenuItems, type ContextMenuState } from "./entryMenu";
import { InlineCreateInput, InlineRenameInput, type InlineInputState, type RenameState } from "./InlineInputs";
import { HiddenEntryIcon } from "./uiIcons";
import { nameMatcher } from "./nameFilter";
import { drawnRows, useRowViewport, windowRange } from "../../lib/rowWindow";
import { CREATE_ROW_KEY, flattenTree, type TreeRow } from "./treeRows";

export const CATEGORY_ICON_COLORS: Record<FileCategory, string> = {
  markdown: "var(--theme-icon-markdown)",
  code: "var(--theme-icon-code)",
  config: "var(--theme-icon-config)",
  data: "var(--theme-icon-data)",
  image: "var(--theme-icon-image)",
  text: "var(--theme-icon-text)",
};

export interface FileTreeContextValue {
  contextMenu: ContextMenuState | null;
  setContextMenu: (menu: ContextMenuState | null) => void;
  inlineInput: InlineInputState | null;
  setInlineInput: (input: InlineInputState | null) => void;
  renameState: RenameState | null;
  setRenameState: (state: RenameState | null) => void;
  filterText: string;
}

const noop = () => {};
export const FileTreeContext = createContext<FileTreeContextValue>({
  contextMenu: null,
  setContextMenu: noop,
  inlineInput: null,
  setInlineInput: noop,
  renameState: null,
  setRenameState: noop,
  filterText: "",
});

// The tab logic, taken once by the tree rather than by every row.
const TreeTabsContext = createContext<TabActions>(directTabActions);

// ---------------------------------------------------------------------------
// Archives: a click extracts a closed one or cleans up an open one.

export async function toggleArchiveNode(node: FileNode, expanded: boolean): Promise<void> {
  const ws = useWorkspaceStore.getState();
  if (expanded) {
    // A failed clean-up keeps the node open; the rejection reaches the global log.
    await invoke("cleanup_archive", { archivePath: node.path });
    useWorkspaceStore.getState().toggleFolder(node.path);
    return;
  }
  try {
    const reply = await invoke<FileNode>("extract_archive", { archivePath: node.path });
    ws.injectArchiveChildren(node.path, reply.children ?? []);
    useWorkspaceStore.getState().toggleFolder(node.path);
  } catch (error) {
    console.error("Failed to extract archive:", error);
  }
}

// ---------------------------------------------------------------------------
// Rows

const ICON = "h-4 w-4 shrink-0";

function NodeIcon({ node, expanded }: { node: FileNode; expanded: boolean }) {
  const packId = useSettingsStore((s) => s.iconStylePack);
  const pack = getIconStylePack(packId);
  if (node.isArchive) {
    const Glyph = expanded ? pack.archiveOpen : pack.archive;
    return <Glyph className={ICON} style={{ color: expanded ? "var(--theme-icon-folder-open)" : "var(--theme-icon-folder)" }} />;
  }
  if (node.isDirectory) {
    if (node.isHidden) return <HiddenEntryIcon className={ICON} style={{ color: "var(--theme-icon-folder)" }} />;
    const Glyph = expanded ? pack.folderOpen : pack.folder;
    return <Glyph className={ICON} style={{ color: expanded ? "var(--theme-icon-folder-open)" : "var(--theme-icon-folder)" }} />;
  }
  const color = CATEGORY_ICON_COLORS[getFileCategory(node.name, node.extension)];
  if (node.isHidden) return <HiddenEntryIcon className={ICON} style={{ color, opacity: 0.6 }} />;
  return <pack.file className={ICON} style={{ color }} />;
}

function Chevron({ node, expanded }: { node: FileNode; expanded: boolean }) {
  const packId = useSettingsStore((s) => s.iconStylePack);
  if (!node.isDirectory && !node.isArchive) return <span className={ICON} />;
  const Glyph = getIconStylePack(packId).chevron;
  return (
    <Glyph
      className={`${ICON} transition-transform`}
      style={{ color: "var(--theme-icon-chevron)", transform: expanded ? "rotate(90deg)" : undefined }}
    />
  );
}

export interface FileTreeNodeProps {
  node: FileNode;
  level: number;
  isInsideArchive?: boolean;
  /** Position among the shown siblings (from 1) and their number: not every row is in the page. */
  posInSet?: number;
  setSize?: number;
}

// A file's single click waits for a possible double click before it opens the preview.
export const PREVIEW_DELAY_MS = 250;

interface RowClicks {
  schedulePreview: (path: string) => void;
  cancelPreview: (path: string) => void;
}
// Pending opens live with the tree, not the row: a row scrolled out of the drawn
// window is unmounted, but its node has not gone away.
const RowClicksContext = createContext<RowClicks>({
  schedulePreview: (path) => void directTabActions.openPreviewFile(path),
  cancelPreview: noop,
});

const ROW_BASE =
  "flex h-full w-full items-center gap-2 py-0.5 pr-2 text-left text-[0.875rem] outline-none hover:bg-gray-100 focus-visible:bg-gray-100 dark:hover:bg-gray-800 dark:focus-visible:bg-gray-800";
const ROW_ACTIVE = "bg-blue-100 text-blue-700 hover:bg-blue-100 dark:bg-blue-900 dark:text-blue-200 dark:hover:bg-blue-900";

/** One row of the tree; the tree places it and its children. */
export const FileTreeNode = memo(function FileTreeNode({
  node,
  level,
  isInsideArchive = false,
  posInSet,
  setSize,
}: FileTreeNodeProps) {
  const { renameState, setRenameState, setContextMenu } = useContext(FileTreeContext);
  const { openFile } = useContext(TreeTabsContext);
  const { schedulePreview, cancelPreview } = useContext(RowClicksContext);
  const expanded = useWorkspaceStore((s) => s.expandedFolders.has(node.path));
  const isActive = useWorkspaceStore((s) => s.activeTabId === node.path);

  const isContainer = node.isDirectory || node.isArchive;
  const paddingLeft = level * 16 + 8;

  const onClick = () => {
    if (node.isArchive) void toggleArchiveNode(node, expanded);
    else if (node.isDirectory) useWorkspaceStore.getState().toggleFolder(node.path);
    else schedulePreview(node.path);
  };

  const onDoubleClick = () => {
    if (isContainer) return;
    cancelPreview(node.path);
    void openFile(node.path);
  };

  const onKeyDown = (event: ReactKeyboardEvent) => {
    // Keyboard activation gives the button's click; nothing more to do here.
    if (event.key === "ContextMenu") event.preventDefault();
  };

  const rowInner = (
    <>
      <Chevron node={node} expanded={expanded} />
      <NodeIcon node={node} expanded={expanded} />
    </>
  );

  const hiddenStyle: CSSProperties | undefined = node.isHidden ? { opacity: 0.5, fontStyle: "italic" } : undefined;

  if (renameState?.path === node.path) {
    return (
      <InlineRenameInput
        currentName={renameState.currentName}
        nodePath={node.path}
        paddingLeft={paddingLeft}
        onDone={() => setRenameState(null)}
      >
        {rowInner}
      </InlineRenameInput>
    );
  }
  return (
    <button
      type="button"
      role="treeitem"
      className={`${ROW_BASE} ${isActive ? ROW_ACTIVE : ""}`}
      style={{ paddingLeft, ...hiddenStyle }}
      title={node.path}
      data-path={node.path}
      aria-level={level + 1}
      aria-posinset={posInSet}
      aria-setsize={setSize}
      aria-expanded={isContainer ? expanded : undefined}
      onClick={onClick}
      onDoubleClick={onDoubleClick}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
        setContextMenu({
          x: event.clientX,
          y: event.clientY,
          node,
          isInsideArchive: isInsideArchive || node.isArchive,
        });
      }}
    >
      {rowInner}
      <span className="truncate">{node.name}</span>
    </button>
  );
});

// ---------------------------------------------------------------------------
// The tree

/** Row height in rem, so that rows follow the interface font size. */
export const ROW_REM = 1.625;

function usePreviewTimers(rows: TreeRow[], tabs: TabActions): RowClicks {
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  const clicks = useMemo<RowClicks>(() => {
    const cancelPreview = (path: string) => {
      const timer = timers.current.get(path);
      if (timer === undefined) return;
      clearTimeout(timer);
      timers.current.delete(path);
    };
    return {
      cancelPreview,
      schedulePreview: (path) => {
        cancelPreview(path);
        const timer = setTimeout(() => {
          timers.current.delete(path);
          void tabs.openPreviewFile(path);
        }, PREVIEW_DELAY_MS);
        timers.current.set(path, timer);
      },
    };
  }, [tabs]);

  // A pending open ends with its row: the node left the tree, was filtered out or folded away.
  useEffect(() => {
    const pending = timers.current;
    if (pending.size === 0) return;
    const shown = new Set<string>();
    for (const row of rows) if (row.kind === "node") shown.add(row.node.path);
    for (const path of [...pending.keys()]) if (!shown.has(path)) clicks.cancelPreview(path);
  }, [rows, clicks]);
  useEffect(
    () => () => {
      for (const timer of timers.current.values()) clearTimeout(timer);
      timers.current.clear();
    },
    [],
  );
  return clicks;
}

export interface FileTreeProps {
  filterText?: string;
}

export function FileTree({ filterText = "" }: FileTreeProps) {
  const { t } = useTranslation();
  const tree = useWorkspaceStore((s) => s.folderTree);
  const expandedFolders = useWorkspaceStore((s) => s.expandedFolders);
  const tabs = useTabActions();
  const [contextMenu, setContextMenu] = useState<ContextMenuState | null>(null);
  const [inlineInput, setInlineInput] = useState<InlineInputState | null>(null);
  const [renameState, setRenameState] = useState<RenameState | null>(null);
  const [compare, setCompare] = useState<{ selected: FileNode | null; pendingId: string | null }>({
    selected: null,
    pendingId: null,
  });
  const [focusedKey, setFocusedKey] = useState<string | null>(null);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [sizer, setSizer] = useState<HTMLDivElement | null>(null);

  const context = useMemo<FileTreeContextValue>(
    () => ({ contextMenu, setContextMenu, inlineInput, setInlineInput, renameState, setRenameState, filterText }),
    [contextMenu, inlineInput, renameState, filterText],
  );
  const closeMenu = useCallback(() => setContextMenu(null), []);
  const closeCreate = useCallback(() => setInlineInput(null), []);

  const matches = useMemo(() => nameMatcher(filterText), [filterText]);
  const rows = useMemo(
    () => (tree ? flattenTree(tree, expandedFolders, matches, inlineInput) : []),
    [tree, expandedFolders, matches, inlineInput],
  );
  const clicks = usePreviewTimers(rows, tabs);
  const view = useRowViewport(scroller, sizer, ROW_REM);

  // Inline inputs and the focused row stay in the page while scrolled away.
  const creating = inlineInput !== null;
  const renaming = renameState?.path ?? null;
  const pinned = useMemo(() => {
    const keys = [creating ? CREATE_ROW_KEY : null, renaming, focusedKey].filter((key) => key !== null);
    return keys.length === 0 ? [] : keys.map((key) => rows.findIndex((row) => row.key === key));
  }, [rows, creating, renaming, focusedKey]);
  const range = windowRange(view.top, view.height, view.rowPx, rows.length);
  const drawn = drawnRows(range, pinned);

  if (!tree) {
    return <div className="p-4 text-sm text-theme-muted">{t("fileTree.noFolderSelected")}</div>;
  }

  return (
    <FileTreeContext.Provider value={context}>
      <TreeTabsContext.Provider value={tabs}>
      <RowClicksContext.Provider value={clicks}>
      <div
        ref={setScroller}
        className="h-full overflow-auto py-1"
        role="tree"
        data-rows={rows.length}
        onFocus={(event) => {
          const key = (event.target as HTMLElement).closest<HTMLElement>("[data-row-key]")?.dataset.rowKey;
          if (key !== undefined) setFocusedKey(key);
        }}
        onBlur={(event) => {
          if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocusedKey(null);
        }}
      >
        <div ref={setSizer} className="relative" style={{ height: `${rows.length * ROW_REM}rem` }}>
          {drawn.map((index) => {
            const row = rows[index];
            return (
              <div
                key={row.key}
                role="none"
                className="absolute inset-x-0"
                style={{ top: `${index * ROW_REM}rem`, height: `${ROW_REM}rem` }}
                data-row-key={row.key}
              >
                {row.kind === "node" ? (
                  <FileTreeNode
                    node={row.node}
                    level={row.level}
                    isInsideArchive={row.isInsideArchive}
                    posInSet={row.posInSet}
                    setSize={row.setSize}
                  />
                ) : (
                  <InlineCreateInput
                    level={row.level}
                    type={row.type}
                    parentPath={row.parentPath}
                    openFile={tabs.openFile}
                    onDone={closeCreate}
                  />
                )}
              </div>
            );
          })}
        </div>
      </div>
      {contextMenu && (
        <ContextMenu
          x={contextMenu.x}
          y={contextMenu.y}
          onClose={closeMenu}
          items={buildMenuItems(contextMenu, {
            t: (key, options) => t(key, options),
            tabs,
            setInlineInput,
            setRenameState,
            compare,
            setCompare,
          })}
        />
      )}
      </RowClicksContext.Provider>
      </TreeTabsContext.Provider>
    </FileTreeContext.Provider>
  );
}
