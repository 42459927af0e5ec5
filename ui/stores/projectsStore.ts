// The folders opened as projects, with their favourites, file-type filters
// and saved sessions; shared by every window under `zunta-projects`.

import { create } from "zustand";
import type { EditorViewMode } from "./settingsStore";
import type { TabType } from "./workspaceStore";
import { isPlainObject, parseRecord, persistSync } from "./persist";

export const PROJECTS_STORAGE_KEY = "zunta-projects";
export const PROJECTS_VERSION = 2;
export const MAX_PROJECTS = 50;

export interface FileTypeFilter {
  /** Extensions without the dot, as the folder scan reports them. */
  enabledExtensions: string[];
  scannedAt: number;
}

/** A tab of a saved session: no text, since restoring reads every file again. */
export interface SessionTab {
  id: string;
  path: string;
  name: string;
  readOnly?: true;
  type?: TabType;
}

export interface ProjectSession {
  tabs: SessionTab[];
  activeTabId: string | null;
  editingTabId: null;
  editorViewMode: EditorViewMode;
  expandedFolders: string[];
}

export interface Project {
  /** The folder's absolute path, the same text as `path`. */
  id: string;
  path: string;
  name: string;
  lastOpenedAt: number;
  isFavorite: boolean;
  fileTypeFilter: FileTypeFilter | null;
  session?: ProjectSession;
}

export interface ProjectsState {
  projects: Project[];
  addProject: (path: string, name: string) => Project;
  removeProject: (id: string) => void;
  toggleFavorite: (id: string) => void;
  updateLastOpened: (id: string) => void;
  setFileTypeFilter: (id: string, filter: FileTypeFilter | null) => void;
  saveSession: (id: string, session: ProjectSession) => void;
  getProjectByPath: (path: string) => Project | undefined;
  getSession: (id: string) => ProjectSession | undefined;
}

/** Favourites first, then the most recently opened; equal times keep their order. */
function keepWithinLimit(projects: Project[]): Project[] {
  if (projects.length <= MAX_PROJECTS) return projects;
  const ordered = [...projects].sort(
    (a, b) => Number(b.isFavorite) - Number(a.isFavorite) || b.lastOpenedAt - a.lastOpenedAt,
  );
  return ordered.slice(0, MAX_PROJECTS);
}

function loadProjects(raw: string) {
  const record = parseRecord(raw);
  if (!record) return null;
  const stored = record.state.projects;
  // A list that is not one, or entries that are not records, cannot be shown.
  const projects = Array.isArray(stored) ? (stored.filter(isPlainObject) as unknown as Project[]) : [];
  return { state: { projects }, write: record.version !== PROJECTS_VERSION };
}

export const useProjectsStore = create<ProjectsState>()(
  persistSync<ProjectsState>(
    (set, get) => {
      const change = (id: string, update: (project: Project) => Project) =>
        set((state) => ({ projects: state.projects.map((p) => (p.id === id ? update(p) : p)) }));

      return {
        projects: [],

        addProject: (path, name) => {
          let result!: Project;
          set((state) => {
            const now = Date.now();
            const existing = state.projects.find((p) => p.path === path);
            if (existing) {
              result = { ...existing, lastOpenedAt: now };
              return { projects: state.projects.map((p) => (p === existing ? result : p)) };
            }
            result = { id: path, path, name, lastOpenedAt: now, isFavorite: false, fileTypeFilter: null };
            return { projects: keepWithinLimit([...state.projects, result]) };
          });
          return result;
        },
        removeProject: (id) => set((state) => ({ projects: state.projects.filter((p) => p.id !== id) })),
        toggleFavorite: (id) => change(id, (p) => ({ ...p, isFavorite: !p.isFavorite })),
        updateLastOpened: (id) => change(id, (p) => ({ ...p, lastOpenedAt: Date.now() })),
        setFileTypeFilter: (id, filter) => change(id, (p) => ({ ...p, fileTypeFilter: filter })),
        saveSession: (id, session) => change(id, (p) => ({ ...p, session })),
        getProjectByPath: (path) => get().projects.find((p) => p.path === path),
        getSession: (id) => get().projects.find((p) => p.id === id)?.session,
      };
    },
    {
      key: PROJECTS_STORAGE_KEY,
      version: PROJECTS_VERSION,
      select: (state) => ({ projects: state.projects }),
      load: loadProjects,
      merge: (current, loaded) => ({ ...current, ...loaded }),
      followOtherWindows: true,
    },
  ),
);
