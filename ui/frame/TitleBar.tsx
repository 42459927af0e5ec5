import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import i18n from "../i18n";
import {
  closeWindow,
  confirmDialog,
  createWindow,
  isWindowMaximized,
  minimizeWindow,
  onCloseRequested,
  onWindowResized,
  takeCloseRequest,
  toggleMaximizeWindow,
} from "../lib/shell";
import type { UnlistenFn } from "../lib/ipc";
import { getWindowStorageKey, isMainWindow } from "../lib/window";
import { isTabModified, useWorkspaceStore } from "../stores/workspaceStore";
import { useDarkMode } from "../themes/useTheme";
import { LogoGlyph } from "./Logo";
import { CloseIcon, useWindowDragPress } from "./windowControls";
import { saveCurrentSession } from "./workspaceSlots";
import { DEFAULT_WINDOW_HEIGHT, DEFAULT_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, MIN_WINDOW_WIDTH } from "./windowSizes";
import "./TitleBar.css";

/** Opens a further window; it loads the interface page and shows itself when ready. */
export function openNewWindow(): void {
  const label = `zunta-${Date.now()}`;
  createWindow({
    label,
    url: "index.html",
    title: "Zunta",
    width: DEFAULT_WINDOW_WIDTH,
    height: DEFAULT_WINDOW_HEIGHT,
    minWidth: MIN_WINDOW_WIDTH,
    minHeight: MIN_WINDOW_HEIGHT,
    decorations: false,
    visible: false,
  }).catch(() => {});
}

// One question at a time, whichever way the close came.
let closeInProgress = false;

/** The close button: confirm unsaved tabs, then close the window. */
export async function closeFromTitleBar(saveSession: () => void): Promise<void> {
  if (closeInProgress) return;
  closeInProgress = true;
  try {
    await confirmAndClose(saveSession);
  } finally {
    closeInProgress = false;
  }
}

/**
 * A close from the window system asks what the close button asks. The shell
 * hears at once that the page answers; a page that does not answer in time is
 * taken for hung, and the shell asks in its stead.
 */
export function answerCloseRequests(saveSession: () => void): Promise<UnlistenFn> {
  return onCloseRequested(() => {
    takeCloseRequest()
      .then((taken) => {
        if (taken) return closeFromTitleBar(saveSession);
      })
      .catch(() => {});
  });
}

async function confirmAndClose(saveSession: () => void): Promise<void> {
  const unsaved = useWorkspaceStore.getState().tabs.filter(isTabModified).length;
  if (unsaved > 0) {
    let confirmed: boolean;
    try {
      confirmed = await confirmDialog(i18n.t("tabs.unsavedChangesBulkMessage", { count: unsaved }), {
        title: i18n.t("tabs.unsavedChangesBulkTitle"),
        kind: "warning",
      });
    } catch {
      return;
    }
    if (!confirmed) return;
  }
  saveSession();
  forgetFurtherWindowWorkspace();
  await closeWindow();
}

/**
 * A further window's workspace is not kept once its page goes away. Also done
 * right before the close button closes the window, since a closing window does
 * not always get to run its unload handlers.
 */
function forgetFurtherWindowWorkspace(): void {
  if (!isMainWindow()) localStorage.removeItem(getWindowStorageKey("zunta-storage"));
}

function NewWindowIcon() {
  return (
    <svg width="10" height="10" viewBox="0 0 10 10" fill="none" stroke="currentColor" strokeWidth="1">
      <rect x="0.5" y="0.5" width="6" height="6" rx="1" />
      <rect x="3.5" y="3.5" width="6" height="6" rx="1" />
    </svg>
  );
}

function MinimizeIcon() {
  return (
    <svg width="10" height="10" viewBox="0 0 10 10">
      <rect x="0" y="4.5" width="10" height="1" fill="currentColor" />
    </svg>
  );
}

function MaximizeIcon({ maximized }: { maximized: boolean }) {
  return maximized ? (
    <svg width="10" height="10" viewBox="0 0 10 10" fill="none" stroke="currentColor" strokeWidth="1">
      <rect x="0.5" y="2.5" width="7" height="7" rx="1" />
      <path d="M2.5 2.5V1.5a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1h-1" />
    </svg>
  ) : (
    <svg width="10" height="10" viewBox="0 0 10 10" fill="none" stroke="currentColor" strokeWidth="1">
      <rect x="0.5" y="0.5" width="9" height="9" rx="1.5" />
    </svg>
  );
}

export function TitleBar() {
  const { t } = useTranslation();
  const dark = useDarkMode();
  const [maximized, setMaximized] = useState(false);
  const onMouseDown = useWindowDragPress(".titlebar-controls");

  useEffect(() => {
    let live = true;
    const refresh = () => {
      isWindowMaximized()
        .then((value) => {
          if (live) setMaximized(value);
        })
        .catch(() => {});
    };
    refresh();
    const registration = onWindowResized(refresh);
    return () => {
      live = false;
      void registration.then((unlisten) => unlisten());
    };
  }, []);

  // A further window forgets its workspace when its page goes away.
  useEffect(() => {
    if (isMainWindow()) return;
    window.addEventListener("beforeunload", forgetFurtherWindowWorkspace);
    return () => window.removeEventListener("beforeunload", forgetFurtherWindowWorkspace);
  }, []);

  const maximizeLabel = maximized ? t("titleBar.restore") : t("titleBar.maximize");
  return (
    <div className="titlebar" onMouseDown={onMouseDown}>
      <div className="titlebar-title">
        <LogoGlyph size={16} dark={dark} className="titlebar-icon" />
        <span>Zunta</span>
      </div>
      <div className="titlebar-controls">
        <button
          type="button"
          className="titlebar-btn"
          aria-label={t("titleBar.newWindow")}
          title={t("titleBar.newWindow")}
          onClick={openNewWindow}
        >
          <NewWindowIcon />
        </button>
        <button
          type="button"
          className="titlebar-btn titlebar-btn-minimize"
          aria-label={t("titleBar.minimize")}
          onClick={() => void minimizeWindow()}
        >
          <MinimizeIcon />
        </button>
        <button
          type="button"
          className="titlebar-btn titlebar-btn-maximize"
          aria-label={maximizeLabel}
          onClick={() => void toggleMaximizeWindow()}
        >
          <MaximizeIcon maximized={maximized} />
        </button>
        <button
          type="button"
          className="titlebar-btn titlebar-btn-close"
          aria-label={t("titleBar.close")}
          onClick={() => void closeFromTitleBar(saveCurrentSession)}
        >
          <CloseIcon />
        </button>
      </div>
    </div>
  );
}
