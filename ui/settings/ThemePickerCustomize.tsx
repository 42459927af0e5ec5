import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useSettingsStore } from "../stores/settingsStore";
import type { ThemeCustomization } from "../stores/settingsStore";
import { themeRegistry } from "../themes/registry";
import type { ThemeBundle } from "../themes/bundles";
import { ICON_COLOR_KEYS, ICON_COLOR_THEME_OPTIONS, resolveIconColors, type IconColorKey, type IconColors } from "../themes/icons";
import { useDarkMode } from "../themes/useTheme";

interface Option {
  value: string;
  label: string;
}

export const DOCUMENT_THEME_OPTIONS_DARK: readonly Option[] = [
  { value: "github-dark", label: "GitHub Dark" },
  { value: "atom-dark", label: "Atom Dark" },
  { value: "atom-material", label: "Atom Material" },
  { value: "one-dark", label: "One Dark" },
  { value: "monokai", label: "Monokai" },
  { value: "solarized-dark", label: "Solarized Dark" },
  { value: "night", label: "Night" },
  { value: "vue", label: "Vue" },
];

export const DOCUMENT_THEME_OPTIONS_LIGHT: readonly Option[] = [
  { value: "github-light", label: "GitHub Light" },
  { value: "github", label: "GitHub" },
  { value: "atom-light", label: "Atom Light" },
  { value: "one-light", label: "One Light" },
  { value: "solarized-light", label: "Solarized Light" },
  { value: "gothic", label: "Gothic" },
  { value: "medium", label: "Medium" },
  { value: "newsprint", label: "Newsprint" },
  { value: "none", label: "None (Minimal)" },
];

export const CODE_THEME_OPTIONS_DARK: readonly Option[] = [
  { value: "github-dark", label: "GitHub Dark" },
  { value: "atom-dark", label: "Atom Dark" },
  { value: "atom-material", label: "Atom Material" },
  { value: "one-dark", label: "One Dark" },
  { value: "monokai", label: "Monokai" },
  { value: "darcula", label: "Darcula" },
  { value: "solarized-dark", label: "Solarized Dark" },
  { value: "okaidia", label: "Okaidia" },
  { value: "twilight", label: "Twilight" },
  { value: "hopscotch", label: "Hopscotch" },
  { value: "xonokai", label: "Xonokai" },
  { value: "dark", label: "Dark" },
];

export const CODE_THEME_OPTIONS_LIGHT: readonly Option[] = [
  { value: "github", label: "GitHub" },
  { value: "atom-light", label: "Atom Light" },
  { value: "one-light", label: "One Light" },
  { value: "solarized-light", label: "Solarized Light" },
  { value: "vs", label: "Visual Studio" },
  { value: "default", label: "Default" },
  { value: "coy", label: "Coy" },
  { value: "funky", label: "Funky" },
  { value: "pen-paper-coffee", label: "Pen Paper Coffee" },
  { value: "pojoaque", label: "Pojoaque" },
  { value: "vue", label: "Vue" },
];

export const MERMAID_THEME_OPTIONS: readonly Option[] = [
  { value: "default", label: "Default" },
  { value: "dark", label: "Dark" },
  { value: "forest", label: "Forest" },
  { value: "neutral", label: "Neutral" },
  { value: "base", label: "Base" },
];

type ThemeField = "documentTheme" | "codeTheme" | "mermaidTheme" | "iconColorTheme";

/** The modal's working copy: absent members stand for the bundle's own values. */
export type WorkingCustomization = ThemeCustomization & { customCss: string };

const THEME_FIELDS: readonly ThemeField[] = ["documentTheme", "codeTheme", "mermaidTheme", "iconColorTheme"];

/** The working copy for the active bundle from what is stored. */
export function workingCopyFrom(stored: unknown, bundleId: string): WorkingCustomization {
  const copy: WorkingCustomization = { bundleId, customCss: "" };
  if (!stored || typeof stored !== "object" || (stored as ThemeCustomization).bundleId !== bundleId) return copy;
  const record = stored as Record<string, unknown>;
  for (const field of THEME_FIELDS) {
    if (typeof record[field] === "string") copy[field] = record[field] as string;
  }
  const overrides = record.iconColorOverrides;
  if (overrides && typeof overrides === "object") copy.iconColorOverrides = { ...(overrides as Partial<IconColors>) };
  if (typeof record.customCss === "string") copy.customCss = record.customCss;
  return copy;
}

/** Only what differs from the bundle; null when nothing does. */
export function customizationToStore(work: WorkingCustomization, bundle: ThemeBundle): ThemeCustomization | null {
  const out: Record<string, unknown> = { bundleId: bundle.id };
  let any = false;
  for (const field of THEME_FIELDS) {
    const value = work[field];
    if (value && value !== bundle[field]) {
      out[field] = value;
      any = true;
    }
  }
  if (work.iconColorOverrides && Object.keys(work.iconColorOverrides).length > 0) {
    out.iconColorOverrides = { ...work.iconColorOverrides };
    any = true;
  }
  if (work.customCss.trim() !== "") {
    out.customCss = work.customCss;
    any = true;
  }
  return any ? (out as unknown as ThemeCustomization) : null;
}

/** A choice of the bundle's own value clears the field; any other stores it. */
export function chooseThemeField(
  work: WorkingCustomization,
  field: ThemeField,
  value: string,
  bundle: ThemeBundle,
): WorkingCustomization {
  const next = { ...work };
  if (value === bundle[field]) delete next[field];
  else next[field] = value;
  if (field === "iconColorTheme") delete next.iconColorOverrides;
  return next;
}

/** Picking the preset's own colour removes that override; none left means no overrides. */
export function chooseIconColor(
  work: WorkingCustomization,
  field: IconColorKey,
  color: string | null,
  presetColors: IconColors,
): WorkingCustomization {
  const overrides = { ...(work.iconColorOverrides ?? {}) };
  if (color === null || color.toLowerCase() === presetColors[field].toLowerCase()) delete overrides[field];
  else overrides[field] = color;
  const next = { ...work };
  if (Object.keys(overrides).length > 0) next.iconColorOverrides = overrides;
  else delete next.iconColorOverrides;
  return next;
}

function ThemeSelect({
  label,
  options,
  value,
  bundleValue,
  onChange,
}: {
  label: string;
  options: readonly Option[];
  value: string;
  bundleValue: string;
  onChange: (value: string) => void;
}) {
  const { t } = useTranslation();
  return (
    <label className="block">
      <span className="form-label mb-1 block text-sm font-medium">{label}</span>
      <select className="form-select w-full rounded px-3 py-2 text-sm" value={value} onChange={(e) => onChange(e.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.value === bundleValue ? `${option.label} ${t("common.default")}` : option.label}
          </option>
        ))}
      </select>
    </label>
  );
}

/** Replaces the active bundle's themes and icon colours, and adds custom CSS. */
export function ThemeCustomizeModal({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  const { t } = useTranslation();
  const dark = useDarkMode();
  const activeId = useSettingsStore((s) => (dark ? s.selectedThemeDark : s.selectedThemeLight));
  const stored = useSettingsStore((s) => s.customizations);
  const bundle = typeof activeId === "string" ? themeRegistry.getById(activeId) : undefined;
  const [work, setWork] = useState<WorkingCustomization | null>(null);
  const [cssOpen, setCssOpen] = useState(false);

  useEffect(() => {
    if (isOpen && bundle) setWork(workingCopyFrom(stored, bundle.id));
  }, [isOpen, bundle, stored]);

  const presetId = work?.iconColorTheme ?? bundle?.iconColorTheme ?? "github-dark";
  const presetColors = useMemo(() => resolveIconColors(presetId), [presetId]);

  if (!isOpen || !bundle || !work || work.bundleId !== bundle.id) return null;

  const docOptions = dark ? DOCUMENT_THEME_OPTIONS_DARK : DOCUMENT_THEME_OPTIONS_LIGHT;
  const codeOptions = dark ? CODE_THEME_OPTIONS_DARK : CODE_THEME_OPTIONS_LIGHT;
  const iconOptions: readonly Option[] = ICON_COLOR_THEME_OPTIONS;
  const choose = (field: ThemeField) => (value: string) => setWork(chooseThemeField(work, field, value, bundle));

  const save = () => {
    const record = customizationToStore(work, bundle);
    const settings = useSettingsStore.getState();
    if (record) settings.setCustomization(record);
    else settings.clearCustomization();
    onClose();
  };
  const resetToDefaults = () => {
    useSettingsStore.getState().clearCustomization();
    setWork({ bundleId: bundle.id, customCss: "" });
  };

  return (
    <div className="modal-backdrop fixed inset-0 z-50 flex items-center justify-center backdrop-blur-sm" onClick={onClose}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t("themeCustomize.title")}
        className="modal-content flex max-h-[90vh] w-full max-w-[42rem] flex-col rounded-lg border"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="modal-header flex items-start justify-between border-b px-6 py-4">
          <div>
            <h2 className="text-lg font-semibold text-theme-primary">{t("themeCustomize.title")}</h2>
            <div className="text-sm text-theme-muted">{bundle.name}</div>
          </div>
          <button type="button" aria-label={t("common.close")} onClick={onClose} className="rounded p-1 text-theme-secondary hover:bg-theme-hover hover:text-theme-primary">
            <svg width="16" height="16" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round">
              <path d="M4 4l8 8M12 4l-8 8" />
            </svg>
          </button>
        </div>
        <div className="flex max-h-[calc(90vh-180px)] flex-col gap-[1.5rem] overflow-y-auto px-6 py-4">
          <p className="text-sm text-theme-muted">{t("themeCustomize.description")}</p>
          <ThemeSelect label={t("themeCustomize.documentTheme")} options={docOptions} value={work.documentTheme ?? bundle.documentTheme} bundleValue={bundle.documentTheme} onChange={choose("documentTheme")} />
          <ThemeSelect label={t("themeCustomize.codeHighlightTheme")} options={codeOptions} value={work.codeTheme ?? bundle.codeTheme} bundleValue={bundle.codeTheme} onChange={choose("codeTheme")} />
          <ThemeSelect label={t("themeCustomize.mermaidTheme")} options={MERMAID_THEME_OPTIONS} value={work.mermaidTheme ?? bundle.mermaidTheme} bundleValue={bundle.mermaidTheme} onChange={choose("mermaidTheme")} />
          <ThemeSelect label={t("themeCustomize.iconColorPreset")} options={iconOptions} value={presetId} bundleValue={bundle.iconColorTheme} onChange={choose("iconColorTheme")} />
          <div>
            <div className="form-label mb-2 text-sm font-medium">{t("themeCustomize.iconColorOverrides")}</div>
            <div className="grid grid-cols-2 gap-2">
              {ICON_COLOR_KEYS.map((field) => {
                const override = work.iconColorOverrides?.[field];
                return (
                  <div key={field} className="flex items-center gap-2 text-sm text-theme-secondary">
                    <input
                      type="color"
                      aria-label={t(`themeCustomize.iconLabels.${field}`)}
                      value={override ?? presetColors[field]}
                      onChange={(e) => setWork(chooseIconColor(work, field, e.target.value, presetColors))}
                      className="h-6 w-8 cursor-pointer rounded border border-[var(--theme-border-primary)] bg-transparent"
                    />
                    <span>{t(`themeCustomize.iconLabels.${field}`)}</span>
                    {override !== undefined && (
                      <button
                        type="button"
                        title={t("themeCustomize.resetToPresetDefault")}
                        aria-label={t("themeCustomize.resetToPresetDefault")}
                        onClick={() => setWork(chooseIconColor(work, field, null, presetColors))}
                        className="rounded px-1 text-theme-muted hover:bg-theme-hover hover:text-theme-primary"
                      >
                        <svg width="12" height="12" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round">
                          <path d="M3 8a5 5 0 1 0 1.5-3.5M3 2v3h3" />
                        </svg>
                      </button>
                    )}
                  </div>
                );
              })}
            </div>
          </div>
          <div>
            <button type="button" aria-expanded={cssOpen} onClick={() => setCssOpen(!cssOpen)} className="form-label text-sm font-medium hover:text-theme-primary">
              {cssOpen ? "▾" : "▸"} {t("themeCustomize.advancedCustomCss")}
            </button>
            {cssOpen && (
              <div className="mt-2">
                <textarea
                  className="form-input h-[8rem] w-full resize-y rounded px-3 py-2 font-mono text-sm"
                  value={work.customCss}
                  placeholder={t("themeCustomize.customCssPlaceholder")}
                  onChange={(e) => setWork({ ...work, customCss: e.target.value })}
                />
                <p className="mt-1 text-xs text-theme-muted">
                  Use CSS variables like <code>--theme-accent-primary</code> to customize colors. Changes apply immediately.
                </p>
              </div>
            )}
          </div>
        </div>
        <div className="modal-footer flex items-center justify-between rounded-b-lg border-t px-6 py-3">
          <button type="button" onClick={resetToDefaults} className="btn-secondary rounded border px-3 py-1.5 text-sm">
            {t("themeCustomize.resetToDefaults")}
          </button>
          <div className="flex gap-2">
            <button type="button" onClick={onClose} className="btn-secondary rounded border px-3 py-1.5 text-sm">
              {t("common.cancel")}
            </button>
            <button type="button" onClick={save} className="btn-primary rounded px-3 py-1.5 text-sm">
              {t("common.save")}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
