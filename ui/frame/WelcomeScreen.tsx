import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { invoke } from "../lib/ipc";
import { centerWindow, closeWindow, setWindowSize, showWindow } from "../lib/shell";
import { useSetting, useSettingsStore } from "../stores/settingsStore";
import { themeRegistry } from "../themes/registry";
import { useDarkMode } from "../themes/useTheme";
import { ThemePicker } from "../settings/ThemePicker";
import { CloseIcon, useWindowDragPress } from "./windowControls";
import { WELCOME_LANGUAGES as WELCOME_LANGUAGE_CODES, welcomeLanguageName } from "../i18n/languages";
import { LogoGlyph } from "./Logo";
import { DEFAULT_WINDOW_HEIGHT, DEFAULT_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, MIN_WINDOW_WIDTH } from "./windowSizes";

// The welcome screen's own order, with the fixed names the catalogue keeps.
export const WELCOME_LANGUAGES = WELCOME_LANGUAGE_CODES.map((code) => ({ code, label: welcomeLanguageName(code) ?? code }));

export const WELCOME_WIDTH = 520;
export const WELCOME_MIN_HEIGHT = 520;
export const WELCOME_MAX_HEIGHT = 820;

const THEME_MODES = ["light", "dark", "system"] as const;
const HIDDEN_FRAME_FALLBACK_MS = 50;

/** Gives the window the screen's height, centres and shows it; failures are skipped. */
export async function sizeAndShowWelcomeWindow(contentHeight: number): Promise<void> {
  const height = Math.min(WELCOME_MAX_HEIGHT, Math.max(WELCOME_MIN_HEIGHT, contentHeight));
  await setWindowSize(WELCOME_WIDTH, height).catch(() => {});
  await centerWindow().catch(() => {});
  await showWindow().catch(() => {});
}

/** Get Started: the working size, then onboarding is done whatever the resize did. */
export async function completeOnboarding(): Promise<void> {
  await invoke("set_window_bounds", {
    width: DEFAULT_WINDOW_WIDTH,
    height: DEFAULT_WINDOW_HEIGHT,
    center: true,
    maximized: false,
    minWidth: MIN_WINDOW_WIDTH,
    minHeight: MIN_WINDOW_HEIGHT,
  }).catch(() => {});
  useSettingsStore.getState().setOnboardingCompleted(true);
}

function SectionLabel({ children }: { children: string }) {
  return (
    <div className="mb-[0.5rem] text-[0.75rem] font-semibold tracking-wider text-theme-muted uppercase">{children}</div>
  );
}

export function WelcomeScreen() {
  const { t } = useTranslation();
  const dark = useDarkMode();
  const rootRef = useRef<HTMLDivElement>(null);
  const onStripMouseDown = useWindowDragPress("button");
  const language = useSetting("language");
  const themeMode = useSetting("themeMode");
  const selectedThemeLight = useSetting("selectedThemeLight");
  const selectedThemeDark = useSetting("selectedThemeDark");
  const telemetryEnabled = useSetting("telemetryEnabled");
  const setLanguage = useSettingsStore((s) => s.setLanguage);
  const setThemeMode = useSettingsStore((s) => s.setThemeMode);
  const setSelectedTheme = useSettingsStore((s) => s.setSelectedTheme);
  const setTelemetryEnabled = useSettingsStore((s) => s.setTelemetryEnabled);

  // Measured once, after the first layout; not again when texts change. A
  // hidden window gets no animation frames, so a short timer stands in for one.
  useEffect(() => {
    let done = false;
    const measure = () => {
      if (done) return;
      done = true;
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      void sizeAndShowWelcomeWindow(rootRef.current?.scrollHeight ?? WELCOME_MIN_HEIGHT);
    };
    const frame = requestAnimationFrame(measure);
    const timer = setTimeout(measure, HIDDEN_FRAME_FALLBACK_MS);
    return () => {
      done = true;
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, []);

  return (
    <div ref={rootRef} className="relative h-screen w-full overflow-y-auto bg-theme-primary select-none">
      <div className="absolute top-0 right-0 left-0 z-10 flex h-[2.5rem] items-center justify-end pr-[0.5rem]" onMouseDown={onStripMouseDown}>
        <button
          type="button"
          className="titlebar-btn titlebar-btn-close !h-[1.75rem] !w-[1.75rem] rounded"
          aria-label={t("common.close")}
          onClick={() => void closeWindow()}
        >
          <CloseIcon />
        </button>
      </div>
      <div data-welcome-inner className="mx-auto w-full max-w-[488px] px-[2rem] pt-[2.5rem] pb-[2rem]">
        <div className="mb-[1.25rem] flex justify-center">
          <LogoGlyph size={72} dark={dark} />
        </div>
        <h1 className="text-center text-[1.5rem] font-bold text-theme-primary">{t("welcome.title")}</h1>
        <p className="mb-[2rem] text-center text-[0.875rem] text-theme-secondary">{t("welcome.subtitle")}</p>

        <div className="mb-[1.5rem]">
          <SectionLabel>{t("welcome.languageLabel")}</SectionLabel>
          <select
            className="form-select w-full rounded px-3 py-2 text-sm"
            value={language}
            onChange={(event) => setLanguage(event.target.value)}
          >
            {WELCOME_LANGUAGES.map((entry) => (
              <option key={entry.code} value={entry.code}>
                {entry.label}
              </option>
            ))}
          </select>
        </div>

        <div className="mb-[1.5rem]">
          <SectionLabel>{t("welcome.themeLabel")}</SectionLabel>
          <div className="grid grid-cols-3 gap-2">
            {THEME_MODES.map((mode) => {
              const active = themeMode === mode;
              return (
                <button
                  key={mode}
                  type="button"
                  aria-pressed={active}
                  onClick={() => setThemeMode(mode)}
                  className={`rounded border px-3 py-2 text-sm transition-colors ${
                    active
                      ? "border-[var(--theme-accent-primary)] bg-[color-mix(in_srgb,var(--theme-accent-primary)_10%,transparent)] text-theme-primary"
                      : "border-[var(--theme-border-primary)] text-theme-secondary hover:bg-theme-hover hover:text-theme-primary"
                  }`}
                >
                  {t(`welcome.themeMode.${mode}`)}
                </button>
              );
            })}
          </div>
        </div>

        <div className="mb-[1.5rem]">
          <SectionLabel>{t("welcome.themeLight")}</SectionLabel>
          <ThemePicker
            themes={themeRegistry.getByMode("light")}
            selectedId={selectedThemeLight}
            onSelect={(id) => setSelectedTheme("light", id)}
          />
        </div>

        <div className="mb-[1.5rem]">
          <SectionLabel>{t("welcome.themeDark")}</SectionLabel>
          <ThemePicker
            themes={themeRegistry.getByMode("dark")}
            selectedId={selectedThemeDark}
            onSelect={(id) => setSelectedTheme("dark", id)}
          />
        </div>

        <div className="mb-[2rem] flex items-center justify-between gap-4 rounded border border-[var(--theme-border-primary)] bg-theme-secondary p-[1rem]">
          <div>
            <div className="text-[0.875rem] font-medium text-theme-primary">{t("welcome.telemetryLabel")}</div>
            <div className="text-[0.75rem] text-theme-muted">{t("welcome.telemetryDescription")}</div>
          </div>
          <button
            type="button"
            role="switch"
            aria-checked={telemetryEnabled}
            aria-label={t("welcome.telemetryLabel")}
            onClick={() => setTelemetryEnabled(!telemetryEnabled)}
            className={`relative h-[1.5rem] w-[2.75rem] shrink-0 rounded-full transition-colors ${
              telemetryEnabled ? "bg-[var(--theme-accent-primary)]" : "border border-[var(--theme-border-primary)] bg-theme-secondary"
            }`}
          >
            <span
              className="absolute top-1/2 h-[1rem] w-[1rem] -translate-y-1/2 rounded-full bg-white transition-[left]"
              style={{ left: telemetryEnabled ? "1.5rem" : "0.25rem" }}
            />
          </button>
        </div>

        <button
          type="button"
          className="btn-primary w-full rounded py-[0.75rem] text-base font-semibold"
          onClick={() => void completeOnboarding()}
        >
          {t("welcome.getStarted")} →
        </button>
      </div>
    </div>
  );
}
