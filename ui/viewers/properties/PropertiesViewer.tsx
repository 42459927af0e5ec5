import { Fragment, useMemo } from "react";
import type { ViewerProps } from "../../formats/viewerContract";
import { KeyValueViewer, keyColumnWidth, VALUE_COLOUR } from "../shared/KeyValueViewer";
import type { KeyValueGroup, KeyValueLook } from "../shared/KeyValueViewer";
import { classifyPropertyValue, editPropertyField, groupPropertiesByPrefix, parseProperties, propertyNamespace, propertyRest } from "./properties";

const WARNING = "var(--theme-warning, #e6a23c)";
const INFO = "var(--theme-info, #409eff)";
const ACCENT = "var(--theme-accent-primary, #7c3aed)";

/** One value, coloured by what it looks like. */
export function PropertyValue({ value }: { value: string }) {
  const look = classifyPropertyValue(value);
  switch (look.kind) {
    case "empty":
      return <span className="italic text-theme-muted">(empty)</span>;
    case "placeholders":
      return (
        <span>
          {look.pieces.map((piece, index) =>
            piece.kind === "placeholder" ? (
              <span key={index} style={{ color: WARNING, fontWeight: 600 }}>
                {piece.text}
              </span>
            ) : (
              <span key={index} style={{ color: VALUE_COLOUR }}>
                {piece.text}
              </span>
            ),
          )}
        </span>
      );
    case "url":
    case "number":
      return <span style={{ color: INFO }}>{look.text}</span>;
    case "boolean":
      return <span style={{ color: ACCENT, fontWeight: 600 }}>{look.text}</span>;
    case "list":
      return (
        <span>
          {look.items.map((item, index) => (
            <Fragment key={index}>
              {index > 0 && <span className="text-theme-muted">, </span>}
              <span style={{ color: VALUE_COLOUR }}>{item}</span>
            </Fragment>
          ))}
        </span>
      );
    default:
      return <span style={{ color: VALUE_COLOUR }}>{look.text}</span>;
  }
}

const LOOK: Omit<KeyValueLook, "keyWidth"> = {
  equalsWidth: "3ch",
  equalsClassName: "px-2 font-mono",
  keyCellTitle: (entry) => entry.key,
  renderKey: (entry) => {
    const rest = propertyRest(entry.key);
    if (rest === "") return <span className="font-medium">{entry.key}</span>;
    return (
      <span className="whitespace-nowrap">
        <span className="text-theme-muted" style={{ fontSize: "0.75rem" }}>{`${propertyNamespace(entry.key)}.`}</span>
        <span className="font-medium">{rest}</span>
      </span>
    );
  },
  renderValue: (entry) => <PropertyValue value={entry.value} />,
};

export function PropertiesViewer({ content = "", fileName, previewOnly = false, onChange, onToolbarControls }: ViewerProps) {
  const propertyGroups = useMemo(() => groupPropertiesByPrefix(parseProperties(content)), [content]);
  const entryCount = propertyGroups.reduce((sum, group) => sum + group.entries.length, 0);
  const groups = useMemo<KeyValueGroup[]>(
    () =>
      propertyGroups.map((group) => ({
        id: group.prefix,
        label: <span className="font-mono font-semibold">{group.prefix}</span>,
        count: `${group.entries.length}${group.entries.length === 1 ? " key" : " keys"}`,
        entries: group.entries,
      })),
    [propertyGroups],
  );
  const look = useMemo(
    () => ({
      ...LOOK,
      keyWidth: keyColumnWidth(
        propertyGroups.flatMap((group) => group.entries.map((entry) => propertyRest(entry.key) || entry.key)),
        12,
        50,
      ),
    }),
    [propertyGroups],
  );

  return (
    <KeyValueViewer
      className="properties-viewer"
      content={content}
      fileName={fileName}
      previewOnly={previewOnly}
      onChange={onChange}
      onToolbarControls={onToolbarControls}
      tag="PROPERTIES"
      separator="·"
      afterName={
        <span className="properties-summary ml-1 shrink-0 text-theme-muted" style={{ fontSize: "0.75rem" }}>
          {`(${propertyGroups.length} namespaces, ${entryCount} keys)`}
        </span>
      }
      groups={groups}
      look={look}
      rewrite={(groupIndex, entryIndex, field, text) => editPropertyField(content, groupIndex, entryIndex, field, text)}
    />
  );
}

export default PropertiesViewer;
