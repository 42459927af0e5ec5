import type { CSSProperties, ReactNode } from "react";

export const MONO: CSSProperties = { fontFamily: "var(--font-mono)" };

/** Badge background and text colour of each method. */
export const METHOD_COLORS: Record<string, { background: string; text: string }> = {
  get: { background: "#49cc90", text: "#1b5e20" },
  post: { background: "#61affe", text: "#0d47a1" },
  put: { background: "#fca130", text: "#e65100" },
  delete: { background: "#f93e3e", text: "#b71c1c" },
  patch: { background: "#ab68ff", text: "#4a148c" },
  head: { background: "#49cc90", text: "#1b5e20" },
  options: { background: "#0d5aa7", text: "#e3f2fd" },
  trace: { background: "#8c959f", text: "#ffffff" },
};

const PRIMARY_TEXT = "var(--theme-text-primary)";

export const PARAM_TYPE_COLORS: Record<string, string> = {
  string: "#22863a",
  integer: "#005cc5",
  number: "#005cc5",
  boolean: "#d73a49",
  array: "#8250df",
  object: PRIMARY_TEXT,
};

export const SCHEMA_TYPE_COLORS: Record<string, string> = { ...PARAM_TYPE_COLORS, null: "#6a737d" };

/** The colour of a type name in a table; unknown names take the primary text colour. */
export const typeColor = (table: Record<string, string>, type: string) => (Object.hasOwn(table, type) ? table[type] : PRIMARY_TEXT);

export function statusCodeColor(code: string): string {
  switch (code[0]) {
    case "2":
      return "var(--theme-success)";
    case "3":
      return "var(--theme-info)";
    case "4":
      return "var(--theme-warning)";
    case "5":
      return "var(--theme-error)";
    default:
      return "var(--theme-text-muted)";
  }
}

/** A value written as JSON; values that JSON cannot write (a YAML alias loop) fall back to their text. */
export function asJson(value: unknown, indent?: number): string {
  try {
    return JSON.stringify(value, null, indent) ?? String(value);
  } catch {
    return String(value);
  }
}

export function MethodBadge({ method, size }: { method: string; size: "sm" | "md" }) {
  const colors = Object.hasOwn(METHOD_COLORS, method) ? METHOD_COLORS[method] : METHOD_COLORS.get;
  const dimensions: CSSProperties =
    size === "sm"
      ? { fontSize: "0.714em", padding: "0.125rem 0.375rem", minWidth: "3.2rem" }
      : { fontSize: "0.857em", padding: "0.25rem 0.5rem", minWidth: "4rem" };
  return (
    <span
      className="openapi-method inline-block shrink-0 rounded text-center font-bold uppercase"
      style={{ ...MONO, ...dimensions, background: colors.background, color: colors.text, lineHeight: 1.4 }}
    >
      {method}
    </span>
  );
}

export function Arrow({ open }: { open: boolean }) {
  return (
    <span className="shrink-0 select-none text-theme-muted" style={{ fontSize: "0.65em" }} aria-hidden="true">
      {open ? "▼" : "▶"}
    </span>
  );
}

const STROKE = { fill: "none", stroke: "currentColor", strokeWidth: 2, strokeLinecap: "round", strokeLinejoin: "round" } as const;

export function PersonIcon() {
  return (
    <svg width="1em" height="1em" viewBox="0 0 24 24" {...STROKE} aria-hidden="true">
      <path d="M20 21v-2a4 4 0 0 0-4-4H8a4 4 0 0 0-4 4v2" />
      <circle cx="12" cy="7" r="4" />
    </svg>
  );
}

export function ShieldIcon() {
  return (
    <svg width="1em" height="1em" viewBox="0 0 24 24" {...STROKE} aria-hidden="true">
      <path d="M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z" />
    </svg>
  );
}

export function LockIcon() {
  return (
    <svg width="1em" height="1em" viewBox="0 0 24 24" {...STROKE} aria-hidden="true" style={{ color: "var(--theme-accent-primary)" }}>
      <rect x="3" y="11" width="18" height="11" rx="2" ry="2" />
      <path d="M7 11V7a5 5 0 0 1 10 0v4" />
    </svg>
  );
}

export function CopyIcon() {
  return (
    <svg width="1em" height="1em" viewBox="0 0 24 24" {...STROKE} aria-hidden="true">
      <rect x="9" y="9" width="13" height="13" rx="2" ry="2" />
      <path d="M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1" />
    </svg>
  );
}

const HEADING = "font-semibold uppercase text-theme-secondary";

/** A section heading of the explorer. */
export function Heading({ children }: { children: ReactNode }) {
  return (
    <h3 className={HEADING} style={{ fontSize: "0.857em", marginBottom: "0.5rem" }}>
      {children}
    </h3>
  );
}

export const BORDER = { border: "1px solid var(--theme-border-primary)" };
