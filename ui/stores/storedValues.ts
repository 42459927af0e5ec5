// Reading members of stored records. Local storage is outside input: a record
// may have been written by another version, edited by hand or damaged, so every
// member a reader uses is checked, and a member of the wrong type falls back to
// its default instead of breaking a render.

export type Check = (value: unknown) => boolean;

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export const oneOf =
  (...values: unknown[]): Check =>
  (v) =>
    values.includes(v);
export const isBoolean: Check = (v) => typeof v === "boolean";
export const isNumber: Check = (v) => typeof v === "number" && Number.isFinite(v);
export const isText: Check = (v) => typeof v === "string";
export const isNonEmptyText: Check = (v) => typeof v === "string" && v !== "";
export const isTextOrNull: Check = (v) => v === null || typeof v === "string";

/** The value when its check accepts it, else the fallback. */
export function checkedOr<T>(check: Check, value: unknown, fallback: T): T {
  return check(value) ? (value as T) : fallback;
}

/**
 * Every checked member of `source`, each the stored value when its check
 * accepts it and the default otherwise.
 */
export function readMembers<T extends object, K extends keyof T & string>(
  source: Record<string, unknown>,
  checks: Readonly<Record<K, Check>>,
  defaults: T,
): Pick<T, K> {
  const out = {} as Pick<T, K>;
  for (const name of Object.keys(checks) as K[]) {
    out[name] = checkedOr(checks[name], source[name], defaults[name]);
  }
  return out;
}

/** The texts of a stored list; anything that is not a list counts as empty. */
export function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}
