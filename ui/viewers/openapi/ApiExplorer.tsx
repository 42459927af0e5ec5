import { useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { WarningIcon } from "../../document/icons";
import { choiceLook, toggled } from "../shared/ViewerChrome";
import { isScriptTarget } from "../shared/html";
import { endpointKey, isObject } from "./model";
import type { ApiEndpoint, ApiParameter, ApiResponse, MediaContent, OpenApiModel, TagGroup } from "./model";
import { Arrow, asJson, CopyIcon, LockIcon, MethodBadge, MONO, PARAM_TYPE_COLORS, PersonIcon, ShieldIcon, statusCodeColor, typeColor } from "./look";
import { ExampleView, SchemaTree } from "./SchemaTree";

/** Whether an endpoint matches the lower-cased, trimmed query. */
export function endpointMatches(endpoint: ApiEndpoint, query: string): boolean {
  if (query === "") return true;
  const fields = [endpoint.path, endpoint.summary, endpoint.operationId, endpoint.description, endpoint.method];
  return fields.some((field) => field !== undefined && field.toLowerCase().includes(query));
}

export function filterGroups(groups: TagGroup[], search: string): TagGroup[] {
  const query = search.toLowerCase().trim();
  return groups
    .map((group) => ({ name: group.name, endpoints: group.endpoints.filter((endpoint) => endpointMatches(endpoint, query)) }))
    .filter((group) => group.endpoints.length > 0);
}

const HEADING = "font-semibold uppercase text-theme-secondary";

function Heading({ children }: { children: ReactNode }) {
  return (
    <h3 className={HEADING} style={{ fontSize: "0.857em", marginBottom: "0.5rem" }}>
      {children}
    </h3>
  );
}

const BORDER = { border: "1px solid var(--theme-border-primary)" };

function EndpointList({
  groups,
  search,
  selectedKey,
  onSelect,
  expandedTags,
  onToggleTag,
}: {
  groups: TagGroup[];
  search: string;
  selectedKey: string | null;
  onSelect: (key: string) => void;
  expandedTags: ReadonlySet<string>;
  onToggleTag: (tag: string) => void;
}) {
  const { t } = useTranslation();
  const shown = filterGroups(groups, search);
  if (shown.length === 0 && search.toLowerCase().trim() !== "") {
    return (
      <div className="openapi-no-results p-4 text-center text-theme-muted" style={{ fontSize: "0.857em" }}>
        {t("viewers.openapi.noResults", { query: search })}
      </div>
    );
  }
  return (
    <div className="openapi-endpoint-list h-full overflow-y-auto">
      {shown.map((group) => {
        const open = expandedTags.has(group.name);
        return (
          <div key={group.name} className="openapi-tag-group">
            <button
              type="button"
              className="openapi-tag sticky top-0 flex w-full items-center gap-2 bg-theme-secondary px-3 py-1.5 text-left"
              style={{ zIndex: 1, borderBottom: "1px solid var(--theme-border-primary)" }}
              aria-expanded={open}
              onClick={() => onToggleTag(group.name)}
            >
              <Arrow open={open} />
              <span className="openapi-tag-name min-w-0 flex-1 truncate font-semibold uppercase text-theme-primary" style={{ fontSize: "0.857em" }}>
                {group.name}
              </span>
              <span className="openapi-tag-count shrink-0 text-theme-muted" style={{ fontSize: "0.714em" }}>
                {t("viewers.openapi.endpoints", { count: group.endpoints.length })}
              </span>
            </button>
            {open &&
              group.endpoints.map((endpoint) => {
                const key = endpointKey(endpoint);
                return (
                  <button
                    key={key}
                    type="button"
                    data-key={key}
                    className={`openapi-endpoint flex w-full items-start gap-2 px-3 py-1.5 text-left${key === selectedKey ? " bg-theme-active" : " hover:bg-theme-hover"}`}
                    style={endpoint.deprecated ? { opacity: 0.5 } : undefined}
                    aria-current={key === selectedKey ? "true" : undefined}
                    onClick={() => onSelect(key)}
                  >
                    <MethodBadge method={endpoint.method} size="sm" />
                    <span className="flex min-w-0 flex-1 flex-col">
                      <span
                        className="openapi-endpoint-path truncate text-theme-primary"
                        style={{ ...MONO, fontSize: "0.857em", textDecoration: endpoint.deprecated ? "line-through" : undefined }}
                      >
                        {endpoint.path}
                      </span>
                      {endpoint.summary !== undefined && (
                        <span className="truncate text-theme-muted" style={{ fontSize: "0.786em" }}>
                          {endpoint.summary}
                        </span>
                      )}
                    </span>
                  </button>
                );
              })}
          </div>
        );
      })}
    </div>
  );
}

const textOf = (value: unknown, name: string): string | undefined => {
  const member = isObject(value) && Object.hasOwn(value, name) ? value[name] : undefined;
  return member === undefined || member === null || member === "" ? undefined : String(member);
};

/** A link from the document; a script target is shown as plain text. */
function DocumentLink({ href, children, newWindow }: { href: string; children: ReactNode; newWindow?: boolean }) {
  if (isScriptTarget(href)) return <span>{children}</span>;
  return (
    <a href={href} className="hover:underline" style={{ color: "var(--theme-accent-primary)" }} {...(newWindow ? { target: "_blank", rel: "noopener noreferrer" } : {})}>
      {children}
    </a>
  );
}

const SECURITY_TYPES = ["apiKey", "http", "oauth2", "openIdConnect"];

function ApiInfoPanel({ model }: { model: OpenApiModel }) {
  const { t } = useTranslation();
  const { info } = model;
  const contactName = textOf(info.contact, "name");
  const contactEmail = textOf(info.contact, "email");
  const contactUrl = textOf(info.contact, "url");
  const licenseName = textOf(info.license, "name");
  const licenseUrl = textOf(info.license, "url");
  const hasContact = contactName !== undefined || contactEmail !== undefined || contactUrl !== undefined;
  const schemes = Object.entries(model.securitySchemes);
  const pill = "rounded bg-theme-tertiary px-1.5 py-0.5";
  return (
    <div className="openapi-info flex flex-col" style={{ padding: "1rem", gap: "1rem" }}>
      <div>
        <div className="flex flex-wrap items-center gap-2">
          <h2 className="openapi-title font-bold text-theme-primary" style={{ fontSize: "1.25em" }}>
            {info.title}
          </h2>
          <span className={`${pill} text-theme-secondary`} style={{ ...MONO, fontSize: "0.786em" }}>
            v{info.version}
          </span>
          <span className={`openapi-version ${pill} text-theme-muted`} style={{ ...MONO, fontSize: "0.786em" }}>
            OpenAPI {model.version}
          </span>
        </div>
        {info.description !== undefined && (
          <p className="mt-2 whitespace-pre-line text-theme-secondary" style={{ fontSize: "0.929em", lineHeight: 1.625 }}>
            {info.description}
          </p>
        )}
      </div>
      {(hasContact || licenseName !== undefined) && (
        <div className="flex flex-wrap items-center gap-4 text-theme-muted" style={{ fontSize: "0.857em" }}>
          {hasContact && (
            <span className="flex items-center gap-1.5">
              <PersonIcon />
              {contactName !== undefined && <span>{contactName}</span>}
              {contactEmail !== undefined && <DocumentLink href={`mailto:${contactEmail}`}>{contactEmail}</DocumentLink>}
              {contactUrl !== undefined && (
                <DocumentLink href={contactUrl} newWindow>
                  {contactUrl}
                </DocumentLink>
              )}
            </span>
          )}
          {licenseName !== undefined && (
            <span className="flex items-center gap-1.5">
              <ShieldIcon />
              {licenseUrl !== undefined ? (
                <DocumentLink href={licenseUrl} newWindow>
                  {licenseName}
                </DocumentLink>
              ) : (
                <span>{licenseName}</span>
              )}
            </span>
          )}
        </div>
      )}
      {model.servers.length > 0 && (
        <section>
          <Heading>{t("viewers.openapi.servers")}</Heading>
          <div className="flex flex-col gap-1.5">
            {model.servers.map((server, index) => (
              <div key={`${server.url}\u0000${index}`} className="openapi-server group flex items-center gap-2 rounded bg-theme-secondary px-3 py-1.5" style={BORDER}>
                <span className="openapi-server-url min-w-0 truncate text-theme-primary" style={{ ...MONO, fontSize: "0.857em" }}>
                  {server.url}
                </span>
                {server.description !== undefined && (
                  <span className="hidden min-w-0 truncate text-theme-muted sm:inline" style={{ fontSize: "0.857em" }}>
                    {server.description}
                  </span>
                )}
                <button
                  type="button"
                  title={t("viewers.openapi.copyUrl")}
                  aria-label={t("viewers.openapi.copyUrl")}
                  className="openapi-copy ml-auto shrink-0 text-theme-muted opacity-0 hover:text-theme-primary group-hover:opacity-100"
                  onClick={() => void navigator.clipboard?.writeText(server.url).catch(() => {})}
                >
                  <CopyIcon />
                </button>
              </div>
            ))}
          </div>
        </section>
      )}
      {schemes.length > 0 && (
        <section>
          <Heading>{t("viewers.openapi.authentication")}</Heading>
          <div className="flex flex-wrap gap-2">
            {schemes.map(([name, scheme]) => (
              <span key={name} className="openapi-scheme inline-flex items-center gap-1.5 rounded px-2 py-1" style={BORDER}>
                <LockIcon />
                <span className="font-medium text-theme-primary" style={{ fontSize: "0.857em" }}>
                  {name}
                </span>
                <span className="openapi-scheme-type rounded bg-theme-tertiary px-1 text-theme-secondary" style={{ fontSize: "0.714em" }}>
                  {SECURITY_TYPES.includes(scheme.type) ? t(`viewers.openapi.securityTypes.${scheme.type}`) : scheme.type}
                </span>
                {scheme.scheme !== undefined && (
                  <span className="text-theme-muted" style={{ fontSize: "0.857em" }}>
                    ({scheme.scheme})
                  </span>
                )}
              </span>
            ))}
          </div>
        </section>
      )}
    </div>
  );
}

const PARAMETER_SECTIONS = [
  ["path", "pathParameters"],
  ["query", "queryParameters"],
  ["header", "headerParameters"],
  ["cookie", "cookieParameters"],
] as const;

function Chip({ children }: { children: ReactNode }) {
  return (
    <code className="rounded bg-theme-tertiary px-1" style={MONO}>
      {children}
    </code>
  );
}

function ParameterTable({ title, parameters }: { title: string; parameters: ApiParameter[] }) {
  const { t } = useTranslation();
  const cell = "px-3 py-1.5 align-top";
  const headCell = `${cell} text-left font-medium text-theme-secondary`;
  return (
    <section className="openapi-parameters">
      <Heading>{title}</Heading>
      <div className="overflow-x-auto rounded" style={BORDER}>
        <table className="w-full" style={{ fontSize: "0.929em" }}>
          <thead className="bg-theme-secondary">
            <tr>
              <th className={headCell}>{t("viewers.openapi.name")}</th>
              <th className={headCell}>{t("viewers.openapi.type")}</th>
              <th className={`${headCell} text-center`} style={{ width: "4rem", textAlign: "center" }}>
                {t("viewers.openapi.required")}
              </th>
              <th className={headCell}>{t("viewers.openapi.description")}</th>
            </tr>
          </thead>
          <tbody>
            {parameters.map((parameter, index) => {
              const schema = parameter.schema ?? {};
              const type = schema.type !== undefined && schema.type !== null ? String(schema.type) : "string";
              const choices = Array.isArray(schema.enum) ? schema.enum : undefined;
              return (
                <tr key={`${parameter.name}\u0000${index}`} style={{ borderTop: "1px solid var(--theme-border-primary)" }}>
                  <td className={`${cell} openapi-parameter-name font-medium text-theme-primary`} style={MONO}>
                    {parameter.name}
                  </td>
                  <td className={cell} style={MONO}>
                    <span style={{ color: typeColor(PARAM_TYPE_COLORS, type) }}>{type}</span>
                    {schema.format !== undefined && schema.format !== null && <span className="text-theme-muted"> ({String(schema.format)})</span>}
                    {choices && <div className="text-theme-muted">{choices.map((value) => asJson(value)).join(" | ")}</div>}
                  </td>
                  <td className={`${cell} text-center`}>
                    {parameter.required ? <span style={{ color: "var(--theme-error)" }}>*</span> : <span className="text-theme-muted">—</span>}
                  </td>
                  <td className={`${cell} text-theme-secondary`}>
                    <div className="whitespace-pre-line">{parameter.description ?? "—"}</div>
                    {parameter.example !== undefined && (
                      <div className="mt-1">
                        {t("viewers.openapi.example")}: <Chip>{asJson(parameter.example)}</Chip>
                      </div>
                    )}
                    {schema.default !== undefined && (
                      <div className="mt-1">
                        {t("viewers.openapi.default")}: <Chip>{asJson(schema.default)}</Chip>
                      </div>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </section>
  );
}

const hasContent = (content: MediaContent | undefined): content is MediaContent => content !== undefined && Object.keys(content).length > 0;

function ResponseBox({ response, open, onToggle }: { response: ApiResponse; open: boolean; onToggle: () => void }) {
  const { t } = useTranslation();
  const content = response.content;
  return (
    <div className="openapi-response overflow-hidden rounded" style={BORDER} data-status={response.statusCode}>
      <button type="button" className="flex w-full items-center gap-2 px-3 py-1.5 text-left hover:bg-theme-hover" aria-expanded={open} onClick={onToggle}>
        <Arrow open={open} />
        <span className="openapi-status shrink-0 font-bold" style={{ ...MONO, minWidth: "2.5rem", color: statusCodeColor(response.statusCode) }}>
          {response.statusCode}
        </span>
        <span className="min-w-0 flex-1 truncate text-theme-secondary">{response.description}</span>
        {!hasContent(content) && (
          <span className="shrink-0 text-theme-muted" style={{ fontSize: "0.714em" }}>
            {t("viewers.openapi.noContent")}
          </span>
        )}
      </button>
      {open && hasContent(content) && (
        <div className="flex flex-col gap-3 px-3 py-2" style={{ borderTop: "1px solid var(--theme-border-primary)" }}>
          {Object.entries(content).map(([mediaType, entry]) => (
            <div key={mediaType} className="flex flex-col gap-1.5">
              <span className="text-theme-muted" style={{ ...MONO, fontSize: "0.714em" }}>
                {mediaType}
              </span>
              {entry.schema && <SchemaTree schema={entry.schema} expandedByDefault={false} />}
              <ExampleView content={{ [mediaType]: entry }} schema={entry.schema} />
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

const PREFERRED_MEDIA_TYPE = "application/json";

function EndpointDetail({ endpoint }: { endpoint: ApiEndpoint }) {
  const { t } = useTranslation();
  const [openResponses, setOpenResponses] = useState<ReadonlySet<string>>(() => {
    const success = endpoint.responses.find((response) => response.statusCode.startsWith("2"));
    return new Set(success ? [success.statusCode] : []);
  });
  const [chosenMediaType, setChosenMediaType] = useState(PREFERRED_MEDIA_TYPE);
  const body = endpoint.requestBody;
  const mediaTypes = body ? Object.keys(body.content) : [];
  const effective = mediaTypes.includes(chosenMediaType) ? chosenMediaType : mediaTypes[0];
  const bodyEntry = body && effective !== undefined ? body.content[effective] : undefined;
  const warning = "var(--theme-warning)";
  return (
    <div className="openapi-detail flex flex-col" style={{ padding: "1rem", gap: "1.25rem" }}>
      <div>
        <div className="flex flex-wrap items-center gap-2">
          <MethodBadge method={endpoint.method} size="md" />
          <span className="openapi-detail-path font-semibold text-theme-primary" style={{ ...MONO, fontSize: "0.929em", wordBreak: "break-all" }}>
            {endpoint.path}
          </span>
          {endpoint.deprecated && (
            <span className="rounded px-1.5 py-0.5" style={{ fontSize: "0.714em", color: warning, background: `color-mix(in srgb, ${warning} 15%, transparent)` }}>
              {t("viewers.openapi.deprecated")}
            </span>
          )}
        </div>
        {endpoint.summary !== undefined && (
          <div className="openapi-summary mt-2 font-medium text-theme-primary" style={{ fontSize: "0.929em" }}>
            {endpoint.summary}
          </div>
        )}
        {endpoint.description !== undefined && (
          <p className="openapi-description mt-1 whitespace-pre-line text-theme-secondary" style={{ fontSize: "0.857em", lineHeight: 1.625 }}>
            {endpoint.description}
          </p>
        )}
        {endpoint.operationId !== undefined && (
          <div className="mt-1 text-theme-muted" style={{ ...MONO, fontSize: "0.786em" }}>
            operationId: {endpoint.operationId}
          </div>
        )}
      </div>
      {endpoint.deprecated && (
        <div
          className="openapi-deprecated flex items-center gap-2 rounded px-3 py-2"
          style={{ color: warning, border: `1px solid ${warning}`, background: `color-mix(in srgb, ${warning} 8%, transparent)` }}
        >
          <WarningIcon size="1em" />
          {t("viewers.openapi.deprecated")}
        </div>
      )}
      {PARAMETER_SECTIONS.map(([location, key]) => {
        const parameters = endpoint.parameters.filter((parameter) => parameter.in === location);
        return parameters.length > 0 ? <ParameterTable key={location} title={t(`viewers.openapi.${key}`)} parameters={parameters} /> : null;
      })}
      {body && (
        <section className="openapi-request-body">
          <Heading>
            {t("viewers.openapi.requestBody")}
            {body.required && <span style={{ color: "var(--theme-error)" }}> *</span>}
          </Heading>
          {body.description !== undefined && (
            <p className="mb-2 whitespace-pre-line text-theme-muted" style={{ fontSize: "0.857em" }}>
              {body.description}
            </p>
          )}
          {mediaTypes.length > 1 && (
            <div className="mb-2 flex flex-wrap gap-1">
              {mediaTypes.map((mediaType) => {
                const look = choiceLook(mediaType === effective, "openapi-media-type rounded px-2 py-0.5");
                return (
                  <button key={mediaType} type="button" {...look} style={{ ...MONO, fontSize: "0.786em", ...look.style }} onClick={() => setChosenMediaType(mediaType)}>
                    {mediaType}
                  </button>
                );
              })}
            </div>
          )}
          {bodyEntry && effective !== undefined && (
            <div className="flex flex-col gap-2">
              {bodyEntry.schema && (
                <>
                  <span className="text-theme-secondary" style={{ fontSize: "0.857em" }}>
                    {t("viewers.openapi.schema")}:
                  </span>
                  <SchemaTree key={effective} schema={bodyEntry.schema} expandedByDefault />
                </>
              )}
              <ExampleView key={effective} content={{ [effective]: bodyEntry }} schema={bodyEntry.schema} />
            </div>
          )}
        </section>
      )}
      {endpoint.responses.length > 0 && (
        <section className="openapi-responses">
          <Heading>{t("viewers.openapi.responses")}</Heading>
          <div className="flex flex-col gap-2">
            {endpoint.responses.map((response) => (
              <ResponseBox
                key={response.statusCode}
                response={response}
                open={openResponses.has(response.statusCode)}
                onToggle={() => setOpenResponses((previous) => toggled(previous, response.statusCode))}
              />
            ))}
          </div>
        </section>
      )}
    </div>
  );
}

/** The endpoint list beside the active endpoint's details, or the API's overview. */
export function ApiExplorer({
  model,
  search,
  compact,
  selectedKey,
  onSelect,
  expandedTags,
  onToggleTag,
}: {
  model: OpenApiModel;
  search: string;
  compact: boolean;
  selectedKey: string | null;
  onSelect: (key: string) => void;
  expandedTags: ReadonlySet<string>;
  onToggleTag: (tag: string) => void;
}) {
  const { t } = useTranslation();
  const active = selectedKey === null ? undefined : model.endpoints.find((endpoint) => endpointKey(endpoint) === selectedKey);
  return (
    <div className="openapi-explorer flex min-h-0 flex-1 overflow-hidden">
      <div className="h-full shrink-0 bg-theme-secondary" style={{ width: compact ? "15rem" : "18rem", borderRight: "1px solid var(--theme-border-primary)" }}>
        <EndpointList groups={model.tags} search={search} selectedKey={selectedKey} onSelect={onSelect} expandedTags={expandedTags} onToggleTag={onToggleTag} />
      </div>
      <div className="openapi-pane min-w-0 flex-1 overflow-y-auto">
        {active ? (
          <EndpointDetail key={selectedKey} endpoint={active} />
        ) : (
          <>
            <ApiInfoPanel model={model} />
            {selectedKey === null && (
              <p className="openapi-hint italic text-theme-muted" style={{ fontSize: "0.857em", padding: "0 1rem 1rem" }}>
                {t("viewers.openapi.selectEndpoint")}
              </p>
            )}
          </>
        )}
      </div>
    </div>
  );
}
