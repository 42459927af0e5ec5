import { useMemo, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import hljs from "highlight.js";
import { choiceLook, toggled } from "../shared/ViewerChrome";
import { CIRCULAR_REF, CUT_REF, generateSchemaExample, isObject } from "./model";
import type { MediaContent, SchemaObject } from "./model";
import { Arrow, asJson, MONO, SCHEMA_TYPE_COLORS, typeColor } from "./colorsAndIcons";

const SCHEMA_DEPTH_LIMIT = 8;
const COMPOSITIONS = ["allOf", "oneOf", "anyOf"] as const;

const member = (schema: SchemaObject, name: string): unknown => (Object.hasOwn(schema, name) ? schema[name] : undefined);
const nonEmptyList = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

function propertiesOf(schema: SchemaObject): [string, unknown][] {
  const properties = member(schema, "properties");
  return isObject(properties) ? Object.entries(properties) : [];
}

const isArraySchema = (schema: SchemaObject) => member(schema, "type") === "array" && member(schema, "items") !== undefined;

export function isExpandable(schema: SchemaObject): boolean {
  return propertiesOf(schema).length > 0 || isArraySchema(schema) || COMPOSITIONS.some((name) => nonEmptyList(member(schema, name)).length > 0);
}

export function schemaTypeLabel(schema: SchemaObject): string {
  const type = member(schema, "type");
  const items = member(schema, "items");
  if (type === "array" && isObject(items) && member(items, "type") !== undefined) return `${String(member(items, "type"))}[]`;
  if (type !== undefined) return String(type);
  for (const name of COMPOSITIONS) if (member(schema, name) !== undefined) return name;
  return member(schema, "properties") !== undefined ? "object" : "any";
}

export function schemaConstraints(schema: SchemaObject): string {
  const parts: string[] = [];
  const add = (name: string, format: (value: string) => string) => {
    const value = member(schema, name);
    if (value !== undefined) parts.push(format(String(value)));
  };
  add("minimum", (value) => `≥${value}`);
  add("maximum", (value) => `≤${value}`);
  add("minLength", (value) => `len≥${value}`);
  add("maxLength", (value) => `len≤${value}`);
  add("pattern", (value) => `/${value}/`);
  return parts.join(", ");
}

function Pill({ children }: { children: ReactNode }) {
  return (
    <span className="shrink-0 rounded bg-theme-tertiary px-1 text-theme-secondary" style={{ fontSize: "0.714em" }}>
      {children}
    </span>
  );
}

interface NodeProps {
  schema: unknown;
  name?: string;
  required?: boolean;
  path: string;
  level: number;
  expanded: ReadonlySet<string>;
  onToggle: (path: string) => void;
}

function SchemaTreeNode({ schema, name, required = false, path, level, expanded, onToggle }: NodeProps) {
  const { t } = useTranslation();
  if (level > SCHEMA_DEPTH_LIMIT) return null;
  const indent = { paddingLeft: `${12 + 16 * level}px` };
  // A looping reference names its target; one cut for want of budget shows its whole $ref text.
  const marker = !isObject(schema) ? undefined : Object.hasOwn(schema, CIRCULAR_REF) ? schema[CIRCULAR_REF] : Object.hasOwn(schema, CUT_REF) ? schema.$ref : undefined;
  if (marker !== undefined) {
    return (
      <div className="openapi-schema-row openapi-schema-ref flex items-center gap-1 py-0.5" style={indent}>
        {name !== undefined && <span className="font-medium text-theme-primary">{name}:</span>}
        <span className="italic text-theme-muted" style={{ fontSize: "0.857em" }}>
          $ref → {String(marker)}
        </span>
      </div>
    );
  }
  // An unresolved reference or a value that is no schema is drawn as a schema of any type.
  const node: SchemaObject = isObject(schema) && !Object.hasOwn(schema, "$ref") ? schema : {};
  const expandable = isExpandable(node);
  const open = expanded.has(path);
  const type = member(node, "type");
  const format = member(node, "format");
  const description = member(node, "description");
  const constraints = schemaConstraints(node);
  const requiredNames = nonEmptyList(member(node, "required")).map(String);
  const child = (childSchema: unknown, childName: string, childPath: string, childRequired = false) => (
    <SchemaTreeNode
      key={childPath}
      schema={childSchema}
      name={childName}
      required={childRequired}
      path={childPath}
      level={level + 1}
      expanded={expanded}
      onToggle={onToggle}
    />
  );
  const detailIndent = { paddingLeft: `${28 + 16 * level}px`, fontSize: "0.857em" };
  const additional = member(node, "additionalProperties");
  return (
    <>
      <div
        className={`openapi-schema-row flex min-w-0 items-center gap-1.5 py-0.5${expandable ? " cursor-pointer hover:bg-theme-hover" : ""}`}
        style={indent}
        role={expandable ? "button" : undefined}
        aria-expanded={expandable ? open : undefined}
        onClick={expandable ? () => onToggle(path) : undefined}
      >
        {expandable && <Arrow open={open} />}
        {name !== undefined && (
          <span className="openapi-schema-name shrink-0 font-medium text-theme-primary">
            {name}
            {required && <span style={{ color: "var(--theme-error)" }}>*</span>}
          </span>
        )}
        <span className="openapi-schema-type shrink-0" style={{ color: typeColor(SCHEMA_TYPE_COLORS, type === undefined ? "object" : String(type)) }}>
          {schemaTypeLabel(node)}
        </span>
        {format !== undefined && <span className="shrink-0 text-theme-muted">({String(format)})</span>}
        {Boolean(member(node, "nullable")) && <span className="shrink-0 italic text-theme-muted">nullable</span>}
        {Boolean(member(node, "readOnly")) && <Pill>read-only</Pill>}
        {Boolean(member(node, "writeOnly")) && <Pill>write-only</Pill>}
        {constraints !== "" && <Pill>{constraints}</Pill>}
        {description !== undefined && description !== "" && (
          <span className="truncate text-theme-muted" style={{ maxWidth: "20rem" }} title={String(description)}>
            — {String(description)}
          </span>
        )}
      </div>
      {open && (
        <>
          {Array.isArray(member(node, "enum")) && (
            <div className="text-theme-muted" style={detailIndent}>
              {t("viewers.openapi.enum")}: {(member(node, "enum") as unknown[]).map((value) => asJson(value)).join(" | ")}
            </div>
          )}
          {member(node, "default") !== undefined && (
            <div className="text-theme-muted" style={detailIndent}>
              {t("viewers.openapi.default")}: <span style={{ color: SCHEMA_TYPE_COLORS.string }}>{asJson(member(node, "default"))}</span>
            </div>
          )}
          {propertiesOf(node).map(([propertyName, property]) =>
            child(property, propertyName, `${path}.${propertyName}`, requiredNames.includes(propertyName)),
          )}
          {isArraySchema(node) && child(member(node, "items"), "items[]", `${path}.items`)}
          {isObject(additional) && child(additional, `[${t("viewers.openapi.additionalProperties")}]`, `${path}.additionalProperties`)}
          {COMPOSITIONS.flatMap((composition) =>
            nonEmptyList(member(node, composition)).map((part, index) =>
              child(part, `${t(`viewers.openapi.${composition}`)} [${index}]`, `${path}.${composition}[${index}]`),
            ),
          )}
        </>
      )}
    </>
  );
}

function startingPaths(schema: SchemaObject, expandedByDefault: boolean): Set<string> {
  if (!expandedByDefault) return new Set();
  return new Set(["root", ...propertiesOf(schema).map(([name]) => `root.${name}`)]);
}

/** A schema as an indented tree of its properties, items and compositions. */
export function SchemaTree({ schema, expandedByDefault }: { schema: SchemaObject; expandedByDefault: boolean }) {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => startingPaths(schema, expandedByDefault));
  return (
    <div className="openapi-schema rounded py-1" style={{ ...MONO, fontSize: "0.929em", border: "1px solid var(--theme-border-primary)" }}>
      <SchemaTreeNode schema={schema} path="root" level={0} expanded={expanded} onToggle={(path) => setExpanded((previous) => toggled(previous, path))} />
    </div>
  );
}

interface ExampleItem {
  name: string;
  value: unknown;
  summary?: string;
}

export function exampleItems(content: MediaContent, schema: SchemaObject | undefined, labels: { example: string; generated: string }): ExampleItem[] {
  const items: ExampleItem[] = [];
  for (const entry of Object.values(content)) {
    if (isObject(entry.examples) && Object.keys(entry.examples).length > 0) {
      for (const [name, example] of Object.entries(entry.examples)) {
        const summary = isObject(example) ? example.summary : undefined;
        items.push({
          name,
          value: isObject(example) ? example.value : undefined,
          summary: summary === undefined || summary === null || summary === "" ? undefined : String(summary),
        });
      }
    } else if (entry.example !== undefined) {
      items.push({ name: labels.example, value: entry.example });
    } else if (entry.schema) {
      const generated = generateSchemaExample(entry.schema);
      if (generated !== null) items.push({ name: labels.generated, value: generated });
    }
  }
  if (items.length === 0 && schema) {
    const generated = generateSchemaExample(schema);
    if (generated !== null) items.push({ name: labels.generated, value: generated });
  }
  return items;
}

function highlightedJson(text: string): string | null {
  try {
    return hljs.highlight(text, { language: "json", ignoreIllegals: true }).value;
  } catch {
    return null;
  }
}

/** The examples of a content map (or one made from the schema), one shown at a time. */
export function ExampleView({ content, schema }: { content: MediaContent; schema?: SchemaObject }) {
  const { t } = useTranslation();
  const [choice, setChoice] = useState(0);
  const items = exampleItems(content, schema, { example: t("viewers.openapi.example"), generated: t("viewers.openapi.generatedExample") });
  const index = Math.min(choice, items.length - 1);
  const item = items[index];
  const text = item === undefined ? "" : typeof item.value === "string" ? item.value : asJson(item.value, 2);
  const markup = useMemo(() => highlightedJson(text), [text]);
  if (item === undefined) return null;
  return (
    <div className="openapi-example flex flex-col gap-1.5">
      {items.length > 1 && (
        <div className="flex flex-wrap gap-1" style={{ fontSize: "0.857em" }}>
          {items.map((entry, position) => (
            <button key={`${entry.name}\u0000${position}`} type="button" {...choiceLook(position === index, "rounded px-2 py-0.5")} onClick={() => setChoice(position)}>
              {entry.summary ?? entry.name}
            </button>
          ))}
        </div>
      )}
      {items.length <= 1 && item.summary !== undefined && (
        <div className="text-theme-muted" style={{ fontSize: "0.857em" }}>
          {item.summary}
        </div>
      )}
      <pre
        className="openapi-example-value overflow-x-auto rounded bg-theme-tertiary"
        style={{ ...MONO, fontSize: "0.857em", padding: "0.75rem", margin: 0, border: "1px solid var(--theme-border-primary)" }}
      >
        {markup !== null ? (
          <code className="hljs language-json" style={{ background: "transparent", padding: 0 }} dangerouslySetInnerHTML={{ __html: markup }} />
        ) : (
          <code>{text}</code>
        )}
      </pre>
    </div>
  );
}
