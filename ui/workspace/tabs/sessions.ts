// One saved tab set per project: written when the user leaves the project,
// read back when it is opened again. Saved records hold no file text; every
// restored tab is read from disk afresh.

import { readSessionTab, useProjectsStore, type ProjectSession, type SessionTab } from "../../stores/projectsStore";
import { useSettingsStore, type EditorViewMode } from "../../stores/settingsStore";
import { useWorkspaceStore, type Tab, type WorkspaceFields } from "../../stores/workspaceStore";
import { readTab } from "./fileTabs";
import { rememberVersion } from "./diskVersions";

const UNSAVED_TYPES: ReadonlySet<string> = new Set(["search", "diff", "chat"]);
const VIEW_MODES: ReadonlySet<string> = new Set(["raw", "split", "preview"]);

function sessionTab(tab: Tab): SessionTab {
  const record: SessionTab = { id: tab.id, path: tab.path, name: tab.name };
  if (tab.readOnly) record.readOnly = true;
  if (tab.type) record.type = tab.type;
  return record;
}

/** The session of a workspace as it would be saved now. */
export function buildSession(
  state: Pick<WorkspaceFields, "tabs" | "activeTabId" | "previewTabId" | "editorViewMode" | "expandedFolders">,
  rememberOpenTabs: boolean,
): ProjectSession {
  const isPreview = (tab: Tab) => tab.isPreview === true || tab.id === state.previewTabId;
  const tabs = rememberOpenTabs
    ? state.tabs.filter((t) => !isPreview(t) && !(t.type && UNSAVED_TYPES.has(t.type))).map(sessionTab)
    : [];
  const activeIsPreview = state.activeTabId !== null && state.activeTabId === state.previewTabId;
  return {
    tabs,
    activeTabId: rememberOpenTabs && !activeIsPreview ? state.activeTabId : null,
    editingTabId: null,
    editorViewMode: state.editorViewMode,
    expandedFolders: [...state.expandedFolders],
  };
}

/**
 * Stores the session of the window's folder. A storage failure is logged and
 * swallowed so that going home or closing the window still goes on.
 */
export function saveCurrentSession(): void {
  try {
    const state = useWorkspaceStore.getState();
    if (!state.selectedFolder) return;
    const projects = useProjectsStore.getState();
    const project = projects.getProjectByPath(state.selectedFolder);
    if (!project) return;
    const remember = useSettingsStore.getState().rememberOpenTabs !== false;
    projects.saveSession(project.id, buildSession(state, remember));
  } catch (error) {
    console.error("[session] could not save the session:", error);
  }
}

const EMPTY_WORKSPACE = (): Partial<WorkspaceFields> => ({
  tabs: [],
  activeTabId: null,
  previewTabId: null,
  editingTabId: null,
  editorViewMode: "raw",
  expandedFolders: new Set<string>(),
  recentlyClosed: [],
});

/** A saved tab that can be read again: the settings tab is saved without a path. */
function restorable(record: unknown): SessionTab | null {
  const tab = readSessionTab(record);
  return tab && tab.path !== "" ? tab : null;
}

/** Replaces the window's tabs with the saved session of a project; never rejects. */
export async function restoreSession(folderPath: string): Promise<void> {
  try {
    const folderAtStart = useWorkspaceStore.getState().selectedFolder;
    const session = useProjectsStore.getState().getSession(folderPath);
    const saved = Array.isArray(session?.tabs) ? session.tabs : [];
    if (!session || saved.length === 0) {
      useWorkspaceStore.setState(EMPTY_WORKSPACE());
      return;
    }
    // Tab ids are unique within the strip; a record that repeats one keeps the first.
    const byId = new Map<string, SessionTab>();
    for (const record of saved) {
      const tab = restorable(record);
      if (tab && !byId.has(tab.id)) byId.set(tab.id, tab);
    }
    const wanted = [...byId.values()];
    const reads = await Promise.allSettled(wanted.map((t) => readTab(t.path, t.name)));
    // The user went to another folder while the files were read.
    if (useWorkspaceStore.getState().selectedFolder !== folderAtStart) return;
    const tabs: Tab[] = [];
    reads.forEach((read, i) => {
      if (read.status !== "fulfilled" || typeof read.value.content !== "string") return;
      rememberVersion(wanted[i].path, read.value.version);
      tabs.push({ ...wanted[i], content: read.value.content, ...(read.value.unknownEncoding ? { unknownEncoding: true as const } : {}) });
    });
    const active =
      tabs.find((t) => t.id === session.activeTabId)?.id ?? (tabs.length > 0 ? tabs[0].id : null);
    const mode = session.editorViewMode;
    const folders = Array.isArray(session.expandedFolders)
      ? session.expandedFolders.filter((f): f is string => typeof f === "string")
      : [];
    useWorkspaceStore.setState({
      ...EMPTY_WORKSPACE(),
      tabs,
      activeTabId: active,
      editorViewMode: typeof mode === "string" && VIEW_MODES.has(mode) ? (mode as EditorViewMode) : "raw",
      expandedFolders: new Set(folders),
    });
  } catch (error) {
    console.error("[session] could not restore the session:", error);
  }
}
