import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { isScriptTarget } from "../shared/html";
import { isObject } from "./model";
import type { OpenApiModel } from "./model";
import { BORDER, CopyIcon, Heading, LockIcon, MONO, PersonIcon, ShieldIcon } from "./colorsAndIcons";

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

/** The API's overview: title, versions, contact, licence, servers and authentication. */
export function ApiInfoPanel({ model }: { model: OpenApiModel }) {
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
