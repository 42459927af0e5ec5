import { afterEach, beforeEach, describe, expect, it } from "vitest";
import "../i18n";
import { installFakeChannel, removeFakeChannel, type FakeChannel } from "../lib/testing/bridge";
import { DEFAULT_SETTINGS, SETTINGS_FIELDS, useSettingsStore } from "../stores/settingsStore";
import { checkSettingsFile, exportSettings, importSettings, resetAllSettings, serializeSettings } from "./settingsFile";

let channel: FakeChannel;
let files: Map<string, string>;

beforeEach(() => {
  localStorage.clear();
  useSettingsStore.setState({ ...DEFAULT_SETTINGS, language: "en" });
  files = new Map();
  channel = installFakeChannel("main", {
    "plugin:fs|write_text_file": (args) => {
      const { path, contents } = args as { path: string; contents: string };
      files.set(path, contents);
      return null;
    },
    "plugin:fs|read_text_file": (args) => {
      const { path } = args as { path: string };
      if (!files.has(path)) throw "No such file or directory";
      return files.get(path);
    },
  });
});

afterEach(removeFakeChannel);

const state = () => useSettingsStore.getState() as unknown as Record<string, unknown>;
const fieldsNow = () => Object.fromEntries(SETTINGS_FIELDS.map((f) => [f, state()[f]]));

describe("settings file check", () => {
  it.each([
    ["one known field", { fontSize: 20 }, { fontSize: 20 }],
    ["nulls where null is allowed", { customizations: null, windowBounds: null, dismissedVersion: null }, null],
    ["an object field", { customizations: { bundleId: "github-dark", codeTheme: "monokai" } }, null],
    ["window bounds", { windowBounds: { width: 900, height: 700, x: 1, y: 2, maximized: false } }, null],
    ["choice values", { themeMode: "light", autoSave: "afterDelay", editorRenderWhitespace: "trailing" }, null],
    ["a supported language and known bundles", { language: "de", selectedThemeLight: "github-light", selectedThemeDark: "monokai" }, null],
    ["unknown members, ignored", { fontSize: 20, previewThemeDark: "x" }, { fontSize: 20 }],
    ["a stored record, read as its state", { state: { fontSize: 20, themeMode: "light" }, version: 21 }, { fontSize: 20, themeMode: "light" }],
    ["a settings field beside a member named state", { fontSize: 20, state: { fontSize: 12 } }, { fontSize: 20 }],
  ])("accepts %s", (_name, file, expected) => {
    const result = checkSettingsFile(JSON.stringify(file));
    expect(result).toEqual({ ok: true, values: expected ?? file });
  });

  it("drops a leading byte-order mark", () => {
    expect(checkSettingsFile('\uFEFF{\r\n  "fontSize": 18\r\n}')).toEqual({ ok: true, values: { fontSize: 18 } });
  });

  it.each([
    ["an empty object", {}],
    ["only unknown members", { previewThemeDark: "x", nope: 1 }],
    ["only an action name", { resetSettings: true }],
    ["a stored record with an empty state", { state: {}, version: 21 }],
    ["a projects record", { state: { projects: [] }, version: 2 }],
  ])("finds no settings in %s", (_name, file) => {
    expect(checkSettingsFile(JSON.stringify(file))).toEqual({ ok: false, reason: "noSettings" });
  });

  it.each([
    ["invalid JSON", "{ fontSize: 20", null],
    ["an array", "[1, 2]", null],
    ["a number", "42", null],
    ["null", "null", null],
    ["a text", '"fontSize"', null],
    ["a number as text", '{"lineHeight": "1.5"}', ["lineHeight"]],
    ["a choice outside its list", '{"documentMaxWidth": "huge", "fontSize": 18}', ["documentMaxWidth"]],
    ["a boolean as number", '{"tabsEnabled": 1}', ["tabsEnabled"]],
    ["an unsupported language", '{"language": "xx"}', ["language"]],
    ["a dark bundle as the light selection", '{"selectedThemeLight": "monokai"}', ["selectedThemeLight"]],
    ["a customisation without bundle", '{"customizations": {"codeTheme": "x"}}', ["customizations"]],
    ["bounds without a size", '{"windowBounds": {"x": 1}}', ["windowBounds"]],
    ["several bad members beside an unknown one", '{"fontSize": "big", "nope": 1, "autoSave": "always"}', ["fontSize", "autoSave"]],
  ])("rejects %s", (_name, text, fields) => {
    const result = checkSettingsFile(text);
    expect(result.ok).toBe(false);
    if (fields) expect(result).toEqual({ ok: false, reason: "invalidFields", fields });
    else expect(result).toEqual({ ok: false, reason: "notSettings" });
  });
});

describe("export and import", () => {
  it("exports every field in order with two-space indentation, nulls kept", async () => {
    channel.handle("plugin:dialog|save", () => "/tmp/out.json");
    expect(await exportSettings()).toEqual({ status: "done" });
    const text = files.get("/tmp/out.json")!;
    expect(text).toBe(serializeSettings());
    expect(text.endsWith("\n")).toBe(false);
    expect(text.split("\n")[1]).toBe('  "themeMode": "dark",');
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed)).toEqual(SETTINGS_FIELDS);
    expect(parsed.windowBounds).toBeNull();
    expect(parsed.customizations).toBeNull();
    const save = channel.calls.find((c) => c.cmd === "plugin:dialog|save")!;
    expect(save.args).toEqual({
      options: { defaultPath: "zunta-settings.json", filters: [{ name: "JSON", extensions: ["json"] }] },
    });
  });

  it("round-trips: an import of an export after changes restores every field", async () => {
    useSettingsStore.getState().setFontSize(19);
    useSettingsStore.getState().setCustomization({ bundleId: "vscode-dark", customCss: ":root{}" });
    useSettingsStore.setState({ legacyExtra: 7 } as never);
    channel.handle("plugin:dialog|save", () => "/tmp/s.json");
    await exportSettings();
    const before = { ...fieldsNow(), legacyExtra: 7 };

    useSettingsStore.getState().setFontSize(12);
    useSettingsStore.getState().setThemeMode("light");
    channel.handle("plugin:dialog|open", () => "/tmp/s.json");
    expect(await importSettings()).toEqual({ status: "done" });
    expect({ ...fieldsNow(), legacyExtra: state().legacyExtra }).toEqual(before);
  });

  it("imports the stored record copied out of local storage, byte-order mark and all", async () => {
    useSettingsStore.getState().setFontSize(21);
    useSettingsStore.getState().setThemeMode("light");
    const record = localStorage.getItem("zunta-settings")!;
    expect(JSON.parse(record).version).toBe(21);
    useSettingsStore.setState({ ...DEFAULT_SETTINGS, language: "en" });
    files.set("/tmp/record.json", "\uFEFF" + record);
    channel.handle("plugin:dialog|open", () => "/tmp/record.json");
    expect(await importSettings()).toEqual({ status: "done" });
    expect([state().fontSize, state().themeMode]).toEqual([21, "light"]);
  });

  it("says in every language that a file holds no settings", async () => {
    const i18n = (await import("../i18n")).default;
    expect(i18n.t("settingsFile.importNoSettings", { lng: "en" })).toBe("This file holds no settings");
    expect(i18n.t("settingsFile.importNoSettings", { lng: "de" })).toBe("Diese Datei enthält keine Einstellungen");
  });

  it("applies an imported language to the catalogue and keeps the customisation on a theme import", async () => {
    useSettingsStore.getState().setCustomization({ bundleId: "vscode-dark" });
    files.set("/tmp/a.json", JSON.stringify({ language: "fr", selectedThemeDark: "github-dark" }));
    channel.handle("plugin:dialog|open", () => "/tmp/a.json");
    await importSettings();
    expect(state().language).toBe("fr");
    expect(state().selectedThemeDark).toBe("github-dark");
    expect(state().customizations).toEqual({ bundleId: "vscode-dark" });
    const i18n = (await import("../i18n")).default;
    expect(i18n.language).toBe("fr");
    await i18n.changeLanguage("en");
  });

  it.each([
    ["bad JSON", "{not json", "settingsFile.importNotSettings", undefined],
    ["a boolean as number", '{"fontSize": 20, "tabsEnabled": 1}', "settingsFile.importInvalidFields", "tabsEnabled"],
    ["a wrong type", '{"fontSize": 20, "lineHeight": "1.5"}', "settingsFile.importInvalidFields", "lineHeight"],
    ["no settings member", '{"theme": "dark"}', "settingsFile.importNoSettings", undefined],
  ])("an import of %s fails with its message and changes nothing", async (_name, text, messageKey, fields) => {
    files.set("/tmp/bad.json", text);
    channel.handle("plugin:dialog|open", () => "/tmp/bad.json");
    const before = fieldsNow();
    const result = await importSettings();
    expect(result).toEqual(fields ? { status: "failed", messageKey, fields } : { status: "failed", messageKey });
    expect(fieldsNow()).toEqual(before);
  });

  it("an unreadable file fails clearly; cancelled dialogs do nothing", async () => {
    channel.handle("plugin:dialog|open", () => "/tmp/missing.json");
    expect(await importSettings()).toEqual({ status: "failed", messageKey: "settingsFile.importUnreadable" });

    channel.handle("plugin:dialog|open", () => null);
    channel.handle("plugin:dialog|save", () => null);
    expect(await importSettings()).toEqual({ status: "cancelled" });
    expect(await exportSettings()).toEqual({ status: "cancelled" });
    expect(channel.calls.filter((c) => c.cmd.startsWith("plugin:fs")).map((c) => c.cmd)).toEqual(["plugin:fs|read_text_file"]);
  });

  it("a failed write is reported", async () => {
    channel.handle("plugin:dialog|save", () => "/tmp/x.json");
    channel.handle("plugin:fs|write_text_file", () => {
      throw "Permission denied";
    });
    expect(await exportSettings()).toEqual({ status: "failed", messageKey: "settingsFile.exportFailed" });
  });
});

describe("reset", () => {
  it("returns every field to its default at once", () => {
    const s = useSettingsStore.getState();
    s.setOnboardingCompleted(true);
    s.setFontSize(22);
    s.setWindowBounds({ width: 1, height: 2, x: 0, y: 0, maximized: true });
    s.setDismissedVersion("9.9.9");
    s.setTelemetryEnabled(false);
    resetAllSettings();
    const now = fieldsNow();
    for (const field of SETTINGS_FIELDS) expect(now[field], field).toEqual(DEFAULT_SETTINGS[field]);
    expect(now.onboardingCompleted).toBe(false);
    expect(now.telemetryEnabled).toBe(true);
  });
});
