import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { TreeViewer } from "../datatree/TreeViewer";
import { useViewerTextSettings, SwitchedViewer } from "../shared/ViewerChrome";
import { detectNfoContent, parseNfoXml } from "./nfoContent";
import type { NfoContentKind } from "./nfoContent";

const FORMAT_TAGS: Record<NfoContentKind, string> = { xml: "NFO / XML", "ascii-art": "NFO / ASCII-Art", text: "NFO" };

function InfoIcon() {
  return (
    <svg
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      style={{ width: "0.875rem", height: "0.875rem", marginTop: "0.125rem", flexShrink: 0 }}
    >
      <circle cx="12" cy="12" r="10" />
      <path d="M12 16v-4M12 8h.01" />
    </svg>
  );
}

function TextBody({ content, art }: { content: string; art: boolean }) {
  const { fontSize, lineHeight, fontFamilyMono } = useViewerTextSettings();
  const { t } = useTranslation();
  return (
    <div className="nfo-body min-h-0 flex-1 overflow-auto p-4">
      {art && (
        <div
          className="nfo-notice mb-3 flex items-start gap-2 rounded bg-theme-secondary px-3 py-2 text-xs text-theme-muted"
          style={{ border: "1px solid var(--theme-border-primary)" }}
        >
          <InfoIcon />
          <span>{t("viewers.nfo.cp437Notice")}</span>
        </div>
      )}
      <pre
        className={`nfo-text m-0 text-theme-primary ${art ? "whitespace-pre" : "whitespace-pre-wrap"}`}
        style={{ fontFamily: fontFamilyMono, fontSize: `${fontSize}px`, lineHeight, ...(art ? {} : { overflowWrap: "anywhere" }) }}
      >
        {content}
      </pre>
    </div>
  );
}

export function NfoViewer({ content = "", fileName, previewOnly = false }: ViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<"structured" | "raw">("structured");
  const kind = useMemo(() => detectNfoContent(content), [content]);
  const parsed = useMemo(() => (kind === "xml" ? parseNfoXml(content) : null), [kind, content]);

  const body = parsed ? (
    <div className="min-h-0 flex-1 overflow-hidden">
      <TreeViewer data={parsed.nodes} fileName={fileName} format="NFO / XML" rawContent={content} language="xml" parseError={parsed.error} previewOnly />
    </div>
  ) : (
    <TextBody content={content} art={kind === "ascii-art"} />
  );

  if (kind !== "xml") {
    return (
      <SwitchedViewer
        className="nfo-viewer"
        previewOnly={previewOnly}
        tag={FORMAT_TAGS[kind]}
        fileName={fileName}
        options={[]}
        view="structured"
        onView={() => undefined}
        rawView="raw"
        body={body}
        content={content}
        rawLanguage="xml"
      />
    );
  }
  return (
    <SwitchedViewer
      className="nfo-viewer"
      previewOnly={previewOnly}
      tag={FORMAT_TAGS.xml}
      fileName={fileName}
      options={[
        { value: "structured", label: t("viewers.nfo.structuredView") },
        { value: "raw", label: t("viewers.nfo.rawView") },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      body={body}
      content={content}
      rawLanguage="xml"
    />
  );
}

export default NfoViewer;
