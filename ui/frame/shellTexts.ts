// The shell draws a few texts of its own: the question it asks when a page
// does not answer a close request, and the default titles and buttons of the
// native dialogs. They come from the catalogue like every other text.

import { useEffect } from "react";
import i18n from "../i18n";
import { invoke } from "../lib/ipc";

const KEYS: Record<string, string> = {
  "closeUnanswered.message": "nativeDialog.notRespondingMessage",
  "closeUnanswered.detail": "nativeDialog.notRespondingDetail",
  "closeUnanswered.closeAnyway": "nativeDialog.closeAnyway",
  cancel: "common.cancel",
  ok: "nativeDialog.ok",
  yes: "nativeDialog.yes",
  no: "nativeDialog.no",
  "dialog.openFile": "nativeDialog.openFileTitle",
  "dialog.openFolder": "nativeDialog.openFolderTitle",
  "dialog.saveFile": "nativeDialog.saveFileTitle",
  "dialog.open": "nativeDialog.open",
  "dialog.save": "common.save",
  "dialog.select": "nativeDialog.select",
};

/** Hands the shell its texts, by key; they replace the ones handed before. */
export async function setShellTexts(texts: Record<string, string>): Promise<void> {
  await invoke("plugin:app|set_texts", { texts });
}

/** The shell's texts in the current language, by the shell's keys. */
export function shellTexts(): Record<string, string> {
  return Object.fromEntries(Object.entries(KEYS).map(([shellKey, key]) => [shellKey, i18n.t(key)]));
}

/** Keeps the shell's texts in the interface's language while the page runs. */
export function useShellTexts(): void {
  useEffect(() => {
    const hand = () => void setShellTexts(shellTexts()).catch(() => {});
    hand();
    i18n.on("languageChanged", hand);
    return () => i18n.off("languageChanged", hand);
  }, []);
}
