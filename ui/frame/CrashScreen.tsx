// The page's last line of defence: when rendering throws, the whole tree is
// replaced by a screen from which the user can reload or copy a report. Its
// texts are fixed English texts and its look depends on no style sheet class.

import { Component, useEffect, useRef, useState, type CSSProperties, type ErrorInfo, type ReactNode } from "react";
import { useGlobalErrorLogging } from "../lib/errorLogging";
import { reloadPage } from "../lib/shell";
import { getWindowStorageKey, isMainWindow } from "../lib/window";
import { noteStartupCrash } from "../stores/startupGuard";

interface ErrorLike {
  message?: unknown;
  stack?: unknown;
}

function errorPart(error: unknown, part: keyof ErrorLike): string | undefined {
  if (typeof error !== "object" || error === null) return undefined;
  const value = (error as ErrorLike)[part];
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** The text that "Copy error details" puts on the clipboard. */
export function buildErrorReport(error: unknown, errorInfo: ErrorInfo | null): string {
  const message = errorPart(error, "message") ?? "Unknown error";
  const stack = errorPart(error, "stack");
  const componentStack = errorInfo?.componentStack;
  return [
    `Error: ${message}`,
    stack ? `\nStack:\n${stack}` : "",
    componentStack ? `\nComponent Stack:\n${componentStack}` : "",
  ].join("\n");
}

function errorDetails(error: unknown): string {
  const stack = errorPart(error, "stack");
  return (errorPart(error, "message") ?? "") + (stack ? `\n\n${stack}` : "");
}

const COPIED_MS = 2000;

const styles: Record<string, CSSProperties> = {
  page: {
    height: "100vh",
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    padding: "2rem",
    boxSizing: "border-box",
    fontFamily: "system-ui, -apple-system, sans-serif",
    background: "var(--theme-bg-primary, #1e1e1e)",
    color: "var(--theme-text-primary, #ccc)",
  },
  block: { maxWidth: 500, textAlign: "center" },
  icon: { marginBottom: "1rem" },
  heading: { fontSize: "1.25rem", fontWeight: 600, margin: "0 0 0.5rem" },
  text: { fontSize: "0.875rem", opacity: 0.7, margin: "0 0 1.5rem" },
  buttons: { display: "flex", gap: "0.5rem", justifyContent: "center", marginBottom: "1.5rem" },
  reload: {
    padding: "0.5rem 1rem",
    fontSize: "0.875rem",
    borderRadius: "0.375rem",
    cursor: "pointer",
    border: "none",
    background: "var(--theme-accent-primary, #3b82f6)",
    color: "white",
  },
  copy: {
    padding: "0.5rem 1rem",
    fontSize: "0.875rem",
    borderRadius: "0.375rem",
    cursor: "pointer",
    background: "transparent",
    border: "1px solid var(--theme-border-primary, #444)",
    color: "inherit",
  },
  details: { textAlign: "left" },
  summary: { fontSize: "0.75rem", opacity: 0.5, cursor: "pointer" },
  pre: {
    marginTop: "0.5rem",
    marginBottom: 0,
    padding: "0.75rem",
    borderRadius: "0.375rem",
    background: "var(--theme-bg-secondary, #2d2d2d)",
    fontFamily: "monospace",
    fontSize: "0.7rem",
    maxHeight: 200,
    overflow: "auto",
    whiteSpace: "pre-wrap",
    wordBreak: "break-all",
  },
};

export interface CrashScreenProps {
  error: unknown;
  errorInfo: ErrorInfo | null;
  onReload: () => void;
}

export function CrashScreen({ error, errorInfo, onReload }: CrashScreenProps) {
  const [copied, setCopied] = useState(false);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach(clearTimeout);
  }, []);

  const copy = async () => {
    try {
      // Outside a secure context there is no clipboard at all: a failure like any other.
      const clipboard = navigator.clipboard;
      if (!clipboard) return;
      await clipboard.writeText(buildErrorReport(error, errorInfo));
    } catch {
      return;
    }
    setCopied(true);
    timers.current.push(setTimeout(() => setCopied(false), COPIED_MS));
  };

  return (
    <div style={styles.page} role="alert">
      <div style={styles.block}>
        <svg
          width="48"
          height="48"
          viewBox="0 0 24 24"
          fill="none"
          stroke="var(--theme-error, #e53e3e)"
          strokeWidth="2"
          strokeLinecap="round"
          strokeLinejoin="round"
          style={styles.icon}
          aria-hidden="true"
        >
          <path d="M10.29 3.86 1.82 18a2 2 0 0 0 1.71 3h16.94a2 2 0 0 0 1.71-3L13.71 3.86a2 2 0 0 0-3.42 0z" />
          <line x1="12" y1="9" x2="12" y2="13" />
          <line x1="12" y1="17" x2="12.01" y2="17" />
        </svg>
        <h1 style={styles.heading}>Something went wrong</h1>
        <p style={styles.text}>
          An unexpected error occurred. You can try reloading the application or copy the error details to report the
          issue.
        </p>
        <div style={styles.buttons}>
          <button type="button" style={styles.reload} onClick={onReload}>
            Reload app
          </button>
          <button type="button" style={styles.copy} onClick={() => void copy()}>
            {copied ? "Copied!" : "Copy error details"}
          </button>
        </div>
        <details style={styles.details}>
          <summary style={styles.summary}>Error details</summary>
          <pre style={styles.pre}>{errorDetails(error)}</pre>
        </details>
      </div>
    </div>
  );
}

function GlobalErrorLogging(): null {
  useGlobalErrorLogging();
  return null;
}

interface BoundaryState {
  hasError: boolean;
  error: unknown;
  errorInfo: ErrorInfo | null;
}

/** Guards the whole page; only a reload leaves the crash screen. */
export class AppErrorBoundary extends Component<{ children?: ReactNode }, BoundaryState> {
  state: BoundaryState = { hasError: false, error: null, errorInfo: null };

  static getDerivedStateFromError(error: unknown): Partial<BoundaryState> {
    return { hasError: true, error };
  }

  componentDidCatch(error: unknown, errorInfo: ErrorInfo): void {
    console.error("[AppErrorBoundary]", error, errorInfo);
    noteStartupCrash();
    this.setState({ errorInfo });
  }

  handleReload = (): void => {
    // A further window starts afresh; its title bar, which would forget its
    // workspace on unload, is gone with the crashed tree.
    if (!isMainWindow()) {
      try {
        localStorage.removeItem(getWindowStorageKey("zunta-storage"));
      } catch {
        // Reload anyway.
      }
    }
    // Outside the shell (a plain browser) there is no channel to ask.
    reloadPage().catch(() => window.location.reload());
  };

  render(): ReactNode {
    return (
      <>
        <GlobalErrorLogging />
        {this.state.hasError ? (
          <CrashScreen error={this.state.error} errorInfo={this.state.errorInfo} onReload={this.handleReload} />
        ) : (
          this.props.children
        )}
      </>
    );
  }
}
