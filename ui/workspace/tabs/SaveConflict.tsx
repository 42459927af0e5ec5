// The question a save asks before writing over a change another program made
// to the file, and the notice on a tab whose file changed under its edits.

import { useEffect, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { isTabModified, useWorkspaceStore } from "../../stores/workspaceStore";
import { useDiskState, type ConflictAnswer } from "./diskVersions";
import { noteDiskChange } from "./fileTabs";

// Cancel, the answer that loses nothing, has the focus.
const ANSWERS: { answer: ConflictAnswer; label: string; primary?: true }[] = [
  { answer: "compare", label: "editor.saving.compare" },
  { answer: "cancel", label: "common.cancel" },
  { answer: "overwrite", label: "editor.saving.overwrite", primary: true },
];

function ConflictQuestion() {
  const { t } = useTranslation();
  const question = useDiskState((s) => s.question);
  if (!question) return null;
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.stopPropagation();
    question.answer("cancel");
  };
  return (
    <div
      className="absolute inset-0 z-30 flex items-center justify-center"
      role="alertdialog"
      aria-modal="true"
      aria-labelledby="save-conflict-title"
      aria-describedby="save-conflict-message"
      data-testid="save-conflict"
      onKeyDown={onKeyDown}
    >
      <div className="modal-backdrop absolute inset-0" />
      <div className="modal-content relative w-full max-w-md rounded-lg p-4">
        <h2 id="save-conflict-title" className="mb-2 text-sm font-semibold">
          {t("editor.saving.conflictTitle")}
        </h2>
        <p id="save-conflict-message" className="mb-4 text-sm">
          {t(question.gone ? "editor.saving.conflictGone" : "editor.saving.conflictMessage", { name: question.name })}
        </p>
        <div className="flex justify-end gap-2">
          {ANSWERS.map(({ answer, label, primary }) => (
            <button
              key={answer}
              type="button"
              className={`${primary ? "btn-primary px-4" : "btn-secondary px-3"} rounded py-1.5 text-sm`}
              data-answer={answer}
              autoFocus={answer === "cancel"}
              onClick={() => question.answer(answer)}
            >
              {t(label)}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}

function ChangedOnDiskNotice() {
  const { t } = useTranslation();
  const tab = useWorkspaceStore((s) => s.tabs.find((x) => x.id === s.activeTabId));
  const changed = useDiskState((s) => (tab ? s.changed[tab.path] === true : false));
  const modified = tab !== undefined && isTabModified(tab);
  // Shown again: asks the disk, as the folder may not be watched.
  const id = tab?.id;
  useEffect(() => {
    const now = useWorkspaceStore.getState().tabs.find((x) => x.id === id);
    if (now && now.type === undefined && isTabModified(now)) void noteDiskChange(now);
  }, [id]);
  if (!tab || !modified || !changed) return null;
  return (
    <div
      className="absolute inset-x-0 bottom-0 z-20 px-3 py-1.5 text-xs"
      role="status"
      data-testid="changed-on-disk"
      style={{ background: "var(--theme-bg-secondary)", color: "var(--theme-error)", borderTop: "1px solid var(--theme-border-primary)" }}
    >
      {t("editor.saving.changedOnDisk")}
    </div>
  );
}

/** Both, over the content panel of the window. */
export function SaveConflictHost() {
  return (
    <>
      <ChangedOnDiskNotice />
      <ConflictQuestion />
    </>
  );
}
