// The tree of the window's open folder: rows that open files into tabs,
// folders and archives that expand, a name filter, inline create and rename,
// and the entry menu.

import { createContext, memo, useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import type { CSSProperties, KeyboardEvent as ReactKeyboardEvent, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import i18n from "../../i18n";
import { getFileCategory, type FileCategory } from "../../document/fileTypes";
import { invoke } from "../../lib/ipc";
import { confirmDialog } from "../../lib/shell";
import type { FileNode } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { DIFF_PENDING_PREFIX, DIFF_PREFIX, useWorkspaceStore } from "../../stores/workspaceStore";
import { getIconStylePack } from "../../themes/icons";
import { ContextMenu, revealInFileManager, type ContextMenuItem } from "../ContextMenu";
import { refreshTree } from "../folder/useFolderTree";
import { directTabActions, useTabActions, type TabActions } from "../folder/tabOps";
import { HiddenEntryIcon } from "./uiIcons";
import { matchesNameFilter } from "./nameFilter";

export const CATEGORY_ICON_COLORS: Record<FileCategory, string> = {
  markdown: "var(--theme-icon-markdown)",
  code: "var(--theme-icon-code)",
  config: "var(--theme-icon-config)",
  data: "var(--theme-icon-data)",
  image: "var(--theme-icon-image)",
  text: "var(--theme-icon-text)",
};

export interface ContextMenuState {
  x: number;
  y: number;
  node: FileNode;
  isInsideArchive: boolean;
}
export interface InlineInputState {
  parentPath: string;
  type: "file" | "folder";
}
export interface RenameState {
  path: string;
  currentName: string;
}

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
// Path helpers: a path written with "\" only keeps that separator.

export function separatorOf(path: string): string {
  return path.includes("/") ? "/" : "\\";
}

export function parentOf(path: string): string {
  const sep = separatorOf(path);
  const parts = path.split(sep);
  parts.pop();
  return parts.join(sep);
}

export function joinPath(parent: string, name: string): string {
  return `${parent}${separatorOf(parent)}${name}`;
}

export function renamedPath(path: string, newName: string): string {
  const sep = separatorOf(path);
  const parts = path.split(sep);
  parts[parts.length - 1] = newName;
  return parts.join(sep);
}

export function relativePath(node: FileNode, folder: string | null): string {
  if (!folder) return node.name;
  return node.path.replace(folder, "").replace(/^[/\\]/, "");
}

function extensionOfNode(node: FileNode): string | null {
  if (node.extension != null) return node.extension;
  const dot = node.name.lastIndexOf(".");
  return dot >= 0 ? node.name.slice(dot + 1) : null;
}

/** The part of a name a rename selects: before the last dot, unless the dot leads. */
export function renameSelectionEnd(name: string): number {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? dot : name.length;
}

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
// Inline inputs

function useCommitOnce(onCommit: (text: string) => void | Promise<void>, onDone: () => void) {
  const done = useRef(false);
  return useCallback(
    (text: string | null) => {
      if (done.current) return;
      done.current = true;
      if (text === null) {
        onDone();
        return;
      }
      void Promise.resolve(onCommit(text)).finally(onDone);
    },
    [onCommit, onDone],
  );
}

export interface InlineCreateInputProps {
  level: number;
  type: "file" | "folder";
  parentPath: string;
  onDone: () => void;
}

export function InlineCreateInput({ level, type, parentPath, onDone }: InlineCreateInputProps) {
  const { t } = useTranslation();
  const { openFile } = useContext(TreeTabsContext);
  const inputRef = useRef<HTMLInputElement>(null);
  const ready = useRef(false);

  useEffect(() => {
    const frame = requestAnimationFrame(() => {
      ready.current = true;
      inputRef.current?.focus();
    });
    return () => cancelAnimationFrame(frame);
  }, []);

  const create = useCallback(
    async (text: string) => {
      const name = text.trim();
      if (!name) return;
      const path = joinPath(parentPath, name);
      try {
        if (type === "file") {
          await invoke("create_file", { path });
          await refreshTree();
          await openFile(path);
        } else {
          await invoke("create_directory", { path });
          await refreshTree();
          const ws = useWorkspaceStore.getState();
          ws.insertEmptyFolder(parentPath, name, path);
          if (!useWorkspaceStore.getState().expandedFolders.has(parentPath)) ws.toggleFolder(parentPath);
        }
      } catch (error) {
        console.error("Error creating:", error);
      }
    },
    [parentPath, type, openFile],
  );
  const commit = useCommitOnce(create, onDone);

  return (
    <div className="flex items-center py-0.5 pr-2" style={{ paddingLeft: level * 16 + 8 + 24 }}>
      <input
        ref={inputRef}
        className="inline-rename-input w-full"
        placeholder={t(type === "file" ? "fileTree.fileNamePlaceholder" : "fileTree.folderNamePlaceholder")}
        onKeyDown={(event) => {
          if (event.key === "Enter") commit(event.currentTarget.value);
          else if (event.key === "Escape") commit(null);
        }}
        onBlur={(event) => {
          if (ready.current) commit(event.currentTarget.value);
        }}
      />
    </div>
  );
}

export interface InlineRenameInputProps {
  currentName: string;
  nodePath: string;
  paddingLeft: number;
  onDone: () => void;
  children?: ReactNode;
}

export function InlineRenameInput({ currentName, nodePath, paddingLeft, onDone, children }: InlineRenameInputProps) {
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    input.focus();
    input.setSelectionRange(0, renameSelectionEnd(currentName));
  }, [currentName]);

  const rename = useCallback(
    async (text: string) => {
      const name = text.trim();
      if (!name || name === currentName) return;
      const newPath = renamedPath(nodePath, name);
      try {
        await invoke("rename_path", { oldPath: nodePath, newPath });
        useWorkspaceStore.getState().updateTabPath(nodePath, newPath, name);
        await refreshTree();
      } catch (error) {
        console.error("Error renaming:", error);
      }
    },
    [currentName, nodePath],
  );
  const commit = useCommitOnce(rename, onDone);

  return (
    <div className="flex items-center gap-2 py-0.5 pr-2" style={{ paddingLeft }}>
      {children}
      <input
        ref={inputRef}
        className="inline-rename-input min-w-0 flex-1"
        defaultValue={currentName}
        onKeyDown={(event) => {
          if (event.key === "Enter") commit(event.currentTarget.value);
          else if (event.key === "Escape") commit(null);
        }}
        onBlur={(event) => commit(event.currentTarget.value)}
      />
    </div>
  );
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
}

const ROW_BASE =
  "flex w-full items-center gap-2 py-0.5 pr-2 text-left text-[0.875rem] outline-none hover:bg-gray-100 focus-visible:bg-gray-100 dark:hover:bg-gray-800 dark:focus-visible:bg-gray-800";
const ROW_ACTIVE = "bg-blue-100 text-blue-700 hover:bg-blue-100 dark:bg-blue-900 dark:text-blue-200 dark:hover:bg-blue-900";

export const FileTreeNode = memo(function FileTreeNode({ node, level, isInsideArchive = false }: FileTreeNodeProps) {
  const { inlineInput, setInlineInput, renameState, setRenameState, setContextMenu, filterText } = useContext(FileTreeContext);
  const { openFile, openPreviewFile } = useContext(TreeTabsContext);
  const expanded = useWorkspaceStore((s) => s.expandedFolders.has(node.path));
  const isActive = useWorkspaceStore((s) => s.activeTabId === node.path);
  const visible = useMemo(() => matchesNameFilter(node, filterText), [node, filterText]);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  if (!visible) return null;

  const isContainer = node.isDirectory || node.isArchive;
  const childInsideArchive = isInsideArchive || node.isArchive;
  const paddingLeft = level * 16 + 8;

  const cancelPending = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };

  const onClick = () => {
    if (node.isArchive) {
      void toggleArchiveNode(node, expanded);
    } else if (node.isDirectory) {
      useWorkspaceStore.getState().toggleFolder(node.path);
    } else {
      cancelPending();
      timer.current = setTimeout(() => {
        timer.current = null;
        void openPreviewFile(node.path);
      }, 250);
    }
  };

  const onDoubleClick = () => {
    if (isContainer) return;
    cancelPending();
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

  return (
    <>
      {renameState?.path === node.path ? (
        <InlineRenameInput
          currentName={renameState.currentName}
          nodePath={node.path}
          paddingLeft={paddingLeft}
          onDone={() => setRenameState(null)}
        >
          {rowInner}
        </InlineRenameInput>
      ) : (
        <button
          type="button"
          className={`${ROW_BASE} ${isActive ? ROW_ACTIVE : ""}`}
          style={{ paddingLeft, ...hiddenStyle }}
          title={node.path}
          data-path={node.path}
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
      )}
      {inlineInput && inlineInput.parentPath === node.path && (
        <InlineCreateInput
          level={level + 1}
          type={inlineInput.type}
          parentPath={node.path}
          onDone={() => setInlineInput(null)}
        />
      )}
      {isContainer && expanded && node.children && (
        <NodeChildren nodes={node.children} level={level + 1} isInsideArchive={childInsideArchive} />
      )}
    </>
  );
});

function NodeChildren({ nodes, level, isInsideArchive }: { nodes: FileNode[]; level: number; isInsideArchive: boolean }) {
  return (
    <>
      {nodes.map((child) => (
        <FileTreeNode key={child.path} node={child} level={level} isInsideArchive={isInsideArchive} />
      ))}
    </>
  );
}

// ---------------------------------------------------------------------------
// The entry menu

interface MenuDeps {
  t: (key: string, options?: Record<string, unknown>) => string;
  tabs: TabActions;
  setInlineInput: (input: InlineInputState | null) => void;
  setRenameState: (state: RenameState | null) => void;
  compare: { selected: FileNode | null; pendingId: string | null };
  setCompare: (compare: { selected: FileNode | null; pendingId: string | null }) => void;
}

function writeClipboard(text: string): void {
  void navigator.clipboard?.writeText(text).catch(() => {});
}

async function openCompareTab(pendingId: string | null, id: string, name: string, payload: object): Promise<void> {
  const content = JSON.stringify(payload);
  const ws = useWorkspaceStore.getState();
  if (pendingId && ws.tabs.some((tab) => tab.id === pendingId)) ws.updateDiffTab(pendingId, id, name, content);
  else ws.openDiffTab(id, name, content);
}

export async function deleteEntry(node: FileNode, closeTab: (id: string) => Promise<void>): Promise<void> {
  const key = node.isDirectory ? "fileTree.confirmDeleteFolder" : "fileTree.confirmDeleteFile";
  const accepted = await confirmDialog(i18n.t(key, { name: node.name }), {
    title: i18n.t("fileTree.confirmDeleteTitle"),
    kind: "warning",
  });
  if (!accepted) return;
  try {
    await invoke("delete_path", { path: node.path });
    if (!node.isDirectory) await closeTab(node.path);
    await refreshTree();
  } catch (error) {
    console.error("Error deleting:", error);
  }
}

export async function unhideExtension(ext: string): Promise<void> {
  const folder = useWorkspaceStore.getState().selectedFolder;
  if (!folder) return;
  const projects = useProjectsStore.getState();
  const project = projects.getProjectByPath(folder);
  if (!project) return;
  const list = project.fileTypeFilter?.enabledExtensions ?? [];
  if (list.includes(ext)) return;
  projects.setFileTypeFilter(project.id, {
    enabledExtensions: [...list, ext],
    scannedAt: project.fileTypeFilter?.scannedAt ?? Date.now(),
  });
  await refreshTree({ showHidden: true });
}

export function buildMenuItems(menu: ContextMenuState, deps: MenuDeps): ContextMenuItem[] {
  const { node } = menu;
  const { t } = deps;
  const plain = !menu.isInsideArchive && !node.isArchive;
  const plainFile = plain && !node.isDirectory;
  const items: ContextMenuItem[] = [];

  if (plain) {
    const startCreate = (type: "file" | "folder") => () => {
      if (node.isDirectory) {
        const ws = useWorkspaceStore.getState();
        if (!ws.expandedFolders.has(node.path)) ws.toggleFolder(node.path);
        deps.setInlineInput({ parentPath: node.path, type });
      } else {
        deps.setInlineInput({ parentPath: parentOf(node.path), type });
      }
    };
    items.push(
      { label: t("fileTree.newFile"), action: startCreate("file") },
      { label: t("fileTree.newFolder"), action: startCreate("folder") },
      "separator",
      { label: t("fileTree.rename"), action: () => deps.setRenameState({ path: node.path, currentName: node.name }) },
      { label: t("fileTree.delete"), danger: true, action: () => deleteEntry(node, deps.tabs.closeTab) },
      "separator",
    );
  }

  items.push(
    { label: t("fileTree.revealInExplorer"), action: () => revealInFileManager(node.path).catch(() => {}) },
    "separator",
    { label: t("fileTree.copyFullPath"), action: () => writeClipboard(node.path) },
    {
      label: t("fileTree.copyRelativePath"),
      action: () => writeClipboard(relativePath(node, useWorkspaceStore.getState().selectedFolder)),
    },
    { label: t("fileTree.copyName"), action: () => writeClipboard(node.name) },
    "separator",
  );

  if (plainFile) {
    const { selected, pendingId } = deps.compare;
    if (selected && selected.path !== node.path) {
      items.push({
        label: t("fileTree.compareWith", { name: selected.name }),
        action: async () => {
          try {
            const original = await invoke<string>("read_file_content", { path: selected.path });
            const modified = await invoke<string>("read_file_content", { path: node.path });
            await openCompareTab(pendingId, `${DIFF_PREFIX}${selected.path}:${node.path}`, `${selected.name} ↔ ${node.name}`, {
              originalPath: selected.path,
              originalName: selected.name,
              originalContent: original,
              modifiedPath: node.path,
              modifiedName: node.name,
              modifiedContent: modified,
            });
            deps.setCompare({ selected: null, pendingId: null });
          } catch (error) {
            console.error("Error opening diff:", error);
          }
        },
      });
    }
    items.push(
      {
        label: t("fileTree.selectForCompare"),
        action: async () => {
          try {
            const text = await invoke<string>("read_file_content", { path: node.path });
            const id = `${DIFF_PENDING_PREFIX}${node.path}`;
            await openCompareTab(pendingId, id, `${node.name} ↔ ...`, {
              originalPath: node.path,
              originalName: node.name,
              originalContent: text,
              modifiedPath: null,
              modifiedName: null,
              modifiedContent: null,
            });
            deps.setCompare({ selected: node, pendingId: id });
          } catch (error) {
            console.error("Error selecting for compare:", error);
          }
        },
      },
      "separator",
    );
    const ext = extensionOfNode(node);
    if (node.isHidden && ext) {
      items.push({ label: t("fileTree.unhideExtension", { ext }), action: () => unhideExtension(ext) }, "separator");
    }
  }

  items.push({ label: t("fileTree.refreshTree"), action: () => refreshTree() });
  return items;
}

// ---------------------------------------------------------------------------
// The tree

export interface FileTreeProps {
  filterText?: string;
}

export function FileTree({ filterText = "" }: FileTreeProps) {
  const { t } = useTranslation();
  const tree = useWorkspaceStore((s) => s.folderTree);
  const tabs = useTabActions();
  const [contextMenu, setContextMenu] = useState<ContextMenuState | null>(null);
  const [inlineInput, setInlineInput] = useState<InlineInputState | null>(null);
  const [renameState, setRenameState] = useState<RenameState | null>(null);
  const [compare, setCompare] = useState<{ selected: FileNode | null; pendingId: string | null }>({
    selected: null,
    pendingId: null,
  });

  const context = useMemo<FileTreeContextValue>(
    () => ({ contextMenu, setContextMenu, inlineInput, setInlineInput, renameState, setRenameState, filterText }),
    [contextMenu, inlineInput, renameState, filterText],
  );
  const closeMenu = useCallback(() => setContextMenu(null), []);

  if (!tree) {
    return <div className="p-4 text-sm text-theme-muted">{t("fileTree.noFolderSelected")}</div>;
  }

  return (
    <FileTreeContext.Provider value={context}>
      <TreeTabsContext.Provider value={tabs}>
      <div className="py-1" role="tree">
        {inlineInput && inlineInput.parentPath === tree.path && (
          <InlineCreateInput level={0} type={inlineInput.type} parentPath={tree.path} onDone={() => setInlineInput(null)} />
        )}
        {tree.children && <NodeChildren nodes={tree.children} level={0} isInsideArchive={false} />}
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
      </TreeTabsContext.Provider>
    </FileTreeContext.Provider>
  );
}
