// What the window knows of the files its tabs show as they are on disk: the
// version each tab's text was read from or last saved as, the tabs whose
// file another program changed while they held edits, and the one question
// a save asks before writing over such a change. Kept apart from the tab
// records, which are stored with the session and must keep their shape.

import { create } from "zustand";

export type ConflictAnswer = "overwrite" | "cancel" | "compare";

export interface ConflictQuestion {
  tabId: string;
  name: string;
  /** The file is gone from disk (deleted or moved away). */
  gone: boolean;
  answer: (answer: ConflictAnswer) => void;
}

interface DiskState {
  /** Path → the version on disk the tab's saved text is. */
  versions: Record<string, string>;
  /** Paths whose file changed on disk while their tab held edits. */
  changed: Record<string, true>;
  /** Path → the disk version the user chose to keep their edits over. */
  declined: Record<string, string | null>;
  question: ConflictQuestion | null;
}

export const useDiskState = create<DiskState>(() => ({ versions: {}, changed: {}, declined: {}, question: null }));

const state = () => useDiskState.getState();

/** Records the version a tab's text now matches; the file counts as unchanged again. */
export function rememberVersion(path: string, version: string | undefined): void {
  useDiskState.setState((s) => {
    const versions = { ...s.versions };
    if (version === undefined) delete versions[path];
    else versions[path] = version;
    const changed = { ...s.changed };
    delete changed[path];
    const declined = { ...s.declined };
    delete declined[path];
    return { versions, changed, declined };
  });
}

export function versionOf(path: string): string | undefined {
  return state().versions[path];
}

export function markChangedOnDisk(path: string): void {
  if (!state().changed[path]) useDiskState.setState((s) => ({ changed: { ...s.changed, [path]: true } }));
}

export function declineOverwrite(path: string, diskVersion: string | null): void {
  useDiskState.setState((s) => ({ declined: { ...s.declined, [path]: diskVersion } }));
}

/** The user already chose to keep their edits over exactly this disk version. */
export function wasDeclined(path: string, diskVersion: string | null): boolean {
  const declined = state().declined;
  return path in declined && declined[path] === diskVersion;
}

export function questionPendingFor(tabId: string): boolean {
  return state().question?.tabId === tabId;
}

/** Asks the one question; a second one waits for the first to be answered. */
export async function askConflict(tabId: string, name: string, gone: boolean): Promise<ConflictAnswer> {
  while (state().question !== null) {
    await new Promise<void>((resolve) => {
      const stop = useDiskState.subscribe((s) => {
        if (s.question === null) {
          stop();
          resolve();
        }
      });
    });
  }
  return new Promise<ConflictAnswer>((resolve) => {
    useDiskState.setState({
      question: {
        tabId,
        name,
        gone,
        answer: (answer) => {
          useDiskState.setState({ question: null });
          resolve(answer);
        },
      },
    });
  });
}
