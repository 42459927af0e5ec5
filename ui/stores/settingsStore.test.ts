import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The catalogue is stood in for: each test loads the store afresh, and the
// real tables would be loaded again every time.
vi.mock("../i18n", () => ({ default: { changeLanguage: vi.fn(() => Promise.resolve()) } }));

type SettingsModule = typeof import("./settingsStore");

const KEY = "zunta-settings";

async function loadWith(stored: unknown, languages: string[] = ["en-US", "en"]): Promise<SettingsModule> {
  vi.resetModules();
  vi.spyOn(navigator, "languages", "get").mockReturnValue(languages);
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem(KEY, typeof stored === "string" ? stored : JSON.stringify(stored));
  setItem.mockClear();
  return import("./settingsStore");
}

function storedRecord(): { state: Record<string, unknown>; version: unknown } {
  return JSON.parse(localStorage.getItem(KEY)!);
}

let setItem: ReturnType<typeof vi.spyOn<Storage, "setItem">>;
beforeEach(() => {
  setItem = vi.spyOn(Storage.prototype, "setItem");
});
afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

const writes = () => setItem.mock.calls.filter(([key]) => key === KEY).length;

describe("settings store: first start", () => {
  it("starts from the defaults with the detected language and writes nothing until the first change", async () => {
    const { useSettingsStore, DEFAULT_SETTINGS, SETTINGS_FIELDS } = await loadWith(undefined, ["pt-BR", "en-US"]);
    const state = useSettingsStore.getState();
    expect(state.language).toBe("pt");
    expect(DEFAULT_SETTINGS.language).toBe("pt");
    expect(state.onboardingCompleted).toBe(false);
    expect(state.themeMode).toBe("dark");
    expect(SETTINGS_FIELDS).toHaveLength(52);
    setItem.mockClear();
    expect(localStorage.getItem(KEY)).toBeNull();

    state.setFontSize(18);
    expect(writes()).toBe(1);
    const record = storedRecord();
    expect(record.version).toBe(21);
    expect(Object.keys(record.state)).toEqual(SETTINGS_FIELDS);
    expect(record.state.fontSize).toBe(18);
  });

  it("writes the record as JSON text with the fields in table order", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    useSettingsStore.getState().setTelemetryEnabled(false);
    const text = localStorage.getItem(KEY)!;
    expect(text.startsWith('{"state":{"themeMode":"dark","selectedThemeLight":"vscode-light","selectedThemeDark":"vscode-dark","customizations":null,"iconStylePack":"classic",')).toBe(true);
    expect(text.endsWith('"telemetryEnabled":false,"onboardingCompleted":false,"windowBounds":null,"lastUpdateCheck":null,"dismissedVersion":null},"version":21}')).toBe(true);
  });

  it("leaves a stored text that is not JSON until the first change overwrites it", async () => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await loadWith("{not json");
    expect(useSettingsStore.getState().fontSize).toBe(DEFAULT_SETTINGS.fontSize);
    expect(localStorage.getItem(KEY)).toBe("{not json");
    useSettingsStore.getState().setTocVisible(false);
    expect(storedRecord().state.tocVisible).toBe(false);
  });

  it.each([
    ["a record without state", { version: 21 }],
    ["a state of null under version 5", { state: null, version: 5 }],
    ["an array", [1, 2]],
  ])("keeps the defaults for %s and writes nothing at load", async (_name, stored) => {
    const { useSettingsStore } = await loadWith(stored);
    expect(useSettingsStore.getState().fontSize).toBe(16);
    expect(writes()).toBe(0);
  });
});

describe("settings store: version 21 and non-numeric versions", () => {
  it("lays a version 21 record over the defaults without writing; a missing language is detected", async () => {
    const { useSettingsStore } = await loadWith(
      { state: { fontSize: 20, windowBounds: { width: 1, height: 2, x: 3, y: 4, maximized: true } }, version: 21 },
      ["de-AT"],
    );
    const state = useSettingsStore.getState();
    expect(state.fontSize).toBe(20);
    expect(state.language).toBe("de");
    expect(state.onboardingCompleted).toBe(false);
    expect(state.windowBounds).toEqual({ width: 1, height: 2, x: 3, y: 4, maximized: true });
    expect(writes()).toBe(0);
  });

  it.each([["21"], ["5"], [null]])("lays a record of version %j over the defaults unchanged, without writing", async (version) => {
    const { useSettingsStore } = await loadWith({ state: { tabScrollMode: "wheel", iconStylePack: "" }, version });
    const state = useSettingsStore.getState();
    expect(state.tabScrollMode).toBe("wheel");
    expect(state.iconStylePack).toBe("");
    expect(state.language).toBe("en");
    expect(writes()).toBe(0);
  });

  it("keeps null where a record stores null", async () => {
    const { useSettingsStore } = await loadWith({ state: { language: null, fontSize: null }, version: 21 });
    expect(useSettingsStore.getState().language).toBeNull();
    expect(useSettingsStore.getState().fontSize).toBeNull();
  });
});

describe("settings store: versions 0 and 1", () => {
  it("converts a version 0 record with legacy document themes", async () => {
    const { useSettingsStore, SETTINGS_FIELDS } = await loadWith(
      { state: { previewThemeLight: "one-light", previewThemeDark: "monokai", fontSize: 18, extra: 1 }, version: 0 },
      ["fr-FR"],
    );
    const state = useSettingsStore.getState();
    expect(state.themeMode).toBe("system");
    expect(state.selectedThemeLight).toBe("atom-light");
    expect(state.selectedThemeDark).toBe("monokai");
    expect(state.customizations).toEqual({ bundleId: "atom-light" });
    expect(state.onboardingCompleted).toBe(true);
    expect(state.language).toBe("en");
    expect(state.fontSize).toBe(18);
    const record = storedRecord();
    expect(record.version).toBe(21);
    expect(Object.keys(record.state)).toEqual(SETTINGS_FIELDS);
    expect(record.state).not.toHaveProperty("previewThemeLight");
  });

  it("falls back to the default bundles for ids outside the legacy map", async () => {
    const { useSettingsStore } = await loadWith({ state: { previewThemeLight: "paper", previewThemeDark: "neon" }, version: 1 });
    expect(useSettingsStore.getState().selectedThemeLight).toBe("vscode-light");
    expect(useSettingsStore.getState().selectedThemeDark).toBe("vscode-dark");
  });

  it.each([
    ["equal to the bundle's own themes", "monokai", "dark", null],
    ["with another code theme", "github-dark", "dark", { bundleId: "monokai", codeTheme: "github-dark", mermaidTheme: "dark" }],
    ["with another diagram theme", "monokai", "forest", { bundleId: "monokai", codeTheme: "monokai", mermaidTheme: "forest" }],
  ])("a dark record %s", async (_name, codeThemeDark, mermaidTheme, expected) => {
    const { useSettingsStore } = await loadWith({
      state: { themeMode: "dark", previewThemeLight: "github", previewThemeDark: "monokai", codeThemeDark, codeThemeLight: "x", mermaidTheme },
      version: 0,
    });
    const state = useSettingsStore.getState();
    expect(state.themeMode).toBe("dark");
    expect(state.customizations).toEqual(expected);
  });

  it("takes the typography and toc fields, and the language, from the record", async () => {
    const { useSettingsStore } = await loadWith({
      state: { previewThemeDark: "night", lineHeight: 1.8, tocVisible: false, tocMaxLevel: 4, tocWidth: 300, tabsEnabled: false, language: "ja", autoSave: "afterDelay" },
      version: 1,
    });
    const state = useSettingsStore.getState();
    expect([state.lineHeight, state.tocVisible, state.tocMaxLevel, state.tocWidth, state.tabsEnabled]).toEqual([1.8, false, 4, 300, false]);
    expect(state.language).toBe("ja");
    // Everything else takes its default.
    expect(state.autoSave).toBe("off");
    expect(state.selectedThemeDark).toBe("github-dark");
  });

  it("keeps a version 1 record without previewThemeDark as it is, over the defaults", async () => {
    const { useSettingsStore } = await loadWith({ state: { fontSize: 13, oldMember: "kept" }, version: 1 }, ["es"]);
    const state = useSettingsStore.getState() as unknown as Record<string, unknown>;
    expect(state.fontSize).toBe(13);
    expect(state.onboardingCompleted).toBe(false);
    expect(state.language).toBe("es");
    expect(state.oldMember).toBe("kept");
    expect(storedRecord().version).toBe(21);
    expect(storedRecord().state.oldMember).toBe("kept");
  });
});

describe("settings store: versions 2 to 20 and above 21", () => {
  it("converts a version 20 record", async () => {
    const { useSettingsStore } = await loadWith(
      {
        state: {
          tabScrollMode: "wheel",
          iconStylePack: 0,
          customizations: { bundleId: "dracula", iconTheme: { folder: "#ff0000" }, iconColorOverrides: { code: "#000" } },
          dismissedVersion: null,
          previewThemeLight: "kept",
        },
        version: 20,
      },
      ["de-DE"],
    );
    const state = useSettingsStore.getState() as unknown as Record<string, unknown>;
    expect(state.language).toBe("en");
    expect(state.onboardingCompleted).toBe(true);
    expect(state.tabScrollMode).toBe("arrows");
    expect(state.iconStylePack).toBe("classic");
    expect(state.customizations).toEqual({ bundleId: "dracula", iconColorOverrides: { folder: "#ff0000" } });
    expect(state.dismissedVersion).toBeNull();
    expect(state.previewThemeLight).toBe("kept");
    const record = storedRecord();
    expect(record.version).toBe(21);
    expect(Object.keys(record.state).at(-1)).toBe("previewThemeLight");
  });

  it("leaves an empty iconTheme in place", async () => {
    const { useSettingsStore } = await loadWith({ state: { customizations: { bundleId: "x", iconTheme: "" } }, version: 12 });
    expect(useSettingsStore.getState().customizations).toEqual({ bundleId: "x", iconTheme: "" });
  });

  const versions = [...Array.from({ length: 19 }, (_, i) => i + 2), 22, 99];
  it.each(versions)("converts a version %i record and writes it back as version 21", async (version) => {
    const { useSettingsStore } = await loadWith({ state: { tabScrollMode: "x", themeMode: "light", language: "ko" }, version });
    const state = useSettingsStore.getState();
    expect(state.tabScrollMode).toBe("arrows");
    expect(state.themeMode).toBe("light");
    expect(state.language).toBe("ko");
    expect(state.onboardingCompleted).toBe(true);
    expect(storedRecord().version).toBe(21);
    expect(storedRecord().state.tabScrollMode).toBe("arrows");
  });
});

describe("settings store: actions", () => {
  it("setSelectedTheme stores by mode and always clears the customisation", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    const s = () => useSettingsStore.getState();
    s().setCustomization({ bundleId: "vscode-dark", codeTheme: "monokai" });
    s().setSelectedTheme("light", "vscode-light");
    expect(s().selectedThemeLight).toBe("vscode-light");
    expect(s().customizations).toBeNull();
    s().setCustomization({ bundleId: "vscode-dark" });
    s().setSelectedTheme("dark", "nord-dark");
    s().setSelectedTheme("anything", "dracula");
    expect(s().selectedThemeDark).toBe("dracula");
    expect(s().customizations).toBeNull();
  });

  it("updateCustomization lays members over a record, leaves null alone and still writes", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    const s = () => useSettingsStore.getState();
    setItem.mockClear();
    s().updateCustomization({ customCss: "a{}" });
    expect(s().customizations).toBeNull();
    expect(writes()).toBe(1);
    s().setCustomization({ bundleId: "github-dark", codeTheme: "vs" });
    s().updateCustomization({ customCss: "a{}" });
    expect(s().customizations).toEqual({ bundleId: "github-dark", codeTheme: "vs", customCss: "a{}" });
    s().clearCustomization();
    expect(s().customizations).toBeNull();
  });

  it("resetSettings restores every field, keeps other members and returns to the welcome screen", async () => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await loadWith(
      { state: { telemetryEnabled: false, onboardingCompleted: true, language: "ru", lastUpdateCheck: "2026-01-01T00:00:00Z", legacy: true }, version: 21 },
      ["it-IT"],
    );
    useSettingsStore.getState().resetSettings();
    const state = useSettingsStore.getState() as unknown as Record<string, unknown>;
    for (const [field, value] of Object.entries(DEFAULT_SETTINGS)) expect(state[field]).toEqual(value);
    expect(state.language).toBe("it");
    expect(state.telemetryEnabled).toBe(true);
    expect(state.legacy).toBe(true);
    expect(storedRecord().state.legacy).toBe(true);
  });

  it("every setter stores its value unchecked and writes", async () => {
    const { useSettingsStore, SETTINGS_FIELDS } = await loadWith(undefined);
    const state = useSettingsStore.getState() as unknown as Record<string, (v: unknown) => void>;
    const withSetter = SETTINGS_FIELDS.filter((f) => !["selectedThemeLight", "selectedThemeDark", "customizations"].includes(f));
    expect(withSetter).toHaveLength(49);
    for (const field of withSetter) {
      const setter = state[`set${field[0].toUpperCase()}${field.slice(1)}`];
      expect(typeof setter).toBe("function");
      setItem.mockClear();
      setter({ odd: field });
      expect(writes()).toBe(1);
      expect(storedRecord().state[field]).toEqual({ odd: field });
    }
  });

  it("setLanguage also switches the catalogue", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    const { default: i18n } = await import("../i18n");
    useSettingsStore.getState().setLanguage("ja");
    expect(useSettingsStore.getState().language).toBe("ja");
    expect(i18n.changeLanguage).toHaveBeenCalledWith("ja");
  });

  it("a patch is written like an action", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    useSettingsStore.setState({ fontSizeUI: 16 });
    expect(storedRecord().state.fontSizeUI).toBe(16);
  });

  it("a stored member named like an action cannot replace it", async () => {
    const { useSettingsStore } = await loadWith({ state: { setFontSize: 3 }, version: 21 });
    useSettingsStore.getState().setFontSize(12);
    expect(useSettingsStore.getState().fontSize).toBe(12);
  });
});

describe("settings store: values of the wrong type", () => {
  it("readers fall back to the default while the stored value is kept", async () => {
    const stored = { customizations: "oops", windowBounds: 5, language: 7, themeMode: "purple", fontSize: "big", telemetryEnabled: "no" };
    const { useSettingsStore, getSetting, settingOrDefault } = await loadWith({ state: stored, version: 21 });
    expect(getSetting("customizations")).toBeNull();
    expect(getSetting("windowBounds")).toBeNull();
    expect(getSetting("language")).toBe("en");
    expect(getSetting("themeMode")).toBe("dark");
    expect(getSetting("fontSize")).toBe(16);
    expect(getSetting("telemetryEnabled")).toBe(true);
    expect(settingOrDefault("windowBounds", { width: 1200, height: 800, x: 0, y: 0, maximized: false })).toEqual({
      width: 1200,
      height: 800,
      x: 0,
      y: 0,
      maximized: false,
    });
    expect(useSettingsStore.getState().customizations).toBe("oops");
    useSettingsStore.getState().setFontSizeUI(15);
    expect(storedRecord().state).toMatchObject(stored);
  });
});

describe("settings store: other windows", () => {
  it("picks up another window's record before its own next write", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    const other = { state: { ...useSettingsStore.getState(), fontSize: 22, keptByOther: 1 }, version: 21 };
    const text = JSON.stringify(other, (_k, v) => (typeof v === "function" ? undefined : v));
    localStorage.setItem(KEY, text);
    setItem.mockClear();
    window.dispatchEvent(new StorageEvent("storage", { key: KEY, newValue: text }));
    expect(useSettingsStore.getState().fontSize).toBe(22);
    expect(writes()).toBe(0);
    useSettingsStore.getState().setTocWidth(300);
    expect(storedRecord().state).toMatchObject({ fontSize: 22, tocWidth: 300, keptByOther: 1 });
  });

  it("takes over another window's write even before its storage event arrives", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    useSettingsStore.getState().setFontSize(17);
    const other = storedRecord();
    other.state.themeMode = "light";
    localStorage.setItem(KEY, JSON.stringify(other));
    useSettingsStore.getState().setEditorMinimap(true);
    expect(storedRecord().state).toMatchObject({ fontSize: 17, themeMode: "light", editorMinimap: true });
    expect(useSettingsStore.getState().themeMode).toBe("light");
  });

  it("ignores other keys, removals and unreadable records", async () => {
    const { useSettingsStore } = await loadWith(undefined);
    for (const init of [
      { key: "zunta-projects", newValue: '{"state":{"fontSize":1},"version":21}' },
      { key: KEY, newValue: null },
      { key: KEY, newValue: "garbage" },
    ]) {
      window.dispatchEvent(new StorageEvent("storage", init));
    }
    expect(useSettingsStore.getState().fontSize).toBe(16);
  });
});

describe("settings store: the rows", () => {
  it("every row's default passes its own check, and a fixed set holds its default and nothing else", async () => {
    const { SETTING_ROWS, SETTINGS_FIELDS, DEFAULT_SETTINGS } = await loadWith(undefined);
    const rows = SETTINGS_FIELDS.map((field) => [field, SETTING_ROWS[field]] as const);
    expect(rows).toHaveLength(52);
    for (const [field, row] of rows) {
      expect({ field, passes: row.check(row.default) }).toEqual({ field, passes: true });
      expect(DEFAULT_SETTINGS[field]).toBe(row.default);
      const options: readonly unknown[] | undefined = "options" in row ? row.options : undefined;
      if (options) {
        expect(options).toContain(row.default);
        for (const option of options) expect(row.check(option)).toBe(true);
        expect(row.check(`${String(options[0])}-other`)).toBe(false);
      }
    }
  });
});
