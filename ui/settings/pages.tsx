import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { LANGUAGES } from "../i18n/languages";
import { trackEvent } from "../stores/telemetry";
import { settingOptions, useSetting, useSettingsStore, type SettingsField, type SettingsFields } from "../stores/settingsStore";
import { ICON_STYLE_PACK_OPTIONS } from "../themes/icons";
import { themeRegistry } from "../themes/registry";
import { FONT_OPTIONS, MONO_FONT_OPTIONS, useDarkMode } from "../themes/useTheme";
import { ThemePicker } from "./ThemePicker";
import { ThemeCustomizeModal } from "./ThemePickerCustomize";
import {
  FontFamilyPicker,
  OptionButtons,
  SectionHeading,
  SelectList,
  SettingsSlider,
  SettingsToggle,
  type Choice,
} from "./controls";

type Setter = (field: SettingsField, value: unknown) => void;

/** Writes one field through the store's own setter (setLanguage also switches the catalogue). */
export function writeSetting(field: SettingsField, value: unknown): void {
  const name = `set${field[0].toUpperCase()}${field.slice(1)}`;
  const setter = (useSettingsStore.getState() as unknown as Record<string, unknown>)[name];
  if (typeof setter === "function") (setter as (v: unknown) => void)(value);
}

// Fields whose changes are reported as usage events.
const REPORTED: ReadonlySet<SettingsField> = new Set<SettingsField>([
  "editorLineNumbers",
  "editorWordWrap",
  "rememberOpenTabs",
  "confirmCloseUnsaved",
  "allowScriptsByDefault",
  "maskSecretsDefault",
  "autoSave",
]);

const write: Setter = (field, value) => {
  writeSetting(field, value);
  if (REPORTED.has(field)) trackEvent("setting_changed", { key: field, value: String(value) });
};

// As stored, so that a value no control offers shows no choice; numbers are read with their default.
function useField<K extends SettingsField>(field: K): unknown {
  return useSettingsStore((s) => s[field] as unknown);
}

/** A setting's fixed values in the order its row lists them, each with its label. */
function choicesOf<K extends SettingsField>(field: K, label: (value: SettingsFields[K]) => string): Choice<SettingsFields[K] & string>[] {
  return settingOptions(field).map((value) => ({ value: value as SettingsFields[K] & string, label: label(value) }));
}

function Toggle({ field, label, description }: { field: SettingsField; label: string; description?: string }) {
  const value = useField(field);
  return (
    <SettingsToggle
      label={label}
      description={description}
      checked={value === true}
      onChange={(next) => write(field, next)}
    />
  );
}

function Page({ children, gap = "1.5rem" }: { children: ReactNode; gap?: string }) {
  return (
    <div className="flex flex-col" style={{ gap }}>
      {children}
    </div>
  );
}

function Section({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3">
      {title ? <SectionHeading>{title}</SectionHeading> : null}
      {children}
    </section>
  );
}

// ---------------------------------------------------------------------------

export function AppearancePage() {
  const { t } = useTranslation();
  const dark = useDarkMode();
  const language = useField("language");
  const themeMode = useField("themeMode");
  const lightId = useField("selectedThemeLight");
  const darkId = useField("selectedThemeDark");
  const iconStylePack = useField("iconStylePack");
  const customizations = useField("customizations") as SettingsFields["customizations"] | unknown;
  const setSelectedTheme = useSettingsStore((s) => s.setSelectedTheme);
  const [customizing, setCustomizing] = useState(false);

  const activeId = dark ? darkId : lightId;
  const active = typeof activeId === "string" ? themeRegistry.getById(activeId) : undefined;
  const customized =
    active !== undefined &&
    typeof customizations === "object" &&
    customizations !== null &&
    (customizations as { bundleId?: unknown }).bundleId === active.id;

  const pick = (mode: "light" | "dark") => (id: string) => {
    setSelectedTheme(mode, id);
    trackEvent("theme_changed", { mode, theme: id });
  };

  const modes = choicesOf("themeMode", (v) => t(`settings.themeModes.${v}`));

  return (
    <Page>
      <SelectList
        label={t("settings.language")}
        options={LANGUAGES.map((l) => ({ value: l.code, label: l.name }))}
        value={language}
        onChange={(code) => {
          writeSetting("language", code);
          trackEvent("language_changed", { language: code });
        }}
      />
      <OptionButtons label={t("settings.themeMode")} options={modes} value={themeMode} onChange={(v) => write("themeMode", v)} />
      <Section title={t("settings.lightTheme")}>
        <ThemePicker
          themes={themeRegistry.getByMode("light")}
          selectedId={typeof lightId === "string" ? lightId : ""}
          onSelect={pick("light")}
        />
      </Section>
      <Section title={t("settings.darkTheme")}>
        <ThemePicker
          themes={themeRegistry.getByMode("dark")}
          selectedId={typeof darkId === "string" ? darkId : ""}
          onSelect={pick("dark")}
        />
      </Section>
      {active?.description ? (
        <p className="text-xs" style={{ color: "var(--theme-text-muted)" }}>
          {active.name}: {active.description}
        </p>
      ) : null}
      <SelectList
        label={t("settings.iconStyle")}
        options={ICON_STYLE_PACK_OPTIONS}
        value={iconStylePack}
        onChange={(v) => write("iconStylePack", v)}
      />
      <div className="flex items-center gap-2">
        <button type="button" className="btn-secondary flex items-center gap-2 rounded-md px-3 py-1.5 text-sm" onClick={() => setCustomizing(true)}>
          <svg viewBox="0 0 16 16" width="14" height="14" fill="none" stroke="currentColor" strokeWidth="1.5" aria-hidden="true">
            <circle cx="8" cy="8" r="5.5" />
            <path d="M8 2.5v11M2.5 8h11" />
          </svg>
          {t("settings.customizeCurrentTheme")}
        </button>
        {customized ? (
          <span
            className="rounded-full px-2 py-0.5 text-xs"
            style={{ color: "var(--theme-accent-primary)", background: "var(--theme-bg-hover)" }}
          >
            {t("settings.customized")}
          </span>
        ) : null}
      </div>
      <ThemeCustomizeModal isOpen={customizing} onClose={() => setCustomizing(false)} />
    </Page>
  );
}

// ---------------------------------------------------------------------------

// One decimal, so that 1.3 reads "1.3" and not 1.3000000000000003.
const tenths = (value: number) => Math.round(value * 10) / 10;

export function TypographyPage() {
  const { t } = useTranslation();
  const fontFamilyUI = useField("fontFamilyUI");
  const fontSizeUI = useSetting("fontSizeUI");
  const fontFamilyDocument = useField("fontFamilyDocument");
  const fontFamilyMono = useField("fontFamilyMono");
  const fontSize = useSetting("fontSize");
  const lineHeight = useSetting("lineHeight");
  const documentMaxWidth = useField("documentMaxWidth");
  const paragraphSpacing = useField("paragraphSpacing");
  const documentPadding = useField("documentPadding");
  const documentZoom = useSetting("documentZoom");
  const text = (v: unknown) => (typeof v === "string" ? v : "");

  const spacingLabels: Record<SettingsFields["paragraphSpacing"], string> = {
    compact: t("settings.typography.spacingCompact"),
    normal: t("settings.typography.spacingNormal"),
    wide: t("settings.typography.spacingWide"),
  };
  const spacing = choicesOf("paragraphSpacing", (v) => spacingLabels[v]);
  const widthLabels: Record<SettingsFields["documentMaxWidth"], string> = {
    sm: "S — 640px",
    md: "M — 768px",
    lg: "L — 896px",
    xl: "XL — 1024px",
    full: t("settings.typography.documentMaxWidthFull"),
  };
  const widths = choicesOf("documentMaxWidth", (v) => widthLabels[v]);

  return (
    <Page gap="2rem">
      <Section title={t("settings.typography.appSection")}>
        <FontFamilyPicker
          label={t("settings.typography.fontFamilyUI")}
          description={t("settings.typography.fontFamilyUIDesc")}
          presets={FONT_OPTIONS}
          value={text(fontFamilyUI)}
          onChange={(v) => write("fontFamilyUI", v)}
        />
        <SettingsSlider
          min={12}
          max={24}
          step={1}
          defaultValue={14}
          value={fontSizeUI}
          label={`${t("settings.typography.fontSizeUI")}: ${fontSizeUI}px`}
          ticks={["12px", "24px"]}
          onChange={(v) => write("fontSizeUI", v)}
        />
      </Section>
      <Section title={t("settings.typography.documentsSection")}>
        <FontFamilyPicker
          label={t("settings.typography.fontFamilyDocument")}
          description={t("settings.typography.fontFamilyDocumentDesc")}
          presets={FONT_OPTIONS}
          value={text(fontFamilyDocument)}
          onChange={(v) => write("fontFamilyDocument", v)}
        />
        <FontFamilyPicker
          label={t("settings.typography.fontFamilyMono")}
          description={t("settings.typography.fontFamilyMonoDesc")}
          presets={MONO_FONT_OPTIONS}
          value={text(fontFamilyMono)}
          onChange={(v) => write("fontFamilyMono", v)}
        />
        <SettingsSlider
          min={12}
          max={24}
          step={1}
          defaultValue={16}
          value={fontSize}
          label={`${t("settings.fontSize")}: ${fontSize}px`}
          ticks={["12px", "24px"]}
          onChange={(v) => write("fontSize", v)}
        />
        <SettingsSlider
          min={1.2}
          max={2}
          step={0.1}
          defaultValue={1.6}
          value={lineHeight}
          label={`${t("settings.lineHeight")}: ${tenths(lineHeight)}`}
          ticks={["1.2", "2.0"]}
          onChange={(v) => write("lineHeight", tenths(v))}
        />
        <OptionButtons
          label={t("settings.typography.documentMaxWidth")}
          description={t("settings.typography.documentMaxWidthDesc")}
          options={widths}
          value={documentMaxWidth}
          onChange={(v) => write("documentMaxWidth", v)}
        />
        <OptionButtons
          label={t("settings.typography.paragraphSpacing")}
          options={spacing}
          value={paragraphSpacing}
          onChange={(v) => write("paragraphSpacing", v)}
        />
        <OptionButtons
          label={t("settings.typography.documentPadding")}
          options={spacing}
          value={documentPadding}
          onChange={(v) => write("documentPadding", v)}
        />
        <SettingsSlider
          min={80}
          max={150}
          step={5}
          defaultValue={100}
          value={documentZoom}
          label={`${t("settings.typography.documentZoom")}: ${documentZoom}%`}
          ticks={["80%", "100%", "150%"]}
          onChange={(v) => write("documentZoom", v)}
        />
      </Section>
    </Page>
  );
}

// ---------------------------------------------------------------------------

function EditorToggle({ field, name }: { field: SettingsField; name: string }) {
  const { t } = useTranslation();
  return <Toggle field={field} label={t(`settings.editor.${name}`)} description={t(`settings.editor.${name}Desc`)} />;
}

export function EditorPage() {
  const { t } = useTranslation();
  const viewMode = useField("defaultEditorViewMode");
  const lineHighlight = useField("editorRenderLineHighlight");
  const whitespace = useField("editorRenderWhitespace");
  const cursor = useField("editorCursorStyle");

  const viewLabels: Record<SettingsFields["defaultEditorViewMode"], string> = {
    raw: t("editor.raw"),
    split: t("editor.split"),
    preview: t("editor.previewLabel"),
  };
  const views = choicesOf("defaultEditorViewMode", (v) => viewLabels[v]);
  const highlight = choicesOf("editorRenderLineHighlight", (v) => t(`settings.editor.highlightOptions.${v}`));
  const spaces = choicesOf("editorRenderWhitespace", (v) => t(`settings.editor.whitespaceOptions.${v}`));
  const cursors = choicesOf("editorCursorStyle", (v) => t(`settings.editor.cursorOptions.${v}`));

  return (
    <Page>
      <Section title={t("settings.editor.defaultViewMode")}>
        <div className="inline-flex self-start overflow-hidden rounded-md border" style={{ borderColor: "var(--theme-border-primary)" }} role="group">
          {views.map((view) => {
            const selected = view.value === viewMode;
            return (
              <button
                key={view.value}
                type="button"
                aria-pressed={selected}
                className="px-3 py-1.5 text-sm"
                style={
                  selected
                    ? { background: "var(--theme-bg-active)", color: "var(--theme-accent-primary)" }
                    : { color: "var(--theme-text-secondary)" }
                }
                onClick={() => write("defaultEditorViewMode", view.value)}
              >
                {view.label}
              </button>
            );
          })}
        </div>
        <p className="text-xs" style={{ color: "var(--theme-text-muted)" }}>
          {t("settings.editor.defaultViewModeDesc")}
        </p>
      </Section>
      <Section title={t("settings.editor.display")}>
        <EditorToggle field="editorLineNumbers" name="lineNumbers" />
        <EditorToggle field="editorZebraStriping" name="zebraStriping" />
        <EditorToggle field="editorMinimap" name="minimap" />
        <SelectList
          label={t("settings.editor.highlightCurrentLine")}
          options={highlight}
          value={lineHighlight}
          onChange={(v) => write("editorRenderLineHighlight", v)}
        />
        <SelectList
          label={t("settings.editor.showWhitespace")}
          options={spaces}
          value={whitespace}
          onChange={(v) => write("editorRenderWhitespace", v)}
        />
        <SelectList label={t("settings.editor.cursorStyle")} options={cursors} value={cursor} onChange={(v) => write("editorCursorStyle", v)} />
      </Section>
      <Section title={t("settings.editor.guides")}>
        <EditorToggle field="editorIndentGuides" name="indentGuides" />
        <EditorToggle field="editorBracketPairGuides" name="bracketPairGuides" />
      </Section>
      <Section title={t("settings.editor.text")}>
        <EditorToggle field="editorWordWrap" name="wordWrap" />
        <EditorToggle field="editorFontLigatures" name="fontLigatures" />
      </Section>
      <Section title={t("settings.editor.autoFormat")}>
        <EditorToggle field="editorFormatOnType" name="formatOnType" />
        <EditorToggle field="editorFormatOnPaste" name="formatOnPaste" />
      </Section>
    </Page>
  );
}

// ---------------------------------------------------------------------------

export function NavigationPage() {
  const { t } = useTranslation();
  const tabsEnabled = useField("tabsEnabled") === true;
  const remember = useField("rememberOpenTabs") === true;
  const icons = useField("tabsShowFileTypeIcons") === true;
  const autoSave = useField("autoSave");
  const autoSaveDelay = useSetting("autoSaveDelay");
  const tocMaxLevel = useSetting("tocMaxLevel");
  const tocPosition = useField("tocPosition");
  const sidebarIconSize = useField("sidebarIconSize");

  const saveModeLabels: Record<SettingsFields["autoSave"], string> = {
    off: t("settings.nav.autoSaveOff"),
    onFocusChange: t("settings.nav.autoSaveOnFocusChange"),
    afterDelay: t("settings.nav.autoSaveAfterDelay"),
  };
  const saveModes = choicesOf("autoSave", (v) => saveModeLabels[v]);
  const tocPositionLabels: Record<SettingsFields["tocPosition"], string> = {
    left: t("settings.nav.tocLeft"),
    right: t("settings.nav.tocRight"),
  };
  const iconSizeLabels: Record<SettingsFields["sidebarIconSize"], string> = {
    small: t("settings.nav.sizeSmall"),
    medium: t("settings.nav.sizeMedium"),
    large: t("settings.nav.sizeLarge"),
  };

  return (
    <Page>
      <Section title={t("settings.nav.tabsSection")}>
        <Toggle
          field="tabsEnabled"
          label={t("settings.enableTabs")}
          description={t(tabsEnabled ? "settings.tabsEnabledDesc" : "settings.tabsDisabledDesc")}
        />
        <Toggle
          field="rememberOpenTabs"
          label={t("settings.rememberOpenTabs")}
          description={t(remember ? "settings.rememberOpenTabsEnabledDesc" : "settings.rememberOpenTabsDisabledDesc")}
        />
        <Toggle
          field="tabsShowFileTypeIcons"
          label={t("settings.tabsShowFileTypeIcons")}
          description={t(icons ? "settings.tabsShowFileTypeIconsDesc" : "settings.tabsShowFileTypeIconsDisabledDesc")}
        />
        <Toggle field="hideFileExtensions" label={t("settings.nav.hideFileExtensions")} description={t("settings.nav.hideFileExtensionsDesc")} />
        <Toggle field="confirmCloseUnsaved" label={t("settings.nav.confirmCloseUnsaved")} description={t("settings.nav.confirmCloseUnsavedDesc")} />
        <Toggle
          field="allowScriptsByDefault"
          label={t("settings.nav.allowScriptsByDefault")}
          description={t("settings.nav.allowScriptsByDefaultDesc")}
        />
        <Toggle field="maskSecretsDefault" label={t("settings.nav.maskSecretsDefault")} description={t("settings.nav.maskSecretsDefaultDesc")} />
      </Section>
      <Section title={t("settings.nav.autoSaveSection")}>
        <SelectList label={t("settings.nav.autoSave")} options={saveModes} value={autoSave} onChange={(v) => write("autoSave", v)} />
        {autoSave === "afterDelay" ? (
          <SettingsSlider
            min={1000}
            max={30000}
            step={1000}
            defaultValue={5000}
            value={autoSaveDelay}
            label={t("settings.nav.autoSaveDelayLabel", { seconds: autoSaveDelay / 1000 })}
            ticks={["1s", "15s", "30s"]}
            onChange={(v) => write("autoSaveDelay", v)}
          />
        ) : null}
      </Section>
      <Section title={t("settings.nav.tocSection")}>
        <SettingsSlider
          min={1}
          max={6}
          step={1}
          defaultValue={3}
          value={tocMaxLevel}
          label={t("settings.tocUpTo", { level: tocMaxLevel })}
          ticks={["H1", "H2", "H3", "H4", "H5", "H6"]}
          onChange={(v) => write("tocMaxLevel", v)}
        />
        <OptionButtons
          label={t("settings.nav.tocPosition")}
          options={choicesOf("tocPosition", (v) => tocPositionLabels[v])}
          value={tocPosition}
          onChange={(v) => write("tocPosition", v)}
        />
      </Section>
      <Section title={t("settings.nav.sidebarSection")}>
        <Toggle
          field="showHiddenWhenFiltering"
          label={t("settings.nav.showHiddenWhenFiltering")}
          description={t("settings.nav.showHiddenWhenFilteringDesc")}
        />
        <OptionButtons
          label={t("settings.nav.sidebarIconSize")}
          options={choicesOf("sidebarIconSize", (v) => iconSizeLabels[v])}
          value={sidebarIconSize}
          onChange={(v) => write("sidebarIconSize", v)}
        />
      </Section>
    </Page>
  );
}

// ---------------------------------------------------------------------------

const SHORTCUT_GROUPS: readonly { title: string; rows: readonly [string[], string][] }[] = [
  {
    title: "groupEditing",
    rows: [
      [["Ctrl", "S"], "saveFile"],
      [["Ctrl", "E"], "toggleEditMode"],
      [["Escape"], "exitEditMode"],
      [["Ctrl", "Shift", "F"], "openSearch"],
    ],
  },
  {
    title: "groupTabs",
    rows: [
      [["Ctrl", "W"], "closeTab"],
      [["Ctrl", "Tab"], "nextTab"],
      [["Ctrl", "Shift", "Tab"], "prevTab"],
      [["Ctrl", "Shift", "T"], "reopenLastClosed"],
    ],
  },
  {
    title: "groupView",
    rows: [
      [["Ctrl", "B"], "toggleSidebarViewOnly"],
      [["Ctrl", "\\"], "toggleSidebar"],
      [["Ctrl", "Shift", "E"], "toggleToc"],
    ],
  },
  { title: "groupNavigation", rows: [[["Ctrl", ","], "openSettings"]] },
];

export function ShortcutsPage() {
  const { t } = useTranslation();
  return (
    <Page>
      {SHORTCUT_GROUPS.map((group) => (
        <Section key={group.title} title={t(`settings.shortcuts.${group.title}`)}>
          <div>
            {group.rows.map(([keys, description]) => (
              <div
                key={description}
                className="flex items-center justify-between border-b py-2 text-sm"
                style={{ borderColor: "var(--theme-border-primary)", color: "var(--theme-text-primary)" }}
              >
                <span>{t(`settings.shortcuts.${description}`)}</span>
                <span className="flex items-center gap-1" style={{ color: "var(--theme-text-muted)" }}>
                  {keys.map((key, index) => (
                    <span key={key} className="flex items-center gap-1">
                      {index > 0 ? "+" : null}
                      <kbd
                        className="rounded border px-1.5 py-0.5 font-mono text-xs shadow-sm"
                        style={{
                          background: "var(--theme-bg-secondary)",
                          borderColor: "var(--theme-border-primary)",
                          color: "var(--theme-text-primary)",
                        }}
                      >
                        {key}
                      </kbd>
                    </span>
                  ))}
                </span>
              </div>
            ))}
          </div>
        </Section>
      ))}
      <p className="text-xs" style={{ color: "var(--theme-text-muted)" }}>
        {t("settings.shortcuts.editModeNote")}
      </p>
    </Page>
  );
}
