/** Words that make a key secret when one of its parts equals them. */
export const SECRET_KEY_WORDS = [
  "secret",
  "secrets",
  "password",
  "passwd",
  "pass",
  "pwd",
  "apikey",
  "token",
  "bearer",
  "authorization",
  "credentials",
  "credential",
  "signature",
] as const;

/** Compound names that make a key secret wherever they appear in it. */
export const SECRET_KEY_NAMES = [
  "api_key",
  "private_key",
  "public_key",
  "access_key",
  "secret_key",
  "signing_key",
  "encryption_key",
  "decryption_key",
  "auth_key",
  "client_secret",
  "jwt_secret",
  "app_secret",
  "client_id",
  "access_token",
  "refresh_token",
  "id_token",
  "auth_token",
  "connection_string",
  "conn_str",
  "database_url",
  "db_url",
  "db_password",
  "db_pass",
  "db_pwd",
  "smtp_password",
  "smtp_pass",
  "mail_password",
  "mail_pass",
  "aws_secret",
  "aws_access_key",
  "stripe_key",
  "stripe_secret",
] as const;

/** Documented beginnings of well-known token and credential formats (case-sensitive). */
export const SECRET_VALUE_PREFIXES = [
  "sk_", // Stripe secret keys, live and test
  "pk_live_", // Stripe live publishable keys
  "rk_live_", // Stripe live restricted keys
  "ghp_", // GitHub classic personal access tokens
  "gho_", // GitHub OAuth access tokens
  "ghs_", // GitHub App installation tokens
  "ghu_", // GitHub App user-to-server tokens
  "github_pat_", // GitHub fine-grained personal access tokens
  "xoxb-", // Slack bot tokens
  "xoxp-", // Slack user tokens
  "xoxs-", // Slack legacy session tokens
  "xoxa-", // Slack workspace-app access tokens
  "Bearer ", // HTTP Bearer credentials
  "Basic ", // HTTP Basic credentials
  "eyJ", // JSON Web Tokens: base64url of '{"'
  "AKIA", // AWS long-term access key ids
  "glpat-", // GitLab personal access tokens
  "npm_", // npm access tokens
  "pypi-", // PyPI API tokens
] as const;

const KEY_NAME_FORMS = SECRET_KEY_NAMES.flatMap((name) => (name.includes("_") ? [name, name.replaceAll("_", "-")] : [name]));
const KEY_WORDS = new Set<string>(SECRET_KEY_WORDS);
const KEY_SEPARATORS = /[_\-./]+/;
const TOKEN_CHARACTERS = /^[A-Za-z0-9+/=_\-.:]+$/;

export function isSecretKey(key: string): boolean {
  const lower = key.toLowerCase();
  if (KEY_NAME_FORMS.some((name) => lower.includes(name))) return true;
  return lower.split(KEY_SEPARATORS).some((part) => part !== "" && KEY_WORDS.has(part));
}

export function isSecretValue(value: string): boolean {
  if (value.length < 8) return false;
  if (SECRET_VALUE_PREFIXES.some((prefix) => value.startsWith(prefix))) return true;
  return value.length >= 32 && TOKEN_CHARACTERS.test(value) && /[A-Za-z]/.test(value) && /[0-9]/.test(value);
}

/**
 * Whether a shown scalar of a parsed document hides behind bullets while masking is on: texts and
 * numbers by `isSecretEntry`, booleans and nulls never. The tree and the graph both ask this.
 */
export function isMaskableScalar(node: { key: string; value: unknown; type: string }): boolean {
  return (node.type === "string" || node.type === "number") && isSecretEntry(node.key, node.value);
}

/** The one test the masking viewers apply: numbers, booleans and nulls are judged by their key alone. */
export function isSecretEntry(key: string, value: unknown): boolean {
  return isSecretKey(key) || (typeof value === "string" && isSecretValue(value));
}
