import { useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { SwitchedViewer } from "./ViewerChrome";

export type FormatView = "preview" | "raw";

/**
 * The frame of a document-format viewer: bar with tag, file name and Preview/Raw switch, or in
 * the edit layouts only the rendered body.
 */
export function FormatFrame({
  className,
  tag,
  catalogue,
  fileName,
  content,
  rawLanguage,
  previewOnly,
  children,
}: {
  className: string;
  tag: string;
  /** Catalogue group holding previewView and rawView. */
  catalogue: string;
  fileName: string;
  content: string;
  rawLanguage: string;
  previewOnly: boolean;
  children: ReactNode;
}) {
  const { t } = useTranslation();
  const [view, setView] = useState<FormatView>("preview");
  return (
    <SwitchedViewer
      className={className}
      previewOnly={previewOnly}
      tag={tag}
      fileName={fileName}
      options={[
        { value: "preview", label: t(`viewers.${catalogue}.previewView`) },
        { value: "raw", label: t(`viewers.${catalogue}.rawView`) },
      ]}
      view={view}
      onView={setView}
      rawView="raw"
      content={content}
      rawLanguage={rawLanguage}
      body={
        <div className="format-body min-h-0 flex-1 overflow-auto" style={{ padding: "1.5rem" }}>
          <div className="mx-auto" style={{ maxWidth: "48rem" }}>
            {children}
          </div>
        </div>
      }
    />
  );
}
