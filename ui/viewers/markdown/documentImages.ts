import { useEffect } from "react";
import type { RefObject } from "react";
import i18n from "../../i18n";
import { boundedSvgDataUrl, megabytesText, PICTURE_LIMIT_BYTES, tooLargeSize } from "../../lib/dataUrl";
import { extensionOf } from "../../formats/fileTypes";
import { invoke } from "../../lib/ipc";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { decodePathSteps } from "../../formats/links";

// A document's pictures with relative addresses are files next to it: they are read from disk as
// data URLs and shown, as long as they lie inside the opened folder. Anything else (a remote
// address, a file outside the folder, a missing one) keeps its address and shows as broken.

export const TOO_LARGE_CLASS = "picture-too-large";

// The extensions the backend gives a picture's media type for.
const PICTURE_EXTENSIONS = new Set(["png", "jpg", "jpeg", "gif", "bmp", "ico", "svg", "webp"]);

function components(path: string): string[] {
  const result: string[] = [];
  for (const piece of path.split("/")) {
    if (piece === "" || piece === ".") continue;
    if (piece === "..") result.pop();
    else result.push(piece);
  }
  return result;
}

/**
 * The file a picture's address names, or null when it is not to be read: remote or otherwise
 * schemed addresses, addresses that leave the opened folder, and files that are no pictures.
 */
export function pictureFilePath(address: string, documentPath: string | undefined, folder: string | null): string | null {
  if (!documentPath || !folder || !documentPath.startsWith("/") || !folder.startsWith("/")) return null;
  // A scheme ("https:", "data:") or a network path ("//host") is no file of the folder.
  if (/^[a-z][a-z0-9+.-]*:/i.test(address) || address.startsWith("//")) return null;
  const pathPart = decodePathSteps(address.replace(/[?#].*$/s, ""));
  if (pathPart === "") return null;
  const name = pathPart.slice(pathPart.lastIndexOf("/") + 1);
  const extension = extensionOf(name);
  if (extension === undefined || !PICTURE_EXTENSIONS.has(extension)) return null;
  const base = pathPart.startsWith("/") ? "" : documentPath.slice(0, documentPath.lastIndexOf("/"));
  const target = components(`${base}/${pathPart}`);
  const root = components(folder);
  if (target.length <= root.length || root.some((piece, index) => target[index] !== piece)) return null;
  return `/${target.join("/")}`;
}

/** What a picture's read gave: its data URL, its size when it is too large to show, or nothing. */
export type PictureRead = { url: string } | { tooLarge: number } | null;

/** The real path of a file inside the folder (links followed), null when it lies outside; rejects when it is missing. */
export function resolveInside(path: string, root: string): Promise<string | null> {
  return invoke<string | null>("resolve_inside", { path, root });
}

/**
 * Reads each picture once; a failed read is remembered as null, so it is not tried again. Only a
 * picture whose real path lies inside the folder is read: a link out of it is not followed. A
 * file past the size limit is not read at all, and an SVG is handed on without the document
 * type declaration the engine's XML loader would expand.
 */
export class PictureCache {
  private readonly reads = new Map<string, Promise<PictureRead>>();

  read(path: string, folder: string): Promise<PictureRead> {
    let pending = this.reads.get(path);
    if (!pending) {
      pending = resolveInside(path, folder)
        .then((real) => (real === null ? null : invoke<string>("read_file_base64", { path: real, maxBytes: PICTURE_LIMIT_BYTES })))
        .then(
          (url): PictureRead => {
            const safe = url?.startsWith("data:image/") ? boundedSvgDataUrl(url) : null;
            return safe === null || safe === undefined ? null : { url: safe };
          },
          (error: unknown): PictureRead => {
            const size = tooLargeSize(error);
            return size === null ? null : { tooLarge: size };
          },
        );
      this.reads.set(path, pending);
    }
    return pending;
  }
}

// The address the document wrote, kept while the element shows the file's data URL.
const WRITTEN = "data-written-src";

/** In place of a picture too large to show, a note naming it and its size; the picture stays, hidden. */
function showTooLarge(image: HTMLImageElement, src: string, size: number): void {
  if (image.nextElementSibling?.classList.contains(TOO_LARGE_CLASS)) return;
  const note = image.ownerDocument.createElement("span");
  note.className = TOO_LARGE_CLASS;
  note.setAttribute("role", "img");
  note.textContent = i18n.t("viewers.picture.tooLarge", { name: image.getAttribute("alt") || src, size: megabytesText(size, i18n.language) });
  note.setAttribute("aria-label", note.textContent);
  image.hidden = true;
  image.after(note);
}

function showPicture(image: HTMLImageElement, documentPath: string | undefined, cache: PictureCache): void {
  const src = image.getAttribute("src");
  if (src === null || src.startsWith("data:")) return;
  const folder = useWorkspaceStore.getState().selectedFolder;
  const path = pictureFilePath(src, documentPath, folder);
  if (path === null || folder === null) return;
  void cache.read(path, folder).then((read) => {
    // The element may have been given another address meanwhile.
    if (read === null || image.getAttribute("src") !== src) return;
    if ("tooLarge" in read) return showTooLarge(image, src, read.tooLarge);
    image.setAttribute(WRITTEN, src);
    image.setAttribute("src", read.url);
  });
}

/** Shows the pictures of the document rendered inside `root`, as its elements come and change. */
export function useDocumentPictures(root: RefObject<HTMLElement | null>, documentPath: string | undefined): void {
  useEffect(() => {
    const element = root.current;
    if (!element || !documentPath) return;
    const cache = new PictureCache();
    const visit = (node: Node) => {
      if (node instanceof HTMLImageElement) showPicture(node, documentPath, cache);
      else if (node instanceof Element) node.querySelectorAll("img").forEach((image) => showPicture(image, documentPath, cache));
    };
    visit(element);
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === "attributes") visit(record.target);
        else record.addedNodes.forEach(visit);
      }
    });
    observer.observe(element, { subtree: true, childList: true, attributes: true, attributeFilter: ["src"] });
    return () => observer.disconnect();
  }, [root, documentPath]);
}
