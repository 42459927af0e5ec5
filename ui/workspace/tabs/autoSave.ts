// The window's one automatic-save mechanism. Many components use the tab
// logic; the mechanism itself is started once per page, however many of them
// mount, so an edit is never saved twice.

import { useSettingsStore } from "../../stores/settingsStore";
import { isTabModified, useWorkspaceStore } from "../../stores/workspaceStore";
import { saveFile } from "./fileTabs";

const DEFAULT_DELAY_MS = 5000;

/** Starts watching the stores; returns the function that stops it again. */
export function startAutoSave(
  save: (id: string) => Promise<void> = (id) => saveFile(id, { automatic: true }),
): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let previousActive = useWorkspaceStore.getState().activeTabId;
  let seen = snapshot();

  function snapshot() {
    const w = useWorkspaceStore.getState();
    const s = useSettingsStore.getState();
    return { tabs: w.tabs, active: w.activeTabId, mode: s.autoSave, delay: s.autoSaveDelay };
  }

  function drop() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function arm(mode: string, delay: unknown) {
    drop();
    if (mode !== "afterDelay") return;
    const { tabs, activeTabId } = useWorkspaceStore.getState();
    const active = tabs.find((t) => t.id === activeTabId);
    if (!active || !isTabModified(active)) return;
    const ms = typeof delay === "number" && Number.isFinite(delay) && delay >= 0 ? delay : DEFAULT_DELAY_MS;
    const id = active.id;
    timer = setTimeout(() => {
      timer = null;
      void save(id);
    }, ms);
  }

  function onChange() {
    const now = snapshot();
    const before = seen;
    if (now.tabs === before.tabs && now.active === before.active && now.mode === before.mode && now.delay === before.delay) {
      return;
    }
    seen = now;
    if (now.active !== previousActive) {
      const leaving = previousActive;
      previousActive = now.active;
      if (now.mode === "onFocusChange" && leaving !== null) {
        const tab = now.tabs.find((t) => t.id === leaving);
        if (tab && isTabModified(tab)) void save(tab.id);
      }
    }
    arm(now.mode, now.delay);
  }

  const stopWorkspace = useWorkspaceStore.subscribe(onChange);
  const stopSettings = useSettingsStore.subscribe(onChange);
  arm(seen.mode, seen.delay);
  return () => {
    drop();
    stopWorkspace();
    stopSettings();
  };
}

let running: (() => void) | null = null;

/** Starts the page's mechanism unless it already runs. */
export function ensureAutoSave(): void {
  if (running === null) running = startAutoSave();
}

/** Stops the page's mechanism (tests start each case afresh). */
export function stopAutoSave(): void {
  running?.();
  running = null;
}
