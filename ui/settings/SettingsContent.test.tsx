import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import "../i18n";
import { installFakeChannel, removeFakeChannel, settle, type FakeChannel } from "../lib/testing/bridge";
import { DEFAULT_SETTINGS, useSettingsStore, type SettingsField } from "../stores/settingsStore";
import { setUpdateNotifier } from "../update/updateCheck";
import { SettingsContent } from "./SettingsContent";

let channel: FakeChannel;

beforeEach(() => {
  localStorage.clear();
  useSettingsStore.setState({ ...DEFAULT_SETTINGS, language: "en", telemetryEnabled: true });
  channel = installFakeChannel("main", { "plugin:app|version": () => "1.0.2" });
});

afterEach(() => {
  cleanup();
  removeFakeChannel();
});

const get = (field: SettingsField) => (useSettingsStore.getState() as unknown as Record<string, unknown>)[field];
const events = () =>
  channel.calls.filter((c) => c.cmd === "plugin:analytics|track_event").map((c) => c.args as { name: string; props?: unknown });

async function openPage(name: string) {
  render(<SettingsContent />);
  fireEvent.click(screen.getByRole("tab", { name }));
  await settle();
}

describe("pages write their fields at once", () => {
  it.each<[string, string, SettingsField, boolean]>([
    ["Editor", "Line numbers", "editorLineNumbers", false],
    ["Editor", "Zebra striping", "editorZebraStriping", true],
    ["Editor", "Minimap", "editorMinimap", true],
    ["Editor", "Indentation guides", "editorIndentGuides", false],
    ["Editor", "Bracket pair guides", "editorBracketPairGuides", true],
    ["Editor", "Word wrap", "editorWordWrap", false],
    ["Editor", "Font ligatures", "editorFontLigatures", true],
    ["Editor", "Format on type", "editorFormatOnType", true],
    ["Editor", "Format on paste", "editorFormatOnPaste", true],
    ["Navigation", "Enable tabs", "tabsEnabled", false],
    ["Navigation", "Remember open tabs", "rememberOpenTabs", false],
    ["Navigation", "Show file type icons in tabs", "tabsShowFileTypeIcons", false],
    ["Navigation", "Hide file extensions", "hideFileExtensions", true],
    ["Navigation", "Confirm before closing unsaved files", "confirmCloseUnsaved", false],
    ["Navigation", "Allow scripts by default (HTML & EPUB)", "allowScriptsByDefault", true],
    ["Navigation", "Mask secrets by default in config files", "maskSecretsDefault", false],
    ["Navigation", "Show hidden files when filtering", "showHiddenWhenFiltering", false],
  ])("%s: switch %s writes %s", async (page, label, field, expected) => {
    await openPage(page);
    const control = screen.getByRole("switch", { name: label });
    expect(control.getAttribute("aria-checked")).toBe(String(!expected));
    fireEvent.click(control);
    expect(get(field)).toBe(expected);
    expect(control.getAttribute("aria-checked")).toBe(String(expected));
  });

  it.each<[string, string, string, SettingsField, string]>([
    ["Appearance", "Theme mode", "Light", "themeMode", "light"],
    ["Typography", "Maximum document width", "XL — 1024px", "documentMaxWidth", "xl"],
    ["Typography", "Paragraph spacing", "Wide", "paragraphSpacing", "wide"],
    ["Typography", "Document padding", "Compact", "documentPadding", "compact"],
    ["Navigation", "Position", "Left", "tocPosition", "left"],
    ["Navigation", "Icon size", "Large", "sidebarIconSize", "large"],
  ])("%s: option %s / %s writes %s", async (page, group, option, field, expected) => {
    await openPage(page);
    const button = within(screen.getByRole("group", { name: group })).getByRole("button", { name: option });
    fireEvent.click(button);
    expect(get(field)).toBe(expected);
    expect(button.getAttribute("aria-pressed")).toBe("true");
  });

  it.each<[string, string, string, SettingsField, string]>([
    ["Appearance", "Icon style", "material", "iconStylePack", "material"],
    ["Editor", "Highlight current line", "gutter", "editorRenderLineHighlight", "gutter"],
    ["Editor", "Show whitespace", "trailing", "editorRenderWhitespace", "trailing"],
    ["Editor", "Cursor style", "block", "editorCursorStyle", "block"],
    ["Navigation", "Save changes automatically", "onFocusChange", "autoSave", "onFocusChange"],
  ])("%s: list %s writes %s", async (page, label, value, field, expected) => {
    await openPage(page);
    fireEvent.change(screen.getByRole("combobox", { name: label }), { target: { value } });
    expect(get(field)).toBe(expected);
  });

  it.each<[string, string, SettingsField, string, number]>([
    ["Typography", "Interface font size: 14px", "fontSizeUI", "18", 18],
    ["Typography", "Font size: 16px", "fontSize", "20", 20],
    ["Typography", "Line height: 1.6", "lineHeight", "1.7000000000000002", 1.7],
    ["Typography", "Document zoom: 100%", "documentZoom", "125", 125],
    ["Navigation", "Table of contents: up to H3", "tocMaxLevel", "5", 5],
  ])("%s: slider %s writes %s as a number", async (page, label, field, raw, expected) => {
    await openPage(page);
    fireEvent.change(screen.getByRole("slider", { name: label }), { target: { value: raw } });
    expect(get(field)).toBe(expected);
  });

  it("the line height label shows one decimal", async () => {
    useSettingsStore.setState({ lineHeight: 1.3 });
    await openPage("Typography");
    expect(screen.getByRole("slider", { name: "Line height: 1.3" })).toBeTruthy();
  });

  it("the editor's default view buttons write the mode", async () => {
    await openPage("Editor");
    fireEvent.click(screen.getByRole("button", { name: "Split" }));
    expect(get("defaultEditorViewMode")).toBe("split");
  });

  it("the language list switches the stored language and the interface", async () => {
    await openPage("Appearance");
    fireEvent.change(screen.getByRole("combobox", { name: "Language" }), { target: { value: "de" } });
    await settle();
    expect(get("language")).toBe("de");
    expect(screen.getByRole("tab", { name: "Darstellung" })).toBeTruthy();
    expect(events()).toContainEqual({ name: "language_changed", props: { language: "de" } });
    await act(async () => {
      useSettingsStore.getState().setLanguage("en");
      await settle();
    });
  });
});

describe("details of the controls", () => {
  it("the delay slider appears only for saving after a delay and the delay is kept", async () => {
    useSettingsStore.setState({ autoSaveDelay: 9000 });
    await openPage("Navigation");
    const list = screen.getByRole("combobox", { name: "Save changes automatically" });
    expect(screen.queryByRole("slider", { name: /Save after/ })).toBeNull();
    fireEvent.change(list, { target: { value: "afterDelay" } });
    const slider = screen.getByRole("slider", { name: "Save after 9s of inactivity" });
    fireEvent.change(slider, { target: { value: "12000" } });
    expect(get("autoSaveDelay")).toBe(12000);
    fireEvent.change(list, { target: { value: "off" } });
    expect(screen.queryByRole("slider", { name: /Save after/ })).toBeNull();
    expect(get("autoSaveDelay")).toBe(12000);
  });

  it("usage events: reported toggles send setting_changed, others send nothing, and nothing while telemetry is off", async () => {
    await openPage("Editor");
    fireEvent.click(screen.getByRole("switch", { name: "Word wrap" }));
    fireEvent.click(screen.getByRole("switch", { name: "Minimap" }));
    await settle();
    expect(events()).toEqual([{ name: "setting_changed", props: { key: "editorWordWrap", value: "false" } }]);

    useSettingsStore.setState({ telemetryEnabled: false });
    fireEvent.click(screen.getByRole("switch", { name: "Word wrap" }));
    await settle();
    expect(get("editorWordWrap")).toBe(true);
    expect(events()).toHaveLength(1);
  });

  it("picking the selected bundle again clears the customisation and reports the theme", async () => {
    useSettingsStore.setState({ customizations: { bundleId: "vscode-dark" } });
    await openPage("Appearance");
    expect(screen.getByText("Customized")).toBeTruthy();
    const card = document.querySelector<HTMLElement>('[data-theme-id="vscode-dark"]')!;
    fireEvent.click(card);
    await settle();
    expect(get("customizations")).toBeNull();
    expect(screen.queryByText("Customized")).toBeNull();
    expect(events()).toContainEqual({ name: "theme_changed", props: { mode: "dark", theme: "vscode-dark" } });
  });

  it("the Customized badge belongs to the active mode's bundle only", async () => {
    useSettingsStore.setState({ customizations: { bundleId: "vscode-light" } });
    await openPage("Appearance");
    expect(screen.queryByText("Customized")).toBeNull();
  });

  it("the font picker: presets store their value, custom text is stored untrimmed, blank text is ignored", async () => {
    await openPage("Typography");
    const list = screen.getByRole("combobox", { name: /Interface font/ }) as HTMLSelectElement;
    expect(list.value).toBe("inter");
    fireEvent.change(list, { target: { value: "georgia" } });
    expect(get("fontFamilyUI")).toBe("Georgia, 'Times New Roman', serif");
    fireEvent.change(list, { target: { value: "custom" } });
    expect(get("fontFamilyUI")).toBe("Georgia, 'Times New Roman', serif");
    const text = screen.getByPlaceholderText("e.g., 'My Font', sans-serif");
    fireEvent.change(text, { target: { value: "   " } });
    expect(get("fontFamilyUI")).toBe("Georgia, 'Times New Roman', serif");
    fireEvent.change(text, { target: { value: " 'My Font', serif" } });
    expect(get("fontFamilyUI")).toBe(" 'My Font', serif");
  });

  it("a stored value no control offers: custom font mode, no option highlighted, default width", async () => {
    useSettingsStore.setState({ fontFamilyMono: "Hack, monospace", documentMaxWidth: "huge" as never });
    await openPage("Typography");
    expect((screen.getByRole("combobox", { name: /Monospace font/ }) as HTMLSelectElement).value).toBe("custom");
    expect((screen.getAllByDisplayValue("Hack, monospace")[0] as HTMLInputElement).tagName).toBe("INPUT");
    const widths = within(screen.getByRole("group", { name: "Maximum document width" })).getAllByRole("button");
    expect(widths.every((b) => b.getAttribute("aria-pressed") === "false")).toBe(true);
    expect(screen.getByTestId("settings-content").firstElementChild!.getAttribute("style")).toContain("max-width: 56rem");
  });

  it("shortcuts are listed as key caps", async () => {
    await openPage("Shortcuts");
    const row = screen.getByText("Open settings").parentElement!;
    expect([...row.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["Ctrl", ","]);
    expect(screen.getByText("Ctrl+W and Ctrl+B are disabled while in edit mode.")).toBeTruthy();
  });
});

describe("header menu and footer", () => {
  it("menu: closes on an outside press; import of a bad file shows an error and changes nothing", async () => {
    channel.handle("plugin:dialog|open", () => "/tmp/bad.json");
    channel.handle("plugin:fs|read_text_file", () => '{"fontSize": 20, "editorWordWrap": "x"}');
    render(<SettingsContent />);
    fireEvent.click(screen.getByTestId("settings-menu-button"));
    expect(screen.getByRole("menu")).toBeTruthy();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();

    fireEvent.click(screen.getByTestId("settings-menu-button"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Import settings" }));
    expect(screen.queryByRole("menu")).toBeNull();
    await settle();
    expect(screen.getByRole("alert").textContent).toBe(
      "These entries are unknown or invalid: editorWordWrap. No setting was changed.",
    );
    expect(get("fontSize")).toBe(16);
  });

  it("menu: reset returns the defaults", async () => {
    useSettingsStore.setState({ fontSize: 22, onboardingCompleted: true });
    render(<SettingsContent />);
    fireEvent.click(screen.getByTestId("settings-menu-button"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Reset to defaults" }));
    expect(get("fontSize")).toBe(16);
    expect(get("onboardingCompleted")).toBe(false);
  });

  it("shows the version and a close button only when asked for", async () => {
    let closed = 0;
    render(<SettingsContent onClose={() => closed++} />);
    await settle();
    expect(screen.getByTestId("app-version").textContent).toBe("v1.0.2");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(closed).toBe(1);
  });

  it.each([
    ["an older release", { version: "1.0.2" }, "You are up to date", 0],
    ["a newer release", { version: "1.1.0" }, null, 1],
    ["no answer", null, "You are up to date", 0],
  ])("the update check with %s", async (_name, answer, text, announced) => {
    const handed: unknown[] = [];
    setUpdateNotifier((r) => handed.push(r));
    channel.handle("check_for_updates", () => answer);
    render(<SettingsContent />);
    const button = screen.getByRole("button", { name: "Check for updates" });
    fireEvent.click(button);
    expect(screen.getByRole("button", { name: "Checking…" })).toHaveProperty("disabled", true);
    await act(() => settle());
    expect(screen.getByRole("button", { name: "Check for updates" })).toHaveProperty("disabled", false);
    if (text) expect(screen.getByText(text)).toBeTruthy();
    else expect(screen.queryByText("You are up to date")).toBeNull();
    expect(handed).toHaveLength(announced);
    expect(get("lastUpdateCheck")).toBeNull();
  });

  it("a failed update check shows the error", async () => {
    channel.handle("check_for_updates", () => {
      throw "network down";
    });
    render(<SettingsContent />);
    fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    await settle();
    expect(screen.getByText("Could not check for updates")).toBeTruthy();
  });
});
