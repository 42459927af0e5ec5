import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { SwitchedViewer, toggled } from "../shared/ViewerChrome";
import { ErrorPlaceText, TreeViewer } from "../datatree/TreeViewer";
import { JSON_FORMAT, parseDocument, YAML_FORMAT } from "../datatree/formats";
import { parseOpenApiDocument, sourceFormatOf } from "./model";
import type { OpenApiModel } from "./model";
import { ApiExplorer } from "./ApiExplorer";
import "./openapi.css";

type OpenApiView = "api" | "tree" | "raw";

const TAG = "OPENAPI";

function modelOf(content: string, fileName: string): OpenApiModel | null {
  try {
    return parseOpenApiDocument(content, sourceFormatOf(fileName));
  } catch {
    return null;
  }
}

/** An OpenAPI 3.x or Swagger 2.0 description as a browsable reference, a data tree, or its text. */
export function OpenApiViewer({ content = "", fileName, previewOnly = false }: ViewerProps) {
  const { t } = useTranslation();
  const model = useMemo(() => modelOf(content, fileName), [content, fileName]);
  const rawLanguage = fileName.endsWith(".json") ? "json" : "yaml";
  const [view, setView] = useState<OpenApiView>("api");
  const [search, setSearch] = useState("");
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const [expandedTags, setExpandedTags] = useState<ReadonlySet<string>>(() => new Set(model?.tags.map((group) => group.name)));
  const tree = useMemo(
    () => (view === "tree" ? parseDocument(sourceFormatOf(fileName) === "json" ? JSON_FORMAT : YAML_FORMAT, content) : null),
    [view, content, fileName],
  );

  if (model === null) {
    // A source that does not parse says where; one that parses but is no description does not.
    const place = parseDocument(sourceFormatOf(fileName) === "json" ? JSON_FORMAT : YAML_FORMAT, content).errorAt;
    return (
      <SwitchedViewer
        className="openapi-viewer"
        previewOnly={false}
        tag={TAG}
        fileName={fileName}
        controls={
          <>
            <span className="openapi-parse-error text-xs" style={{ color: "var(--theme-error)" }}>
              {t("viewers.openapi.parseError")}
            </span>
            {place && <ErrorPlaceText place={place} className="openapi-parse-error-at ml-2" />}
          </>
        }
        options={[]}
        view="raw"
        onView={() => {}}
        rawView="raw"
        body={null}
        content={content}
        rawLanguage={rawLanguage}
      />
    );
  }

  const explorer = (
    <>
      {model.cut && (
        <div role="status" className="openapi-cut shrink-0 border-b border-theme-primary px-4 py-1.5 text-xs" style={{ color: "var(--theme-warning)" }}>
          {t("viewers.openapi.descriptionCut")}
        </div>
      )}
      <ApiExplorer
      model={model}
      search={previewOnly ? "" : search}
      compact={previewOnly}
      selectedKey={selectedKey}
      onSelect={setSelectedKey}
      expandedTags={expandedTags}
      onToggleTag={(tag) => setExpandedTags((previous) => toggled(previous, tag))}
      />
    </>
  );
  const body =
    view === "tree" && !previewOnly && tree ? (
      <div className="min-h-0 flex-1 overflow-hidden">
        <TreeViewer
          data={tree.data}
          rootType={tree.rootType}
          fileName={fileName}
          format={TAG}
          rawContent={content}
          language={rawLanguage}
          previewOnly
        />
      </div>
    ) : (
      explorer
    );
  return (
    <SwitchedViewer
      className="openapi-viewer"
      previewOnly={previewOnly}
      tag={TAG}
      fileName={fileName}
      controls={
        view === "api" && (
          <input
            type="text"
            className="openapi-search rounded bg-theme-primary px-2 py-0.5 text-xs text-theme-primary outline-none"
            style={{ width: "11rem", border: "1px solid var(--theme-border-primary)" }}
            placeholder={t("viewers.openapi.searchPlaceholder")}
            aria-label={t("viewers.openapi.searchPlaceholder")}
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
        )
      }
      options={[
        { value: "api", label: t("viewers.openapi.apiView") },
        { value: "tree", label: t("viewers.openapi.treeView") },
        { value: "raw", label: t("viewers.openapi.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={body}
      content={content}
      rawLanguage={rawLanguage}
    />
  );
}

export default OpenApiViewer;
