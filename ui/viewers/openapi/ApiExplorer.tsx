import { useTranslation } from "react-i18next";
import { ApiInfoPanel } from "./ApiInfo";
import { EndpointDetail } from "./EndpointDetail";
import { endpointKey } from "./model";
import type { ApiEndpoint, OpenApiModel, TagGroup } from "./model";
import { Arrow, MethodBadge, MONO } from "./colorsAndIcons";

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
