import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { getAppVersion } from "../lib/shell";
import { checkForUpdatesManually } from "../update/updateCheck";

type Status = "idle" | "checking" | "upToDate" | "error";

export function UpdateCheckRow() {
  const { t } = useTranslation();
  const [status, setStatus] = useState<Status>("idle");
  const [version, setVersion] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    // A failure is left to the page's logging of unhandled rejections.
    void getAppVersion().then((v) => {
      if (live) setVersion(v);
    });
    return () => {
      live = false;
    };
  }, []);

  const check = () => {
    setStatus("checking");
    checkForUpdatesManually().then(
      (announced) => setStatus(announced ? "idle" : "upToDate"),
      () => setStatus("error"),
    );
  };

  const checking = status === "checking";
  return (
    <div
      className="flex items-center justify-between border-t px-6 py-2 text-xs"
      style={{ borderColor: "var(--theme-border-primary)" }}
    >
      <div className="flex items-center gap-3">
        <button
          type="button"
          disabled={checking}
          onClick={check}
          className={checking ? "cursor-wait opacity-50" : "hover:underline"}
          style={{ color: "var(--theme-accent-primary)" }}
        >
          {checking ? t("update.checking") : t("update.checkNow")}
        </button>
        {status === "upToDate" ? <span style={{ color: "var(--theme-text-muted)" }}>{t("update.upToDate")}</span> : null}
        {status === "error" ? <span style={{ color: "#dc2626" }}>{t("update.error")}</span> : null}
      </div>
      {version !== null ? (
        <span data-testid="app-version" style={{ color: "var(--theme-text-muted)" }}>
          v{version}
        </span>
      ) : null}
    </div>
  );
}
