// The entry menu of the tree: create, rename, delete, reveal, copy paths, compare two files
// and show a hidden type again, as menu items for the row it was opened on.

import i18n from "../../i18n";
import { invoke } from "../../lib/ipc";
import { confirmDialog } from "../../lib/shell";
import type { FileNode } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { DIFF_PENDING_PREFIX, DIFF_PREFIX, useWorkspaceStore } from "../../stores/workspaceStore";
import { revealInFileManager, type ContextMenuItem } from "../../lib/ContextMenu";
import type { TabActions } from "../folder/tabOps";
import { refreshTree } from "../folder/useFolderTree";
import type { InlineInputState, RenameState } from "./InlineInputs";
import { parentOf, relativePath } from "./treePaths";
import { extensionOf } from "../../formats/fileTypes";

export interface ContextMenuState {
  x: number;
  y: number;
  node: FileNode;
  isInsideArchive: boolean;
}

function extensionOfNode(node: FileNode): string | null {
  return node.extension ?? extensionOf(node.name) ?? null;
}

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
