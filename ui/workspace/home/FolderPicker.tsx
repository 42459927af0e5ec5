// The home screen: pick a new folder, return to the last session, or open a
// recent project with its file-type filter and saved session.

import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import i18n from "../../i18n";
import { isSimpleProject } from "../../formats/fileTypes";
import { invoke } from "../../lib/ipc";
import { trackEvent } from "../../stores/telemetry";
import type { FileNode, FolderScanResult } from "../../lib/types";
import { useProjectsStore, type Project } from "../../stores/projectsStore";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { FileTypeFilterDialog } from "../folder/FileTypeFilterDialog";
import { restoreSession } from "../folder/tabOps";
import { selectFolder } from "../folder/useFolderTree";
import { FolderIcon, Spinner } from "../tree/uiIcons";
import { ProjectList } from "./ProjectList";

const notFound = (project: Project) => i18n.t("folderPicker.folderNotFound", { name: project.name });

/** Reads the project's tree, opens it and restores its session. */
export async function openProject(project: Project): Promise<void> {
  const ws = useWorkspaceStore.getState();
  ws.setLoading(true);
  ws.setError(null);
  try {
    const tree = project.fileTypeFilter
      ? await invoke<FileNode>("read_directory_tree_filtered", {
          path: project.path,
          allowedExtensions: project.fileTypeFilter.enabledExtensions,
        })
      : await invoke<FileNode>("read_directory_tree", { path: project.path });
    useProjectsStore.getState().updateLastOpened(project.id);
    const state = useWorkspaceStore.getState();
    state.setSelectedFolder(project.path);
    state.setFolderTree(tree);
    trackEvent("folder_opened");
    await restoreSession(project.path);
  } catch {
    useWorkspaceStore.getState().setError(notFound(project));
  } finally {
    useWorkspaceStore.getState().setLoading(false);
  }
}

export interface PendingFilter {
  scan: FolderScanResult;
  project: Project;
}

/**
 * A click on a listed project: with a filter it opens at once; without one
 * its folder is scanned, and anything but simple types asks for a choice.
 */
export async function openListedProject(project: Project): Promise<PendingFilter | null> {
  const ws = useWorkspaceStore.getState();
  ws.setLoading(true);
  ws.setError(null);
  try {
    if (project.fileTypeFilter) {
      await openProject(project);
      return null;
    }
    const scan = await invoke<FolderScanResult>("scan_folder_file_types", { path: project.path });
    if (isSimpleProject(scan.extensions.map((e) => e.extension))) {
      await openProject(project);
      return null;
    }
    return { scan, project };
  } catch {
    useWorkspaceStore.getState().setError(notFound(project));
    return null;
  } finally {
    useWorkspaceStore.getState().setLoading(false);
  }
}

export function FolderPicker() {
  const { t } = useTranslation();
  const { isLoading, error, lastSessionFolder } = useWorkspaceStore(
    useShallow((s) => ({ isLoading: s.isLoading, error: s.error, lastSessionFolder: s.lastSessionFolder })),
  );
  const projects = useProjectsStore((s) => s.projects);
  const [pending, setPending] = useState<PendingFilter | null>(null);

  const lastProject = lastSessionFolder ? projects.find((p) => p.path === lastSessionFolder) : undefined;
  // The settings tab is saved without a path and restores nothing, so it does not count.
  const sessionTabs = lastProject?.session?.tabs?.filter((tab) => tab.path !== "").length ?? 0;

  const onSelectFolder = async () => {
    const result = await selectFolder();
    if (result?.needsFilter && result.scanResult && result.project) {
      setPending({ scan: result.scanResult, project: result.project });
    }
  };

  const onOpenListed = async (project: Project) => {
    const result = await openListedProject(project);
    if (result) setPending(result);
  };

  const onConfirm = (extensions: string[]) => {
    if (!pending) return;
    const filter = { enabledExtensions: extensions, scannedAt: Date.now() };
    useProjectsStore.getState().setFileTypeFilter(pending.project.id, filter);
    const project = { ...pending.project, fileTypeFilter: filter };
    setPending(null);
    void openProject(project);
  };

  const store = useProjectsStore.getState;

  return (
    <div className="min-h-0 flex-1 select-none overflow-auto bg-theme-primary" data-testid="folder-picker">
      <div className="mx-auto flex max-w-[36rem] flex-col px-6 py-12">
        <div className="mb-8 flex flex-col items-center text-center">
          <FolderIcon className="h-20 w-20 text-theme-accent" />
          <h1 className="mt-3 text-2xl font-semibold text-theme-primary">Zunta</h1>
          <p className="mt-1 text-sm text-theme-secondary">{t("folderPicker.description")}</p>
        </div>
        {error && (
          <div
            role="alert"
            className="mb-4 rounded-md border px-3 py-2 text-sm"
            style={{
              color: "var(--theme-error)",
              background: "color-mix(in srgb, var(--theme-error) 10%, transparent)",
              borderColor: "color-mix(in srgb, var(--theme-error) 30%, transparent)",
            }}
          >
            {error}
          </div>
        )}
        <button
          type="button"
          className="btn-primary flex items-center justify-center gap-2 rounded-md px-4 py-2.5 font-medium disabled:opacity-60"
          disabled={isLoading}
          onClick={() => void onSelectFolder()}
        >
          {isLoading ? (
            <>
              <Spinner className="h-4 w-4" />
              {t("folderPicker.loading")}
            </>
          ) : (
            t("folderPicker.selectFolder")
          )}
        </button>
        {lastProject && sessionTabs > 0 && (
          <button
            type="button"
            className="btn-secondary mt-2 rounded-md px-4 py-2 text-sm disabled:opacity-60"
            disabled={isLoading}
            onClick={() => void openProject(lastProject)}
          >
            {t("folderPicker.returnToSession", { count: sessionTabs })}
          </button>
        )}
        {projects.length > 0 && (
          <>
            <div className="my-6 flex items-center gap-3">
              <div className="h-px flex-1 bg-[var(--theme-border-primary)]" />
              <span className="text-xs uppercase tracking-wide text-theme-muted">{t("folderPicker.recentProjects")}</span>
              <div className="h-px flex-1 bg-[var(--theme-border-primary)]" />
            </div>
            <ProjectList
              projects={projects}
              onOpen={(project) => void onOpenListed(project)}
              onToggleFavorite={(id) => store().toggleFavorite(id)}
              onRemove={(id) => store().removeProject(id)}
            />
          </>
        )}
      </div>
      {pending && (
        <FileTypeFilterDialog
          isOpen
          scanResult={pending.scan}
          existingFilter={pending.project.fileTypeFilter}
          onClose={() => setPending(null)}
          onConfirm={onConfirm}
        />
      )}
    </div>
  );
}
