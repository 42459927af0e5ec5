export type LogLevel = "error" | "warn" | "info" | "debug" | "trace" | "unknown";

export interface LogLine {
  lineNumber: number;
  text: string;
  level: LogLevel;
}

// Whole words only: the neighbours must not be ASCII letters, digits or underscores.
export const LOG_LEVEL_PATTERN = /(^|[^A-Za-z0-9_])(ERROR|FATAL|CRITICAL|CRIT|WARNING|WARN|INFO|DEBUG|TRACE|VERBOSE)(?![A-Za-z0-9_])/i;

export const LOG_LEVEL_STYLES: Record<LogLevel, { background: string; color: string }> = {
  error: { background: "rgba(220, 38, 38, 0.08)", color: "#dc2626" },
  warn: { background: "rgba(217, 119, 6, 0.08)", color: "#d97706" },
  info: { background: "rgba(37, 99, 235, 0.06)", color: "#2563eb" },
  debug: { background: "transparent", color: "#6b7280" },
  trace: { background: "transparent", color: "#9ca3af" },
  unknown: { background: "transparent", color: "var(--theme-text-primary)" },
};

export type LogFilter = "all" | Exclude<LogLevel, "unknown">;

export const LOG_LEVEL_OPTIONS: ReadonlyArray<{ value: LogFilter; labelKey: string }> = [
  { value: "all", labelKey: "viewers.log.allLevels" },
  { value: "error", labelKey: "viewers.log.error" },
  { value: "warn", labelKey: "viewers.log.warn" },
  { value: "info", labelKey: "viewers.log.info" },
  { value: "debug", labelKey: "viewers.log.debug" },
  { value: "trace", labelKey: "viewers.log.trace" },
];

export function detectLogLevel(line: string): LogLevel {
  const match = LOG_LEVEL_PATTERN.exec(line);
  if (!match) return "unknown";
  const word = match[2].toUpperCase();
  if (word === "ERROR" || word === "FATAL" || word.startsWith("CRIT")) return "error";
  if (word.startsWith("WARN")) return "warn";
  if (word === "INFO") return "info";
  if (word === "DEBUG") return "debug";
  return "trace";
}

export function parseLogLines(content: string): LogLine[] {
  return content.split("\n").map((text, index) => ({ lineNumber: index + 1, text, level: detectLogLevel(text) }));
}

export function filterLogLines(lines: readonly LogLine[], filter: LogFilter): readonly LogLine[] {
  return filter === "all" ? lines : lines.filter((line) => line.level === filter);
}

/** Width of the number column, from the number of lines in the whole file. */
export function lineNumberColumnWidth(totalLines: number): string {
  const digits = String(totalLines).length;
  return `${(digits * 6 + 15) / 10}em`;
}
