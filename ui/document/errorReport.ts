export function buildErrorReport(
  fileName: string | null | undefined,
  error: { message?: string; stack?: string } | null | undefined,
  componentStack: string | null | undefined,
): string {
  return [
    `File: ${fileName || "unknown"}`,
    `Error: ${error?.message || "Unknown error"}`,
    error?.stack ? `\nStack:\n${error.stack}` : "",
    componentStack ? `\nComponent Stack:\n${componentStack}` : "",
  ].join("\n");
}
