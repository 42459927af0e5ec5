// What a click on a link inside a shown document does. No document may navigate the window: a
// navigation would reload the page and lose every tab's unsaved edits, so the webview's own
// handling is always cancelled and the link is followed here instead.

import { useMemo } from "react";
import type { MouseEvent as ReactMouseEvent } from "react";
import i18n from "../../i18n";
import { openExternal } from "../../lib/shell";
import { classifyLink } from "../../formats/links";
import { useViewerFileActions, type ViewerFileActions } from "../../formats/viewerContract";
import { scrollToId } from "./anchors";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { resolveInside } from "../markdown/documentImages";

// A linked file's anchor is looked for until its document shows it: a long document, or one whose
// renderer has to start first, has its target on the page only after a while.
const ANCHOR_LOOK_MS = 100;
const ANCHOR_WAIT_MS = 30_000;

// Only the last link followed is waited for: an older anchor must not move the view later.
let anchorWait: number | undefined;
let follows = 0;

/** Stops waiting for a linked file's anchor. */
export function stopAnchorWait(): void {
  window.clearTimeout(anchorWait);
  anchorWait = undefined;
}

function scrollWhenShown(id: string): void {
  stopAnchorWait();
  const started = Date.now();
  const look = () => {
    anchorWait = undefined;
    if (scrollToId(id)) return;
    if (Date.now() - started < ANCHOR_WAIT_MS) anchorWait = window.setTimeout(look, ANCHOR_LOOK_MS);
  };
  anchorWait = window.setTimeout(look, ANCHOR_LOOK_MS);
}

/**
 * Whether a linked file may be opened while a folder is open: only one whose real path (links
 * followed) lies inside it. A missing file is left to the read, which says so.
 */
async function insideFolder(path: string, folder: string): Promise<boolean> {
  try {
    if ((await resolveInside(path, folder)) !== null) return true;
  } catch {
    return true;
  }
  useWorkspaceStore.getState().setError(i18n.t("contentPanel.linkOutsideFolder"));
  return false;
}

/**
 * Follows a link's address: web and mail addresses to the desktop, anchors in the page, files
 * into tabs through the panel's file actions (none outside a panel).
 */
export function followLink(href: string, currentFilePath: string | undefined, files: ViewerFileActions | null): void {
  const target = classifyLink(href, currentFilePath);
  stopAnchorWait();
  const follow = ++follows;
  switch (target.kind) {
    case "web":
      void openExternal(target.url);
      return;
    case "anchor":
      scrollToId(target.id);
      return;
    case "file": {
      if (!files) return;
      const { anchor } = target;
      const open = () =>
        void files.openLinkedFile(target.path).finally(() => {
          if (anchor !== null && follow === follows) scrollWhenShown(anchor);
        });
      const folder = useWorkspaceStore.getState().selectedFolder;
      if (!folder) open();
      else
        void insideFolder(target.path, folder).then((inside) => {
          if (inside) open();
        });
      return;
    }
    case "none":
      return;
  }
}

/**
 * The click handler of a document's root: any link inside it is followed by the rule above,
 * from the file the window shows (the document a click happened in belongs to it). A click
 * that something inside already handled (the Markdown viewer's own links) is left alone, and a
 * middle click never opens a window.
 */
function onDocumentLinkClick(event: ReactMouseEvent<HTMLElement>, files: ViewerFileActions | null): void {
  if (event.defaultPrevented) return;
  const origin = event.target as Node | null;
  const element = origin && origin.nodeType === Node.ELEMENT_NODE ? (origin as Element) : origin?.parentElement;
  const link = element?.closest("a, area");
  if (!link || !event.currentTarget.contains(link)) return;
  event.preventDefault();
  if (event.type !== "click" || event.button !== 0) return;
  const href = link.getAttribute("href");
  if (href) followLink(href, files?.shownFilePath(), files);
}

/** The handlers to spread onto a document's root element. */
export function useDocumentLinkHandlers() {
  const files = useViewerFileActions();
  return useMemo(() => {
    const handle = (event: ReactMouseEvent<HTMLElement>) => onDocumentLinkClick(event, files);
    return { onClick: handle, onAuxClick: handle } as const;
  }, [files]);
}
