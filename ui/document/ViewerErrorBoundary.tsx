import { Component, useEffect, useRef, useState } from "react";
import type { ErrorInfo, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { CodeViewer } from "../viewers/code/CodeViewer";
import { buildErrorReport } from "./errorReport";
import { WarningIcon } from "../viewers/shared/documentIcons";

export interface ViewerErrorBoundaryProps {
  fileName?: string | null;
  content?: string | null;
  children?: ReactNode;
}

interface ViewerErrorBoundaryState {
  hasError: boolean;
  error: Error | null;
  errorInfo: ErrorInfo | null;
  showRaw: boolean;
}

const INITIAL_STATE: ViewerErrorBoundaryState = { hasError: false, error: null, errorInfo: null, showRaw: false };

export class ViewerErrorBoundary extends Component<ViewerErrorBoundaryProps, ViewerErrorBoundaryState> {
  state: ViewerErrorBoundaryState = INITIAL_STATE;

  static getDerivedStateFromError(error: Error): Partial<ViewerErrorBoundaryState> {
    return { hasError: true, error };
  }

  componentDidCatch(error: Error, errorInfo: ErrorInfo): void {
    console.error(
      "ViewerErrorBoundary caught error:",
      error,
      buildErrorReport(this.props.fileName, error, errorInfo.componentStack),
    );
    this.setState({ errorInfo });
  }

  componentDidUpdate(previous: ViewerErrorBoundaryProps): void {
    // A different file or text gets a fresh viewer; no key, so a working viewer keeps its state.
    if (this.state.hasError && (previous.fileName !== this.props.fileName || previous.content !== this.props.content)) {
      this.setState(INITIAL_STATE);
    }
  }

  handleRetry = (): void => this.setState(INITIAL_STATE);

  handleShowRaw = (): void => this.setState({ showRaw: true });

  render(): ReactNode {
    if (!this.state.hasError) return this.props.children;
    return (
      <ViewerErrorView
        fileName={this.props.fileName}
        content={this.props.content}
        error={this.state.error}
        errorInfo={this.state.errorInfo}
        showRaw={this.state.showRaw}
        onRetry={this.handleRetry}
        onShowRaw={this.handleShowRaw}
      />
    );
  }
}

export interface ViewerErrorViewProps {
  fileName?: string | null;
  content?: string | null;
  error: Error | null;
  errorInfo: ErrorInfo | null;
  showRaw: boolean;
  onRetry: () => void;
  onShowRaw: () => void;
}

export function ViewerErrorView({ fileName, content, error, errorInfo, showRaw, onRetry, onShowRaw }: ViewerErrorViewProps) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(copiedTimer.current), []);

  if (showRaw && content) {
    return (
      <div className="flex h-full flex-col">
        <div className="flex items-center gap-2 border-b border-theme-primary bg-theme-secondary px-4 py-2">
          <span className="text-xs" style={{ color: "var(--theme-error)" }}>
            {t("viewers.errorBoundary.title")}
          </span>
          <span className="text-xs text-theme-muted">—</span>
          <span className="min-w-0 truncate text-xs text-theme-secondary">{fileName}</span>
          <button
            type="button"
            onClick={onRetry}
            className="ml-auto rounded border border-theme-primary px-2 py-0.5 text-xs text-theme-muted hover:bg-theme-hover hover:text-theme-primary"
          >
            {t("viewers.errorBoundary.retry")}
          </button>
        </div>
        <div className="min-h-0 flex-1">
          <CodeViewer content={content} language="plaintext" fileName={fileName || "file"} hideHeader />
        </div>
      </div>
    );
  }

  const copyReport = () => {
    const report = buildErrorReport(fileName, error, errorInfo?.componentStack);
    navigator.clipboard?.writeText(report).then(
      () => {
        setCopied(true);
        window.clearTimeout(copiedTimer.current);
        copiedTimer.current = window.setTimeout(() => setCopied(false), 2000);
      },
      () => undefined,
    );
  };

  const details = error ? (error.stack ? `${error.message}\n\n${error.stack}` : error.message) : "";
  return (
    <div className="flex h-full items-center justify-center p-8">
      <div className="w-full max-w-md text-center">
        <div className="mb-4 flex justify-center" style={{ color: "var(--theme-error)" }}>
          <WarningIcon size="3rem" />
        </div>
        <h3 className="text-lg font-medium text-theme-primary">{t("viewers.errorBoundary.title")}</h3>
        <p className="text-sm text-theme-muted">{t("viewers.errorBoundary.description")}</p>
        {fileName && <p className="truncate font-mono text-xs text-theme-muted">{fileName}</p>}
        <div className="mt-4 flex justify-center gap-2 text-sm">
          <button
            type="button"
            onClick={onRetry}
            className="rounded px-3 py-1.5 text-white hover:opacity-90"
            style={{ background: "var(--theme-accent-primary)" }}
          >
            {t("viewers.errorBoundary.retry")}
          </button>
          {content ? (
            <button type="button" onClick={onShowRaw} className="rounded border border-theme-primary px-3 py-1.5 text-theme-secondary hover:bg-theme-hover">
              {t("viewers.errorBoundary.viewRaw")}
            </button>
          ) : null}
          <button type="button" onClick={copyReport} className="rounded border border-theme-primary px-3 py-1.5 text-theme-secondary hover:bg-theme-hover">
            {copied ? t("viewers.errorBoundary.copied") : t("viewers.errorBoundary.reportError")}
          </button>
        </div>
        <details className="mt-4 text-left">
          <summary className="cursor-pointer text-center text-xs text-theme-muted hover:text-theme-secondary">
            {t("viewers.errorBoundary.errorDetails")}
          </summary>
          <pre className="mt-2 max-h-40 overflow-auto rounded bg-theme-secondary p-3 text-left font-mono text-xs whitespace-pre-wrap break-all text-theme-muted">
            {details}
          </pre>
        </details>
      </div>
    </div>
  );
}

export default ViewerErrorBoundary;
