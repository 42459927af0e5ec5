// The tree's inline inputs: a new file or folder's name, and a rename in place. Each commits
// once, on Enter or when it loses focus; Escape leaves without a change.

import { useCallback, useEffect, useRef } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { invoke } from "../../lib/ipc";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { refreshTree } from "../folder/useFolderTree";
import { joinPath, renamedPath, renameSelectionEnd } from "./treePaths";
import "./workspace.css";

export interface InlineInputState {
  parentPath: string;
  type: "file" | "folder";
}
export interface RenameState {
  path: string;
  currentName: string;
}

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
  /** Opens the file just made. */
  openFile: (path: string) => Promise<void>;
  onDone: () => void;
}

export function InlineCreateInput({ level, type, parentPath, openFile, onDone }: InlineCreateInputProps) {
  const { t } = useTranslation();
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
    <div className="flex h-full items-center py-0.5 pr-2" style={{ paddingLeft: level * 16 + 8 + 24 }}>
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
    <div className="flex h-full items-center gap-2 py-0.5 pr-2" style={{ paddingLeft }}>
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
