import { useTranslation } from "react-i18next";
import { openExternal } from "../lib/shell";
import type { ReleasesJson } from "../lib/types";
import { getDownloadUrl } from "./updateCheck";
import "./UpdateToast.css";

export function CrossIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" fill="none" stroke="currentColor" strokeWidth="1.5" aria-hidden="true">
      <path d="M4 4l8 8M12 4l-8 8" />
    </svg>
  );
}

export function UpdateToast({ release, onDismiss }: { release: ReleasesJson; onDismiss: () => void }) {
  const { t } = useTranslation();
  const download = () => {
    openExternal(getDownloadUrl(release)).catch(() => {});
    onDismiss();
  };
  return (
    <div className="pointer-events-none fixed inset-0 flex items-end justify-end p-4" style={{ zIndex: 50 }}>
      <div
        role="status"
        className="update-toast-card modal-content pointer-events-auto rounded-lg border p-4 shadow-2xl"
        style={{ width: "20rem", borderColor: "var(--theme-border-primary)" }}
      >
        <div className="flex items-center gap-2">
          <span
            className="flex shrink-0 items-center justify-center rounded-full font-bold text-white"
            style={{ width: "1.75rem", height: "1.75rem", background: "var(--theme-accent-primary)" }}
            aria-hidden="true"
          >
            ↑
          </span>
          <span className="flex-1 font-semibold" style={{ fontSize: "0.875rem", color: "var(--theme-text-primary)" }}>
            {t("update.available", { version: release.version })}
          </span>
          <button
            type="button"
            aria-label={t("update.dismiss")}
            onClick={onDismiss}
            className="text-theme-muted hover:text-theme-primary"
            style={{ color: "var(--theme-text-muted)" }}
          >
            <CrossIcon />
          </button>
        </div>
        <p className="mt-2" style={{ fontSize: "0.75rem", color: "var(--theme-text-muted)" }}>
          {t("update.description")}
        </p>
        <div className="mt-3 flex gap-2">
          <button
            type="button"
            onClick={download}
            className="flex-1 rounded-md px-3 py-1.5 text-sm font-medium text-white hover:opacity-90"
            style={{ background: "var(--theme-accent-primary)" }}
          >
            {t("update.download")}
          </button>
          <button type="button" onClick={onDismiss} className="btn-secondary flex-1 rounded-md px-3 py-1.5 text-sm">
            {t("update.later")}
          </button>
        </div>
      </div>
    </div>
  );
}

/** The notice as the root shows it: nothing for a dismissed version. */
export function UpdateNotice({
  release,
  dismissedVersion,
  onDismiss,
}: {
  release: ReleasesJson | null;
  dismissedVersion: unknown;
  onDismiss: () => void;
}) {
  if (!release || release.version === dismissedVersion) return null;
  return <UpdateToast release={release} onDismiss={onDismiss} />;
}
