// What the tab strip shows of a tab record, as plain functions.

import { extensionOf, getFileCategory, getFileViewType } from "../../formats/fileTypes";
import { baseViewTypeOf } from "../../formats/viewType";
import type { Tab } from "../../stores/workspaceStore";

const SPECIAL: ReadonlySet<string> = new Set(["search", "settings", "chat"]);

export const isSpecialTab = (tab: Tab) => tab.type !== undefined && SPECIAL.has(tab.type);

// Special tabs are named by the catalogue when drawn, so a language change renames them at once.
const SPECIAL_NAME_KEYS: Readonly<Record<string, string>> = { search: "search.tabName", settings: "settings.title", chat: "chat.tabName" };

/** The catalogue key that names a special tab, or null for a file tab. */
export function specialNameKey(tab: Tab): string | null {
  return tab.type !== undefined ? (SPECIAL_NAME_KEYS[tab.type] ?? null) : null;
}

/** The name without its last extension, unless the only "." starts the name (".env"). */
export function displayName(name: string, hideExtensions: boolean): string {
  if (!hideExtensions) return name;
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

export function isMarkdownTab(tab: Tab): boolean {
  const ext = extensionOf(tab.name);
  return !isSpecialTab(tab) && (ext === "md" || ext === "markdown");
}

export function isEpubTab(tab: Tab): boolean {
  return !isSpecialTab(tab) && getFileViewType(tab.name, extensionOf(tab.name)) === "epub";
}

/**
 * Tabs the editor never opens: special tabs, compare tabs (their path names no
 * file), files from an extracted archive and the media and notebook views.
 */
export function isEditable(tab: Tab, isEditableViewType: (viewType: string) => boolean): boolean {
  if (isSpecialTab(tab) || tab.type === "diff" || tab.readOnly) return false;
  return isEditableViewType(baseViewTypeOf(tab.name));
}

/** Copy and reveal need a real file path. */
export function hasFilePath(tab: Tab): boolean {
  return !isSpecialTab(tab) && tab.type !== "diff" && tab.path !== "";
}

export function iconColor(tab: Tab, showFileTypeIcons: boolean): string | undefined {
  if (isSpecialTab(tab) || !showFileTypeIcons) return undefined;
  if (tab.type === "diff") return "var(--theme-icon-data)";
  return `var(--theme-icon-${getFileCategory(tab.name, extensionOf(tab.name))})`;
}
