import { lazy } from "react";
import type { ComponentType, LazyExoticComponent } from "react";
import type { FileViewType } from "../formats/fileTypes";
import type { ViewerProps } from "../formats/viewerContract";
import { LogViewer } from "../viewers/log/LogViewer";
import { PatchViewer } from "../viewers/patch/PatchViewer";
import { SubtitleViewer } from "../viewers/subtitle/SubtitleViewer";
import { BibtexViewer } from "../viewers/bibtex/BibtexViewer";
import { IgnoreViewer } from "../viewers/ignore/IgnoreViewer";
import { HtmlViewer } from "../viewers/html/HtmlViewer";
import { SvgViewer } from "../viewers/svg/SvgViewer";
import { IniViewer } from "../viewers/ini/IniViewer";
import { PropertiesViewer } from "../viewers/properties/PropertiesViewer";
import { NfoViewer } from "../viewers/nfo/NfoViewer";
import { JsonViewer, TomlViewer, YamlViewer } from "../viewers/datatree/DocumentViewers";
import { ImageViewer } from "../viewers/image/ImageViewer";
import { CsvViewer, TsvViewer } from "../viewers/csv/CsvViewer";

export type LazyViewerName = "MonacoEditor" | "CodeViewer" | "DiffViewer" | "SettingsContent" | "ChatTab";

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type AnyComponent = ComponentType<any>;

function fromModule<M>(load: () => Promise<M>, exportName: keyof M): LazyExoticComponent<AnyComponent> {
  return lazy(async () => ({ default: (await load())[exportName] as unknown as AnyComponent }));
}

/**
 * Components the content panel asks for by name, loaded on first use, each from its own module
 * export. A component whose module is not part of the program yet simply has no entry.
 */
export const LAZY_VIEWERS: Partial<Record<LazyViewerName, LazyExoticComponent<AnyComponent>>> = {
  MonacoEditor: fromModule(() => import("../editor/MonacoEditor"), "MonacoEditor"),
  CodeViewer: fromModule(() => import("../viewers/code/CodeViewer"), "CodeViewer"),
  ChatTab: fromModule(() => import("../workspace/chat/ChatTab"), "ChatTab"),
  SettingsContent: fromModule(() => import("../settings/SettingsContent"), "SettingsContent"),
  DiffViewer: fromModule(() => import("../viewers/diff/DiffViewer"), "DiffViewer"),
};

/** What the panel needs to know of a view type's viewer. */
interface ViewerRow {
  /** A viewer part of the main page, or one loaded on first use (heavy ones stay out of the main page). */
  viewer: { builtIn: ComponentType<ViewerProps> } | { lazy: LazyExoticComponent<AnyComponent> };
  /** The file is no text the editor can open (pictures, paged documents, notebooks). */
  fixed?: true;
  /** In the preview pane the viewer edits the text itself. */
  editsInPreview?: true;
  /** The viewer hands its controls to the edit toolbar; it then edits in the preview pane too. */
  toolbarControls?: true;
}

const builtIn = (viewer: ComponentType<ViewerProps>) => ({ builtIn: viewer });
const onDemand = <M>(load: () => Promise<M>, exportName: keyof M) => ({ lazy: fromModule(load, exportName) });

/**
 * One row per view type that has a viewer of its own; adding a viewer is its folder and its row
 * here. Types without a row use the code viewer. ("openapi" is json or yaml refined by content.)
 */
export const VIEWER_ROWS: Readonly<Partial<Record<FileViewType | "openapi", ViewerRow>>> = {
  log: { viewer: builtIn(LogViewer) },
  patch: { viewer: builtIn(PatchViewer) },
  subtitle: { viewer: builtIn(SubtitleViewer), editsInPreview: true },
  bib: { viewer: builtIn(BibtexViewer), editsInPreview: true },
  ignore: { viewer: builtIn(IgnoreViewer), toolbarControls: true },
  html: { viewer: builtIn(HtmlViewer) },
  svg: { viewer: builtIn(SvgViewer) },
  ini: { viewer: builtIn(IniViewer), toolbarControls: true },
  properties: { viewer: builtIn(PropertiesViewer), toolbarControls: true },
  nfo: { viewer: builtIn(NfoViewer) },
  json: { viewer: builtIn(JsonViewer), toolbarControls: true },
  yaml: { viewer: builtIn(YamlViewer), toolbarControls: true },
  toml: { viewer: builtIn(TomlViewer), toolbarControls: true },
  image: { viewer: builtIn(ImageViewer), fixed: true },
  csv: { viewer: builtIn(CsvViewer), toolbarControls: true },
  tsv: { viewer: builtIn(TsvViewer), toolbarControls: true },
  openapi: { viewer: onDemand(() => import("../viewers/openapi/OpenApiViewer"), "OpenApiViewer"), editsInPreview: true },
  tex: { viewer: onDemand(() => import("../viewers/tex/TexViewer"), "TexViewer"), editsInPreview: true },
  org: { viewer: onDemand(() => import("../viewers/org/OrgViewer"), "OrgViewer"), editsInPreview: true },
  asciidoc: { viewer: onDemand(() => import("../viewers/asciidoc/AsciiDocViewer"), "AsciiDocViewer"), editsInPreview: true },
  rst: { viewer: onDemand(() => import("../viewers/rst/RstViewer"), "RstViewer"), editsInPreview: true },
  notebook: { viewer: onDemand(() => import("../viewers/notebook/NotebookViewer"), "NotebookViewer"), fixed: true },
  pdf: { viewer: onDemand(() => import("../viewers/pdf/PdfViewer"), "PdfViewer"), fixed: true },
  epub: { viewer: onDemand(() => import("../viewers/epub/EpubViewer"), "EpubViewer"), fixed: true },
};

const ROWS = Object.entries(VIEWER_ROWS) as [string, ViewerRow][];
const typesWhere = (test: (row: ViewerRow) => boolean): ReadonlySet<string> =>
  new Set(ROWS.filter(([, row]) => test(row)).map(([type]) => type));

/** The viewers loaded on first use, by view type. */
export const LAZY_VIEWER_BY_TYPE: Partial<Record<string, LazyExoticComponent<AnyComponent>>> = Object.fromEntries(
  ROWS.flatMap(([type, row]) => ("lazy" in row.viewer ? [[type, row.viewer.lazy]] : [])),
);

/** Viewers that are part of the main page, by view type. */
export const BUILT_IN_VIEWERS: Partial<Record<string, ComponentType<ViewerProps>>> = Object.fromEntries(
  ROWS.flatMap(([type, row]) => ("builtIn" in row.viewer ? [[type, row.viewer.builtIn]] : [])),
);

/** In the preview pane: the viewers that hand controls to the edit toolbar, and all that edit. */
export const TOOLBAR_CONTROL_TYPES = typesWhere((row) => row.toolbarControls === true);
export const PREVIEW_EDITING_TYPES = typesWhere((row) => row.toolbarControls === true || row.editsInPreview === true);
const FIXED_VIEW_TYPES = typesWhere((row) => row.fixed === true);

/** Whether a file shown in this view type can be edited as text. */
export function isEditableViewType(viewType: string): boolean {
  return !FIXED_VIEW_TYPES.has(viewType);
}
