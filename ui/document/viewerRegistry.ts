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
  ChatTab: fromModule(() => import("./ChatTab"), "ChatTab"),
  SettingsContent: fromModule(() => import("../settings/SettingsContent"), "SettingsContent"),
  DiffViewer: fromModule(() => import("../viewers/diff/DiffViewer"), "DiffViewer"),
};

/** The viewers loaded on first use, by view type: heavy ones stay out of the main page. */
export const LAZY_VIEWER_BY_TYPE: Partial<Record<string, LazyExoticComponent<AnyComponent>>> = {
  openapi: fromModule(() => import("../viewers/openapi/OpenApiViewer"), "OpenApiViewer"),
  tex: fromModule(() => import("../viewers/tex/TexViewer"), "TexViewer"),
  org: fromModule(() => import("../viewers/org/OrgViewer"), "OrgViewer"),
  asciidoc: fromModule(() => import("../viewers/asciidoc/AsciiDocViewer"), "AsciiDocViewer"),
  rst: fromModule(() => import("../viewers/rst/RstViewer"), "RstViewer"),
  notebook: fromModule(() => import("../viewers/notebook/NotebookViewer"), "NotebookViewer"),
  pdf: fromModule(() => import("../viewers/pdf/PdfViewer"), "PdfViewer"),
  epub: fromModule(() => import("../viewers/epub/EpubViewer"), "EpubViewer"),
};

/** Viewers that are part of the main page, by view type; types without a row use the code viewer. */
export const BUILT_IN_VIEWERS: Partial<Record<FileViewType, ComponentType<ViewerProps>>> = {
  log: LogViewer,
  patch: PatchViewer,
  subtitle: SubtitleViewer,
  bib: BibtexViewer,
  ignore: IgnoreViewer,
  html: HtmlViewer,
  svg: SvgViewer,
  ini: IniViewer,
  properties: PropertiesViewer,
  nfo: NfoViewer,
  json: JsonViewer,
  yaml: YamlViewer,
  toml: TomlViewer,
  image: ImageViewer,
  csv: CsvViewer,
  tsv: TsvViewer,
};
