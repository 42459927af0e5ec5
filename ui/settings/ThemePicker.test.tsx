import { cleanup, act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../i18n";
import { themeRegistry } from "../themes/registry";
import { resolveIconColors } from "../themes/icons";
import { useSettingsStore } from "../stores/settingsStore";
import { ThemePicker } from "./ThemePicker";
import {
  CODE_THEME_OPTIONS_DARK,
  CODE_THEME_OPTIONS_LIGHT,
  DOCUMENT_THEME_OPTIONS_DARK,
  DOCUMENT_THEME_OPTIONS_LIGHT,
  ThemeCustomizeModal,
  chooseIconColor,
  chooseThemeField,
  customizationToStore,
  workingCopyFrom,
} from "./ThemePickerCustomize";

afterEach(cleanup);

const light = themeRegistry.getByMode("light");

describe("theme carousel", () => {
  it.each([
    ["ArrowRight in the middle", "github-light", "ArrowRight", "atom-light"],
    ["ArrowLeft in the middle", "github-light", "ArrowLeft", "vscode-light"],
    ["ArrowLeft on the first card", "vscode-light", "ArrowLeft", null],
    ["ArrowRight on the last card", "rose-pine-dawn", "ArrowRight", null],
    ["no card selected", "no-such-bundle", "ArrowRight", null],
  ])("%s", (_name, selectedId, key, expected) => {
    const onSelect = vi.fn();
    const { container } = render(<ThemePicker themes={light} selectedId={selectedId} onSelect={onSelect} />);
    const card = container.querySelector<HTMLElement>(`[data-theme-id="${selectedId}"]`) ?? container.querySelector<HTMLElement>("[data-theme-id]")!;
    card.focus();
    fireEvent.keyDown(card, { key });
    if (expected) expect(onSelect).toHaveBeenCalledExactlyOnceWith(expected);
    else expect(onSelect).not.toHaveBeenCalled();
  });

  it("draws each card in its own bundle's colours and marks only the selected one", () => {
    const { container } = render(<ThemePicker themes={light} selectedId="atom-light" onSelect={() => {}} />);
    const cards = [...container.querySelectorAll<HTMLElement>("[data-theme-id]")];
    expect(cards.map((c) => c.dataset.themeId)).toEqual(light.map((b) => b.id));
    expect(cards.filter((c) => c.getAttribute("aria-pressed") === "true").map((c) => c.dataset.themeId)).toEqual(["atom-light"]);
    expect(screen.getAllByText('"zunta"')).toHaveLength(light.length);
  });

  it("turns a vertical wheel into a sideways scroll and keeps the page still", () => {
    const { container } = render(<ThemePicker themes={light} selectedId="atom-light" onSelect={() => {}} />);
    const row = container.querySelector<HTMLElement>(".tab-scroll-subtle")!;
    const wheel = new WheelEvent("wheel", { deltaY: 120, deltaX: 0, cancelable: true });
    row.dispatchEvent(wheel);
    expect(wheel.defaultPrevented).toBe(true);
    expect(row.scrollLeft).toBe(120);
    const swipe = new WheelEvent("wheel", { deltaY: 1, deltaX: 40, cancelable: true });
    row.dispatchEvent(swipe);
    expect(swipe.defaultPrevented).toBe(false);
  });
});

describe("theme customisation", () => {
  const bundle = themeRegistry.getById("vscode-dark")!;

  it("lists every bundle's own document and code theme among its mode's choices", () => {
    for (const b of themeRegistry.bundles) {
      const docs = b.mode === "dark" ? DOCUMENT_THEME_OPTIONS_DARK : DOCUMENT_THEME_OPTIONS_LIGHT;
      const codes = b.mode === "dark" ? CODE_THEME_OPTIONS_DARK : CODE_THEME_OPTIONS_LIGHT;
      expect(docs.map((o) => o.value), b.id).toContain(b.documentTheme);
      expect(codes.map((o) => o.value), b.id).toContain(b.codeTheme);
    }
  });

  it("stores nothing when every control is at the bundle's values", () => {
    let work = workingCopyFrom(null, bundle.id);
    work = chooseThemeField(work, "codeTheme", "monokai", bundle);
    work = chooseThemeField(work, "codeTheme", bundle.codeTheme, bundle);
    work = { ...work, customCss: "  \n\t " };
    expect(customizationToStore(work, bundle)).toBeNull();
  });

  it("stores only the fields that differ, custom CSS untrimmed", () => {
    let work = workingCopyFrom(null, bundle.id);
    work = chooseThemeField(work, "documentTheme", "night", bundle);
    work = chooseThemeField(work, "mermaidTheme", bundle.mermaidTheme, bundle);
    work = { ...work, customCss: " p{} " };
    expect(customizationToStore(work, bundle)).toEqual({ bundleId: bundle.id, documentTheme: "night", customCss: " p{} " });
  });

  it("a picked colour equal to the preset's drops the override; a new preset drops them all", () => {
    const preset = resolveIconColors(bundle.iconColorTheme);
    let work = workingCopyFrom(null, bundle.id);
    work = chooseIconColor(work, "folder", "#123456", preset);
    work = chooseIconColor(work, "code", "#654321", preset);
    expect(work.iconColorOverrides).toEqual({ folder: "#123456", code: "#654321" });
    work = chooseIconColor(work, "folder", preset.folder.toUpperCase(), preset);
    expect(work.iconColorOverrides).toEqual({ code: "#654321" });
    work = chooseThemeField(work, "iconColorTheme", "monokai", bundle);
    expect(work.iconColorOverrides).toBeUndefined();
    expect(customizationToStore(work, bundle)).toEqual({ bundleId: bundle.id, iconColorTheme: "monokai" });
  });

  it("opens with an empty working copy for a customisation of the other mode's bundle", () => {
    expect(workingCopyFrom({ bundleId: "vscode-light", codeTheme: "vs2" }, bundle.id)).toEqual({ bundleId: bundle.id, customCss: "" });
    expect(workingCopyFrom({ bundleId: bundle.id, codeTheme: "monokai" }, bundle.id)).toEqual({
      bundleId: bundle.id,
      codeTheme: "monokai",
      customCss: "",
    });
  });

  describe("modal", () => {
    beforeEach(() => {
      useSettingsStore.setState({ themeMode: "dark", selectedThemeDark: "vscode-dark", customizations: null });
    });

    it("Save with a changed code theme replaces the stored customisation; Cancel stores nothing", async () => {
      useSettingsStore.setState({ customizations: { bundleId: "vscode-light", codeTheme: "vs" } });
      const onClose = vi.fn();
      const { container, rerender } = render(<ThemeCustomizeModal isOpen onClose={onClose} />);
      const selects = container.querySelectorAll("select");
      fireEvent.change(selects[1], { target: { value: "darcula" } });
      fireEvent.click(screen.getByRole("button", { name: /cancel/i }));
      expect(useSettingsStore.getState().customizations).toEqual({ bundleId: "vscode-light", codeTheme: "vs" });
      rerender(<ThemeCustomizeModal isOpen={false} onClose={onClose} />);
      rerender(<ThemeCustomizeModal isOpen onClose={onClose} />);
      fireEvent.change(container.querySelectorAll("select")[1], { target: { value: "darcula" } });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: /^save$/i })));
      expect(useSettingsStore.getState().customizations).toEqual({ bundleId: "vscode-dark", codeTheme: "darcula" });
      expect(onClose).toHaveBeenCalledTimes(2);
    });

    it("marks the bundle's own choice as the default", () => {
      const { container } = render(<ThemeCustomizeModal isOpen onClose={() => {}} />);
      const codeOptions = [...container.querySelectorAll("select")[1].querySelectorAll("option")].map((o) => o.textContent);
      expect(codeOptions.filter((label) => label?.endsWith("(default)"))).toEqual(["One Dark (default)"]);
    });
  });
});
