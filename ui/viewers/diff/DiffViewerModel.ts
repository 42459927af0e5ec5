import { extensionOf, getLanguage } from "../../formats/fileTypes";

/** The content of a compare tab, stored in the tab as JSON text. */
export interface DiffPayload {
  originalPath: string;
  originalName: string;
  originalContent: string;
  modifiedPath: string | null;
  modifiedName: string | null;
  modifiedContent: string | null;
}

/** The payload, or null when the text is not JSON; the members are taken as they are. */
export function parseDiffPayload(content: string | undefined): DiffPayload | null {
  try {
    const value: unknown = JSON.parse(content ?? "");
    return value !== null && typeof value === "object" ? (value as DiffPayload) : null;
  } catch {
    return null;
  }
}

/** A payload waits for its second file until that file's path is set (an empty path counts as set). */
export function isPendingDiff(payload: DiffPayload): boolean {
  return payload.modifiedPath === null || payload.modifiedPath === undefined;
}

/** The editor language of a comparison, from the second file's name or else the first's. */
export function diffLanguage(payload: DiffPayload): string {
  const name = payload.modifiedName ?? payload.originalName ?? "";
  return getLanguage(name, extensionOf(name));
}
