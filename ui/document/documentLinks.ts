// What a click on a link inside a shown document does. No document may navigate the window: a
// navigation would reload the page and lose every tab's unsaved edits, so the webview's own
// handling is always cancelled and the link is followed here instead.

import type { MouseEvent as ReactMouseEvent } from "react";
import { openExternal } from "../lib/shell";
import { useWorkspaceStore } from "../stores/workspaceStore";
import { classifyLink, scrollToId } from "../formats/links";
import { openLinkedFile } from "./openLinkedFile";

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

/** Follows a link's address: web and mail addresses to the desktop, anchors in the page, files into tabs. */
export function followLink(href: string, currentFilePath: string | undefined): void {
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
      const { anchor } = target;
      void openLinkedFile(target.path).finally(() => {
        if (anchor !== null && follow === follows) scrollWhenShown(anchor);
      });
      return;
    }
    case "none":
      return;
  }
}

/** The path of the file the window shows: the document a click happened in belongs to it. */
function shownFilePath(): string | undefined {
  const { tabs, activeTabId } = useWorkspaceStore.getState();
  const path = tabs.find((tab) => tab.id === activeTabId)?.path;
  return path === "" ? undefined : path;
}

/**
 * The click handler of a document's root: any link inside it is followed by the rule above. A
 * click that something inside already handled (the Markdown viewer's own links) is left alone,
 * and a middle click never opens a window.
 */
export function onDocumentLinkClick(event: ReactMouseEvent<HTMLElement>): void {
  if (event.defaultPrevented) return;
  const origin = event.target as Node | null;
  const element = origin && origin.nodeType === Node.ELEMENT_NODE ? (origin as Element) : origin?.parentElement;
  const link = element?.closest("a, area");
  if (!link || !event.currentTarget.contains(link)) return;
  event.preventDefault();
  if (event.type !== "click" || event.button !== 0) return;
  const href = link.getAttribute("href");
  if (href) followLink(href, shownFilePath());
}

/** Spread onto a document's root element. */
export const documentLinkHandlers = { onClick: onDocumentLinkClick, onAuxClick: onDocumentLinkClick } as const;
