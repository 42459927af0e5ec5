import { useEffect } from "react";
import type { RefObject } from "react";
import { extensionOf } from "../../formats/fileTypes";
import { invoke } from "../../lib/ipc";
import { useWorkspaceStore } from "../../stores/workspaceStore";

// A document's pictures with relative addresses are files next to it: they are read from disk as
// data URLs and shown, as long as they lie inside the opened folder. Anything else (a remote
// address, a file outside the folder, a missing one) keeps its address and shows as broken.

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

function decodeAddress(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * The file a picture's address names, or null when it is not to be read: remote or otherwise
 * schemed addresses, addresses that leave the opened folder, and files that are no pictures.
 */
export function pictureFilePath(address: string, documentPath: string | undefined, folder: string | null): string | null {
  if (!documentPath || !folder || !documentPath.startsWith("/") || !folder.startsWith("/")) return null;
  // A scheme ("https:", "data:") or a network path ("//host") is no file of the folder.
  if (/^[a-z][a-z0-9+.-]*:/i.test(address) || address.startsWith("//")) return null;
  const pathPart = decodeAddress(address.replace(/[?#].*$/s, ""));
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

/** Reads each picture once; a failed read is remembered as null, so it is not tried again. */
export class PictureCache {
  private readonly reads = new Map<string, Promise<string | null>>();

  read(path: string): Promise<string | null> {
    let pending = this.reads.get(path);
    if (!pending) {
      pending = invoke<string>("read_file_base64", { path }).then(
        (url) => (url.startsWith("data:image/") ? url : null),
        () => null,
      );
      this.reads.set(path, pending);
    }
    return pending;
  }
}

// The address the document wrote, kept while the element shows the file's data URL.
const WRITTEN = "data-written-src";

function showPicture(image: HTMLImageElement, documentPath: string | undefined, cache: PictureCache): void {
  const src = image.getAttribute("src");
  if (src === null || src.startsWith("data:")) return;
  const path = pictureFilePath(src, documentPath, useWorkspaceStore.getState().selectedFolder);
  if (path === null) return;
  void cache.read(path).then((url) => {
    // The element may have been given another address meanwhile.
    if (url === null || image.getAttribute("src") !== src) return;
    image.setAttribute(WRITTEN, src);
    image.setAttribute("src", url);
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
