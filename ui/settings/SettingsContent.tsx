import { useState, type ComponentType } from "react";
import { useTranslation } from "react-i18next";
import { useSetting } from "../stores/settingsStore";
import { documentMaxWidth } from "../viewers/shared/layoutSettings";
import { AppearancePage, EditorPage, NavigationPage, ShortcutsPage, TypographyPage } from "./pages";
import { SettingsMenu } from "./SettingsMenu";
import { exportSettings, importSettings, resetAllSettings, type SettingsFileResult } from "./settingsFile";
import { UpdateCheckRow } from "./UpdateCheckRow";
import { CrossIcon } from "../update/UpdateToast";

const PAGES: readonly { id: string; Page: ComponentType }[] = [
  { id: "appearance", Page: AppearancePage },
  { id: "typography", Page: TypographyPage },
  { id: "editor", Page: EditorPage },
  { id: "navigation", Page: NavigationPage },
  { id: "shortcuts", Page: ShortcutsPage },
];

export function SettingsContent({ onClose }: { onClose?: () => void }) {
  const { t } = useTranslation();
  const [page, setPage] = useState("appearance");
  const [problem, setProblem] = useState<{ messageKey: string; fields?: string } | null>(null);
  const maxWidth = documentMaxWidth(useSetting("documentMaxWidth"));

  const run = (action: () => Promise<SettingsFileResult>) => () => {
    setProblem(null);
    void action().then((result) => {
      if (result.status === "failed") setProblem({ messageKey: result.messageKey, fields: result.fields });
    });
  };

  const Current = (PAGES.find((p) => p.id === page) ?? PAGES[0]).Page;
  return (
    <div className="flex h-full justify-center" style={{ background: "var(--theme-bg-primary)" }} data-testid="settings-content">
      <div className="flex h-full w-full flex-col" style={{ maxWidth }}>
        <header
          className="flex items-center justify-between border-b px-6 py-3"
          style={{ borderColor: "var(--theme-border-primary)" }}
        >
          <h2 className="text-lg font-semibold" style={{ color: "var(--theme-text-primary)" }}>
            {t("settings.title")}
          </h2>
          <div className="flex items-center gap-1">
            <SettingsMenu
              onExport={run(exportSettings)}
              onImport={run(importSettings)}
              onReset={() => {
                setProblem(null);
                resetAllSettings();
              }}
            />
            {onClose ? (
              <button
                type="button"
                aria-label={t("common.close")}
                onClick={onClose}
                className="rounded-md p-1.5 hover:bg-theme-hover"
                style={{ color: "var(--theme-text-secondary)" }}
              >
                <CrossIcon />
              </button>
            ) : null}
          </div>
        </header>
        <nav className="flex gap-4 border-b px-6" style={{ borderColor: "var(--theme-border-primary)" }} role="tablist">
          {PAGES.map(({ id }) => {
            const current = id === page;
            return (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={current}
                onClick={() => setPage(id)}
                className="border-b-2 py-2 text-sm"
                style={{
                  color: current ? "var(--theme-text-primary)" : "var(--theme-text-muted)",
                  borderColor: current ? "var(--theme-accent-primary)" : "transparent",
                }}
              >
                {t(`settings.tabs.${id}`)}
              </button>
            );
          })}
        </nav>
        {problem ? (
          <div role="alert" className="mx-6 mt-3 rounded-md border px-3 py-2 text-sm" style={{ color: "#dc2626", borderColor: "#dc2626" }}>
            {t(problem.messageKey, { fields: problem.fields })}
          </div>
        ) : null}
        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
          <Current />
        </div>
        <UpdateCheckRow />
      </div>
    </div>
  );
}
