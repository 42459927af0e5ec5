import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { ViewerProps } from "../../formats/viewerContract";
import { isEnvFile } from "../../formats/fileTypes";
import { KeyValueViewer, keyColumnWidth, VALUE_COLOUR } from "../shared/KeyValueViewer";
import type { KeyValueGroup, KeyValueLook } from "../shared/KeyValueViewer";
import { editIniField, parseIni } from "./ini";

const LOOK: Omit<KeyValueLook, "keyWidth"> = {
  equalsWidth: "2ch",
  equalsClassName: "",
  renderKey: (entry) => <span className="font-medium">{entry.key}</span>,
  renderValue: (entry) => <span style={{ color: VALUE_COLOUR, whiteSpace: "pre-wrap" }}>{entry.value}</span>,
};

export function IniViewer({ content = "", fileName, previewOnly = false, onChange, onToolbarControls }: ViewerProps) {
  const { t } = useTranslation();
  const env = isEnvFile(fileName);
  const sections = useMemo(() => parseIni(content, { env }), [content, env]);
  const groups = useMemo<KeyValueGroup[]>(
    () =>
      sections.map((section, index) => ({
        id: section.name === "" ? `#${index}` : `[${section.name}`,
        label:
          env && section.name === "" ? null : <span className="font-medium">{`[${section.name === "" ? t("viewers.ini.globalSection") : section.name}]`}</span>,
        count: `${section.entries.length} keys`,
        entries: section.entries,
      })),
    [sections, env, t],
  );
  const look = useMemo(
    () => ({ ...LOOK, keyWidth: keyColumnWidth(sections.flatMap((section) => section.entries.map((entry) => entry.key)), 10, 40) }),
    [sections],
  );

  return (
    <KeyValueViewer
      className="ini-viewer"
      content={content}
      fileName={fileName}
      previewOnly={previewOnly}
      onChange={onChange}
      onToolbarControls={onToolbarControls}
      tag={env ? "ENV" : "INI"}
      groups={groups}
      look={look}
      rewrite={(groupIndex, entryIndex, field, text) => editIniField(content, groupIndex, entryIndex, field, text, env)}
    />
  );
}

export default IniViewer;
