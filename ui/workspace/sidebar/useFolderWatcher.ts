// Watching the open folder while the sidebar is on screen: the tree is read
// again quietly once the announcements settle, and unedited tabs follow their
// files at once.

import { useEffect, useRef } from "react";
import { invoke, listen } from "../../lib/ipc";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { reloadChangedTabs } from "../folder/tabOps";
import { refreshTree } from "../folder/useFolderTree";

let watcherCounter = 0;

/** The next id of this page's watchers: "w-1", "w-2", ... */
export function nextWatcherId(): string {
  watcherCounter += 1;
  return `w-${watcherCounter}`;
}

const REFRESH_DELAY_MS = 300;

export function useFolderWatcher(): void {
  const folder = useWorkspaceStore((s) => s.selectedFolder);
  const refresh = useRef(refreshTree);
  refresh.current = refreshTree;

  useEffect(() => {
    if (!folder) return;
    const id = nextWatcherId();
    let ended = false;
    let unlisten: (() => void) | null = null;
    let timer: ReturnType<typeof setTimeout> | null = null;

    invoke("start_watching", { path: folder, watcherId: id })
      .then(() => {
        if (ended) return;
        return listen<string[]>("fs-changed", ({ payload }) => {
          if (timer) clearTimeout(timer);
          timer = setTimeout(() => {
            timer = null;
            void refresh.current({ silent: true });
          }, REFRESH_DELAY_MS);
          void reloadChangedTabs(Array.isArray(payload) ? payload : []);
        }).then((stop) => {
          // A subscription that arrives after the clean-up ends at once.
          if (ended) stop();
          else unlisten = stop;
        });
      })
      .catch(() => {});

    return () => {
      ended = true;
      if (timer) clearTimeout(timer);
      unlisten?.();
      void invoke("stop_watching", { watcherId: id }).catch(() => {});
    };
  }, [folder]);
}
