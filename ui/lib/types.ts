// Records that the backend commands answer with.

export interface FileNode {
  name: string;
  path: string;
  isDirectory: boolean;
  isArchive: boolean;
  isHidden: boolean;
  /** An array for folders and opened archives; null for files and unopened archives. */
  children: FileNode[] | null;
  extension: string | null;
}

export interface SearchOptions {
  caseSensitive: boolean;
  regex: boolean;
  extensionFilter: string[];
  folderFilter: string;
}

export interface SearchMatch {
  lineNumber: number;
  lineContent: string;
  /** Byte offsets in the UTF-8 text of the line. */
  matchStart: number;
  matchEnd: number;
}

export interface SearchResult {
  filePath: string;
  fileName: string;
  matches: SearchMatch[];
}

export interface ExtensionInfo {
  /** Lower case, without the dot; "" for files without an extension. */
  extension: string;
  count: number;
}

export interface FolderScanResult {
  extensions: ExtensionInfo[];
}

/** Logical pixels. */
export interface WindowBounds {
  width: number;
  height: number;
  x: number;
  y: number;
  maximized: boolean;
}

export interface ReleasePlatform {
  exe: string;
  msi: string;
}

export interface ReleaseMac {
  dmg: string;
  tarball: string;
}

export interface ReleaseLinux {
  appimage: string;
  deb: string;
  rpm: string;
}

export interface ReleasesJson {
  version: string;
  releaseDate: string;
  minVersion: string;
  windows: ReleasePlatform;
  macos: ReleaseMac;
  linux: ReleaseLinux;
}
