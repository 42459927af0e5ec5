import { useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { WarningIcon } from "../shared/documentIcons";
import { choiceLook, toggled } from "../shared/ViewerChrome";
import type { ApiEndpoint, ApiParameter, ApiResponse, MediaContent } from "./model";
import { Arrow, asJson, BORDER, Heading, MethodBadge, MONO, PARAM_TYPE_COLORS, statusCodeColor, typeColor } from "./colorsAndIcons";
import { ExampleView, SchemaTree } from "./SchemaTree";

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

/** One endpoint: parameters, request body by media type, and responses that open one by one. */
export function EndpointDetail({ endpoint }: { endpoint: ApiEndpoint }) {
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
