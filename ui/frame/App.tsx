import { useCallback, useEffect, useState } from "react";
import i18n from "../i18n";
import { invoke } from "../lib/ipc";
import { onWindowMoved, onWindowResized, setWindowBackground, showWindow } from "../lib/shell";
import { isMainWindow } from "../lib/window";
import type { FileNode, WindowBounds } from "../lib/types";
import { getSetting, useSetting, useSettingsStore } from "../stores/settingsStore";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { useProjectsStore } from "../stores/projectsStore";
import { noteStartupSettled, takeStartupNotice } from "../stores/startupGuard";
import { ThemeStyleLoader, useDarkMode } from "../themes/useTheme";
import { TitleBar } from "./TitleBar";
import { WelcomeScreen } from "./WelcomeScreen";
import { useShellTexts } from "./shellTexts";
import { MainLayout } from "./MainLayout";
import { HomeScreen, restoreSession } from "./workspaceSlots";
import type { ReleasesJson } from "../lib/types";
import { UpdateNotice } from "../update/UpdateToast";
import { setUpdateNotifier, useAutoUpdateCheck } from "../update/updateCheck";
import { DEFAULT_WINDOW_HEIGHT, DEFAULT_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, MIN_WINDOW_WIDTH } from "./windowSizes";

const SAVE_DELAY_MS = 600;
const SUPPRESS_AFTER_APPLY_MS = 800;

// Page-wide, not component state: React's development double-mount must not
// show the window twice or apply the bounds twice.
const frame = {
  windowShown: false,
  boundsApplied: false,
  savingSuppressed: false,
  suppressTimer: undefined as ReturnType<typeof setTimeout> | undefined,
  reopening: null as string | null,
  onShown: undefined as (() => void) | undefined,
};

/** Forgets the page-wide start-up flags; for tests that mount the root again. */
export function resetFrameState(): void {
  frame.windowShown = false;
  frame.boundsApplied = false;
  frame.savingSuppressed = false;
  clearTimeout(frame.suppressTimer);
  frame.suppressTimer = undefined;
  frame.reopening = null;
  frame.onShown = undefined;
}

/** Shows the window on the first request; later requests do nothing. */
export function requestShowWindow(): void {
  if (frame.windowShown) return;
  frame.windowShown = true;
  void showWindow();
  frame.onShown?.();
}

/** A project's name from its folder: the last path component, or "Project". */
export function projectNameFromPath(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1] || "Project";
}

async function reopenFolder(folder: string): Promise<void> {
  try {
    const projects = useProjectsStore.getState();
    let project = projects.getProjectByPath(folder);
    if (!project) {
      projects.addProject(folder, projectNameFromPath(folder));
      project = useProjectsStore.getState().getProjectByPath(folder);
    }
    const filter = project?.fileTypeFilter;
    const tree = filter
      ? await invoke<FileNode>("read_directory_tree_filtered", {
          path: folder,
          allowedExtensions: filter.enabledExtensions,
        })
      : await invoke<FileNode>("read_directory_tree", { path: folder });
    useWorkspaceStore.getState().setFolderTree(tree);
    await restoreSession(folder);
  } catch {
    useWorkspaceStore.getState().reset();
  } finally {
    frame.reopening = null;
  }
  requestShowWindow();
}

function applyWindowBounds(): void {
  if (frame.boundsApplied) return;
  frame.boundsApplied = true;
  const saved = getSetting("windowBounds");
  frame.savingSuppressed = true;
  invoke("set_window_bounds", {
    width: saved ? saved.width : DEFAULT_WINDOW_WIDTH,
    height: saved ? saved.height : DEFAULT_WINDOW_HEIGHT,
    center: !saved,
    maximized: saved ? saved.maximized === true : false,
    minWidth: MIN_WINDOW_WIDTH,
    minHeight: MIN_WINDOW_HEIGHT,
  })
    .catch(() => {})
    .finally(() => {
      frame.suppressTimer = setTimeout(() => {
        frame.savingSuppressed = false;
      }, SUPPRESS_AFTER_APPLY_MS);
    });
}

export function App() {
  useDarkMode();
  useShellTexts();
  const onboardingCompleted = useSetting("onboardingCompleted");
  const language = useSetting("language");
  const selectedFolder = useWorkspaceStore((s) => s.selectedFolder);
  const folderTree = useWorkspaceStore((s) => s.folderTree);
  const dismissedVersion = useSetting("dismissedVersion");
  const [release, setRelease] = useState<ReleasesJson | null>(null);
  setUpdateNotifier(setRelease);
  useAutoUpdateCheck(setRelease);
  const dismissUpdate = useCallback(() => {
    if (release) useSettingsStore.getState().setDismissedVersion(release.version);
    setRelease(null);
  }, [release]);

  const [, setShownTick] = useState(0);
  useEffect(() => {
    frame.onShown = () => setShownTick((n) => n + 1);
    if (takeStartupNotice()) useWorkspaceStore.getState().setError(i18n.t("folderPicker.sessionSetAside"));
    return () => {
      frame.onShown = undefined;
    };
  }, []);

  // A language that reached the settings without setLanguage (an import, a reset).
  useEffect(() => {
    if (language !== i18n.language) void i18n.changeLanguage(language);
  }, [language]);

  useEffect(() => {
    const suppress = (event: Event) => event.preventDefault();
    document.addEventListener("contextmenu", suppress);
    return () => document.removeEventListener("contextmenu", suppress);
  }, []);

  useEffect(() => {
    if (!onboardingCompleted) return;
    if (selectedFolder && !folderTree) {
      if (frame.reopening === selectedFolder) return;
      frame.reopening = selectedFolder;
      void reopenFolder(selectedFolder);
      return;
    }
    if (frame.reopening === null) requestShowWindow();
  }, [onboardingCompleted, selectedFolder, folderTree]);

  // The start has settled once the window shows what it led to (the welcome
  // screen shows the window itself): a crash after this is not a start-up crash.
  useEffect(() => {
    if (!onboardingCompleted || frame.windowShown) noteStartupSettled();
  });

  // Only the main window takes part: the bounds commands act on it alone.
  useEffect(() => {
    if (onboardingCompleted && isMainWindow()) applyWindowBounds();
  }, [onboardingCompleted]);

  useEffect(() => {
    if (!onboardingCompleted || !isMainWindow()) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const schedule = () => {
      if (frame.savingSuppressed) return;
      clearTimeout(timer);
      timer = setTimeout(() => {
        invoke<WindowBounds>("get_window_bounds")
          .then((bounds) => useSettingsStore.getState().setWindowBounds(bounds))
          .catch(() => {});
      }, SAVE_DELAY_MS);
    };
    const registrations = [onWindowResized(schedule), onWindowMoved(schedule)];
    return () => {
      clearTimeout(timer);
      for (const registration of registrations) void registration.then((unlisten) => unlisten());
    };
  }, [onboardingCompleted]);

  const hasWorkspace = Boolean(selectedFolder && folderTree);
  return (
    <div className="flex h-screen flex-col">
      {!onboardingCompleted ? (
        <>
          <ThemeStyleLoader onBackground={setWindowBackground} />
          <WelcomeScreen />
        </>
      ) : (
        <>
          <TitleBar />
          <ThemeStyleLoader onBackground={setWindowBackground} />
          {hasWorkspace ? <MainLayout /> : <HomeScreen />}
          <UpdateNotice release={release} dismissedVersion={dismissedVersion} onDismiss={dismissUpdate} />
        </>
      )}
    </div>
  );
}
