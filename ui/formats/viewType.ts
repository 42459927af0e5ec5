import { extensionOf, getFileViewType } from "./fileTypes";
import { detectInfoFileType, isOpenApiContent } from "./contentDetection";
import type { InfoFileType } from "./contentDetection";

/** What the panel remembers between refinements of the active tab's view type. */
export interface RefinementMemory {
  openApiTabId: string | null;
  info: { tabId: string; type: InfoFileType } | null;
}

export function createRefinementMemory(): RefinementMemory {
  return { openApiTabId: null, info: null };
}

/**
 * The view type the panel shows: json and yaml that hold an OpenAPI description become openapi
 * (and stay so while the same tab stays json or yaml), info files take the kind their text shows.
 */
export function refineViewType(
  memory: RefinementMemory,
  tabId: string | null,
  baseType: string,
  text: string,
  extension: string | undefined,
): string {
  const dataType = baseType === "json" || baseType === "yaml";
  if (dataType && text !== "" && isOpenApiContent(text, extension)) {
    memory.openApiTabId = tabId;
    return "openapi";
  }
  if (dataType && tabId !== null && memory.openApiTabId === tabId) return "openapi";
  memory.openApiTabId = null;
  if (baseType === "info" && text !== "" && tabId !== null) {
    const type = detectInfoFileType(text);
    memory.info = { tabId, type };
    return type;
  }
  if (baseType === "info" && memory.info !== null && memory.info.tabId === tabId) return memory.info.type;
  if (baseType !== "info") memory.info = null;
  return baseType;
}

export function baseViewTypeOf(name: string | undefined): string {
  if (name === undefined) return "markdown";
  return getFileViewType(name, extensionOf(name));
}
