// The folders opened as projects, with their favourites, file-type filters
// and saved sessions; shared by every window under `zunta-projects`.

import { create } from "zustand";
import type { EditorViewMode } from "./settingsStore";
import type { TabType } from "./workspaceStore";
import { parseRecord, persistSync } from "./persist";
import {
  checkedOr,
  isBoolean,
  isNonEmptyText,
  isNumber,
  isPlainObject,
  isTextOrNull,
  oneOf,
  readMembers,
  textList,
} from "./storedValues";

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

// ---------------------------------------------------------------------------
// Reading the stored record. Every member is checked: an entry that cannot be
// named or opened is dropped, any other member of the wrong type takes its
// default, and the valid rest is kept.

const TAB_TYPES = ["search", "settings", "chat", "diff"];
const VIEW_MODES = ["raw", "split", "preview"];

const lastComponent = (path: string) => path.split(/[/\\]/).pop() || "Untitled";

/** A saved tab: an object with a text `path`, or nothing. */
export function readSessionTab(value: unknown): SessionTab | null {
  if (!isPlainObject(value) || typeof value.path !== "string") return null;
  const path = value.path;
  const tab: SessionTab = {
    id: checkedOr(isNonEmptyText, value.id, path),
    path,
    name: checkedOr(isNonEmptyText, value.name, lastComponent(path)),
  };
  if (value.readOnly === true) tab.readOnly = true;
  if (oneOf(...TAB_TYPES)(value.type)) tab.type = value.type as TabType;
  return tab;
}

const SESSION_CHECKS = {
  activeTabId: isTextOrNull,
  editorViewMode: oneOf(...VIEW_MODES),
};
const SESSION_DEFAULTS = { activeTabId: null as string | null, editorViewMode: "raw" as EditorViewMode };

/** A saved session; anything that is not an object is no session. */
export function readSession(value: unknown): ProjectSession | undefined {
  if (!isPlainObject(value)) return undefined;
  const tabs = Array.isArray(value.tabs) ? value.tabs.map(readSessionTab).filter((t) => t !== null) : [];
  return {
    tabs,
    ...readMembers(value, SESSION_CHECKS, SESSION_DEFAULTS),
    editingTabId: null,
    expandedFolders: textList(value.expandedFolders),
  };
}

function readFilter(value: unknown): FileTypeFilter | null {
  if (!isPlainObject(value) || !Array.isArray(value.enabledExtensions)) return null;
  return { enabledExtensions: textList(value.enabledExtensions), scannedAt: checkedOr(isNumber, value.scannedAt, 0) };
}

const PROJECT_CHECKS = { lastOpenedAt: isNumber, isFavorite: isBoolean };
const PROJECT_DEFAULTS = { lastOpenedAt: 0, isFavorite: false };

/** A stored project, or nothing when it has no usable id, path or name. */
export function readProject(value: unknown): Project | null {
  if (!isPlainObject(value)) return null;
  const { id, path, name } = value;
  if (!isNonEmptyText(id) || !isNonEmptyText(path) || !isNonEmptyText(name)) return null;
  // Members of other versions stay as they are and are written back.
  const project: Project = {
    ...value,
    id: id as string,
    path: path as string,
    name: name as string,
    ...readMembers(value, PROJECT_CHECKS, PROJECT_DEFAULTS),
    fileTypeFilter: readFilter(value.fileTypeFilter),
  };
  const session = readSession(value.session);
  if (session) project.session = session;
  else delete project.session;
  return project;
}

/** The stored list: readable entries, one per id and path, within the limit. */
export function readProjects(value: unknown): Project[] {
  if (!Array.isArray(value)) return [];
  const ids = new Set<string>();
  const paths = new Set<string>();
  const projects: Project[] = [];
  for (const entry of value) {
    const project = readProject(entry);
    if (!project || ids.has(project.id) || paths.has(project.path)) continue;
    ids.add(project.id);
    paths.add(project.path);
    projects.push(project);
  }
  return keepWithinLimit(projects);
}

function loadProjects(raw: string) {
  const record = parseRecord(raw);
  if (!record) return null;
  return { state: { projects: readProjects(record.state.projects) }, write: record.version !== PROJECTS_VERSION };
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
