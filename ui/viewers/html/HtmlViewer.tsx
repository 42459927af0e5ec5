import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { CodeViewer } from "../code/CodeViewer";
import { Divider, FramedViewBody, ViewerBar, ViewSwitch } from "../shared/ViewerChrome";
import type { FramedView } from "../shared/ViewerChrome";
import { buildFrameThemeStyle, injectFrameThemeStyle } from "./frameTheme";

export interface HtmlViewerProps extends ViewerProps {
  allowScripts?: boolean;
  defaultAllowScripts?: boolean;
}

/**
 * The page is given to the frame as inline source under a sandbox that never grants same-origin
 * access, so even with scripts on it runs with an opaque origin, away from the interface.
 */
function PageFrame({ document, fileName, scripts }: { document: string; fileName: string; scripts: boolean }) {
  return (
    <iframe
      key={scripts ? "scripts" : "no-scripts"}
      className="html-frame h-full w-full border-0"
      title={fileName}
      sandbox={scripts ? "allow-scripts" : ""}
      srcDoc={document}
    />
  );
}

export function HtmlViewer({ content = "", fileName, previewOnly = false, allowScripts = false, defaultAllowScripts = false }: HtmlViewerProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<FramedView>("split");
  const [scriptsChecked, setScriptsChecked] = useState(defaultAllowScripts);
  // Built from the colours in force when the text changes; a theme change alone does not rebuild it.
  const framed = useMemo(() => injectFrameThemeStyle(content, buildFrameThemeStyle()), [content]);

  if (previewOnly) {
    return (
      <div className="html-viewer h-full">
        <PageFrame document={framed} fileName={fileName} scripts={allowScripts} />
      </div>
    );
  }

  const frame = <PageFrame document={framed} fileName={fileName} scripts={scriptsChecked} />;
  const code = <CodeViewer content={content} language="html" fileName={fileName} hideHeader />;
  return (
    <div className="html-viewer flex h-full flex-col bg-theme-primary">
      <ViewerBar tag="HTML" fileName={fileName}>
        <label className="flex cursor-pointer items-center gap-1 text-xs text-theme-muted">
          <input
            type="checkbox"
            style={{ width: "0.75rem", height: "0.75rem" }}
            checked={scriptsChecked}
            onChange={(event) => setScriptsChecked(event.target.checked)}
          />
          {t("viewers.html.allowScripts")}
        </label>
        <Divider />
        <ViewSwitch
          options={[
            { value: "preview", label: t("viewers.html.preview") },
            { value: "split", label: t("viewers.html.splitView") },
            { value: "code", label: t("viewers.html.code") },
          ]}
          value={view}
          onChange={setView}
        />
      </ViewerBar>
      <FramedViewBody view={view} code={code} preview={frame} splitPreview={frame} />
    </div>
  );
}

export default HtmlViewer;
