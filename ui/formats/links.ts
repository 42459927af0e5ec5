// Where a link inside a rendered document leads.

export type LinkTarget =
  | { kind: "web"; url: string }
  | { kind: "anchor"; id: string }
  | { kind: "file"; path: string; anchor: string | null }
  | { kind: "none" };

/** Resolves a file link against the folder of the document that holds it. */
export function resolveFileLink(
  href: string,
  currentFilePath: string | undefined,
): { path: string; anchor: string | null } | null {
  const hash = href.indexOf("#");
  const path = resolvePath(hash >= 0 ? href.slice(0, hash) : href, currentFilePath);
  return path === null ? null : { path, anchor: hash >= 0 ? href.slice(hash + 1) : null };
}

/** A link's path part taken from the folder of the document that holds it. */
function resolvePath(pathPart: string, currentFilePath: string | undefined): string | null {
  if (pathPart === "" || !currentFilePath) return null;
  const lastSeparator = Math.max(currentFilePath.lastIndexOf("/"), currentFilePath.lastIndexOf("\\"));
  const folder = lastSeparator >= 0 ? currentFilePath.slice(0, lastSeparator) : "";
  const components = folder === "" ? [] : folder.split(/[/\\]/);
  for (const piece of pathPart.split(/[/\\]/)) {
    if (piece === "" || piece === ".") continue;
    // Never drop the leading empty component that keeps an absolute path absolute.
    if (piece === "..") {
      if (components.length > 1 || (components.length === 1 && components[0] !== "")) components.pop();
      continue;
    }
    components.push(piece);
  }
  const separator = currentFilePath.includes("/") ? "/" : "\\";
  return components.join(separator);
}

// The renderer percent-encodes every address it hands over (a space, "ó"), so in-page and file
// links are decoded again to match heading ids and file names; malformed escapes stay as they are.
function decodeAddress(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * Decodes a path's steps one by one. A step never decodes into a separator or into "." or "..":
 * such a step keeps its escapes and names a file of that name, so "%2e%2e/x" stays in its folder.
 */
export function decodePathSteps(path: string): string {
  return path
    .split(/([/\\])/)
    .map((piece, index) => {
      if (index % 2 === 1) return piece;
      const step = decodeAddress(piece);
      return step === "." || step === ".." || /[/\\\0]/.test(step) ? piece : step;
    })
    .join("");
}

export function classifyLink(href: string, currentFilePath: string | undefined): LinkTarget {
  // Mail addresses go to the desktop's handler with web addresses; nothing else leaves the page.
  if (href.startsWith("http://") || href.startsWith("https://") || href.startsWith("mailto:")) return { kind: "web", url: href };
  if (href.startsWith("#")) return { kind: "anchor", id: decodeAddress(href.slice(1)) };
  const hash = href.indexOf("#");
  const path = resolvePath(decodePathSteps(hash >= 0 ? href.slice(0, hash) : href), currentFilePath);
  if (path === null) return { kind: "none" };
  return { kind: "file", path, anchor: hash >= 0 ? decodeAddress(href.slice(hash + 1)) : null };
}
