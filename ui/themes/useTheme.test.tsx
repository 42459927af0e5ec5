import { cleanup, act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeChannel, removeFakeChannel } from "../lib/testing/bridge";
import { useSettingsStore } from "../stores/settingsStore";
import { themeRegistry } from "./registry";
import { THEME_STYLE_IDS } from "./engine";
import { ThemeStyleLoader, resolveActiveTheme } from "./useTheme";
import { setWindowBackground } from "../lib/shell";

afterEach(cleanup);

const text = (id: string) => document.getElementById(id)?.textContent ?? null;

let systemDark = false;
const mediaListeners = new Set<() => void>();
function setSystemDark(dark: boolean) {
  systemDark = dark;
  mediaListeners.forEach((cb) => cb());
}

describe("theme engine hooks", { timeout: 20000 }, () => {
  beforeEach(() => {
    window.matchMedia = vi.fn((query: string) => ({
      get matches() {
        return query.includes("dark") && systemDark;
      },
      addEventListener: (_: string, cb: () => void) => mediaListeners.add(cb),
      removeEventListener: (_: string, cb: () => void) => mediaListeners.delete(cb),
    })) as unknown as typeof window.matchMedia;
    systemDark = false;
    useSettingsStore.setState({
      themeMode: "light",
      selectedThemeLight: "vscode-light",
      selectedThemeDark: "vscode-dark",
      customizations: null,
      fontSizeUI: 14,
    });
  });
  afterEach(() => {
    for (const id of THEME_STYLE_IDS) document.getElementById(id)?.remove();
    document.documentElement.classList.remove("dark");
  });

  it("writes the four style elements in order, with the bundle's palette and themes", async () => {
    render(<ThemeStyleLoader />);
    await vi.waitFor(() => expect(text("code-theme-style")).toContain(".hljs"), { timeout: 10000 });
    const ids = [...document.head.querySelectorAll("style")].map((s) => s.id).filter(Boolean);
    expect(ids).toEqual([...THEME_STYLE_IDS]);
    expect(text("ui-theme-variables")).toContain("--theme-bg-primary: #ffffff;");
    expect(text("typography-variables")).toContain("font-size: 14px;");
    // vscode-light: document theme github-light, code theme vs.
    await vi.waitFor(() => expect(text("preview-theme-style")).toContain(".themed-content a{color:#08c"), { timeout: 10000 });
    expect(document.documentElement.classList.contains("dark")).toBe(false);
  });

  it("follows the desktop's colour scheme live in system mode", async () => {
    useSettingsStore.setState({ themeMode: "system" });
    render(<ThemeStyleLoader />);
    expect(text("ui-theme-variables")).toContain("--theme-bg-primary: #ffffff;");
    act(() => setSystemDark(true));
    expect(document.documentElement.classList.contains("dark")).toBe(true);
    expect(text("ui-theme-variables")).toContain("--theme-bg-primary: #1e1e1e;");
  });

  it("applies a customisation only while its bundle is active, custom CSS after the variables", async () => {
    useSettingsStore.setState({
      customizations: { bundleId: "vscode-light", codeTheme: "monokai", documentTheme: "", customCss: "p{color:red}" },
    });
    render(<ThemeStyleLoader />);
    expect(text("ui-theme-variables")).toMatch(/\}\n\/\* Custom User CSS \*\/\np\{color:red\}$/);
    await vi.waitFor(() => expect(text("code-theme-style")).toContain("#272822"), { timeout: 10000 });
    act(() => useSettingsStore.setState({ themeMode: "dark" }));
    expect(text("ui-theme-variables")).not.toContain("Custom User CSS");
  });

  it("hands the window the active bundle's background as it changes, once per colour", async () => {
    const channel = installFakeChannel("main", { "plugin:window|set_background_color": () => null });
    try {
      render(<ThemeStyleLoader onBackground={setWindowBackground} />);
      act(() => useSettingsStore.setState({ themeMode: "dark" }));
      act(() => useSettingsStore.setState({ fontSizeUI: 18 }));
      const colors = () =>
        channel.calls.filter((c) => c.cmd === "plugin:window|set_background_color").map((c) => (c.args as { color: string }).color);
      await vi.waitFor(() => expect(colors()).toEqual(["#ffffff", "#1e1e1e"]));
    } finally {
      removeFakeChannel();
    }
  });

  it("an unknown bundle id leaves the colours as they were; fonts are still written", () => {
    useSettingsStore.setState({ selectedThemeLight: "no-such-bundle", fontSizeUI: 20 });
    render(<ThemeStyleLoader />);
    expect(text("ui-theme-variables")).toBeNull();
    expect(text("typography-variables")).toContain("font-size: 20px;");
  });

  it("resolves fields from the customisation only when non-empty", () => {
    const bundle = themeRegistry.getById("github-dark")!;
    const resolved = resolveActiveTheme({
      dark: true,
      selectedThemeLight: "vscode-light",
      selectedThemeDark: "github-dark",
      customizations: { bundleId: "github-dark", documentTheme: "", mermaidTheme: "forest", customCss: "" },
    })!;
    expect(resolved.bundleId).toBe("github-dark");
    expect(resolved.documentTheme).toBe(bundle.documentTheme);
    expect(resolved.codeTheme).toBe(bundle.codeTheme);
    expect(resolved.mermaidTheme).toBe("forest");
    expect(resolved.uiColors).toBe(bundle.uiTheme);
    expect(resolveActiveTheme({ dark: true, selectedThemeLight: 1, selectedThemeDark: 2, customizations: "x" })).toBeNull();
  });
});
