import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render, screen } from "@testing-library/react";
import { useTranslation } from "react-i18next";
import i18n, { detectBrowserLanguage, getInitialLanguage, SETTINGS_STORAGE_KEY, SUPPORTED_LANGUAGES } from "./index";

function setPreferred(languages: string[], language = languages[0] ?? "") {
  vi.spyOn(navigator, "languages", "get").mockReturnValue(languages);
  vi.spyOn(navigator, "language", "get").mockReturnValue(language);
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("detectBrowserLanguage", () => {
  it.each([
    [["pt-BR", "en-US"], "pt"],
    [["de-AT"], "de"],
    [["zh-Hant-TW"], "zh"],
    [["nl-NL", "fr"], "fr"],
    [["fr-CA", "en"], "fr"],
    [["nl"], "en"],
    [["sv-SE"], "en"],
    [["JA-jp"], "ja"],
    [["es-419"], "es"],
    [["pt_BR", "it"], "it"],
    [["pt_BR"], "en"],
    [["C", "ko-KR"], "ko"],
  ])("%j gives %s", (list, expected) => {
    setPreferred(list);
    expect(detectBrowserLanguage()).toBe(expected);
  });

  it("uses the single preferred language when the list is empty", () => {
    setPreferred([], "tr-TR");
    expect(detectBrowserLanguage()).toBe("tr");
    setPreferred([], "");
    expect(detectBrowserLanguage()).toBe("en");
  });
});

describe("getInitialLanguage", () => {
  beforeEach(() => setPreferred(["fr-CA", "en"]));

  it.each([
    ["stored language", JSON.stringify({ state: { language: "de" }, version: 3 }), "de"],
    ["stored unsupported code kept", JSON.stringify({ state: { language: "sv" }, version: 3 }), "sv"],
    ["stored region tag kept", JSON.stringify({ state: { language: "pt-BR" }, version: 3 }), "pt-BR"],
    ["empty stored language", JSON.stringify({ state: { language: "" }, version: 3 }), "fr"],
    ["missing language", JSON.stringify({ state: {}, version: 3 }), "fr"],
    ["non-string language", JSON.stringify({ state: { language: 7 } }), "fr"],
    ["no state", JSON.stringify({ version: 3 }), "fr"],
    ["JSON null", "null", "fr"],
    ["malformed JSON", "{state:", "fr"],
    ["nothing stored", null, "fr"],
  ])("%s", (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(SETTINGS_STORAGE_KEY, stored);
    expect(getInitialLanguage()).toBe(expected);
  });

  it("detects when storage cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(getInitialLanguage()).toBe("fr");
  });
});

describe("start-up", () => {
  async function freshInstance() {
    vi.resetModules();
    return (await import("./index")).default;
  }

  it("is ready synchronously in the stored language before any store loads", async () => {
    setPreferred(["en-US"]);
    localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ state: { language: "de" }, version: 1 }));
    const fresh = await freshInstance();
    expect(fresh.isInitialized).toBe(true);
    expect(fresh.language).toBe("de");
    expect(fresh.t("titleBar.newWindow")).toBe("Neues Fenster");
  });

  it("starts in the detected language without stored settings", async () => {
    setPreferred(["sv-SE"]);
    const fresh = await freshInstance();
    expect(fresh.language).toBe("en");
    expect(fresh.t("titleBar.newWindow")).toBe("New Window");
  });
});

describe("lookup", () => {
  afterEach(async () => {
    await i18n.changeLanguage("en");
  });

  it("finds keys of every namespace without a prefix", async () => {
    await i18n.changeLanguage("en");
    expect(i18n.t("common.cancel")).toBe("Cancel");
    expect(i18n.t("tabs.closeTab")).toBe("Close tab");
    expect(i18n.t("settings.editor.cursorOptions.line")).toBe("Line");
    expect(i18n.t("viewers.pdf.page")).toBe("Page");
    expect(i18n.t("mermaid.closeEsc")).toBe("Close (Esc)");
    expect(i18n.t("no.such.key")).toBe("no.such.key");
  });

  it.each([
    ["en", 1, "1 file found"],
    ["en", 3, "3 files found"],
    ["en", 0, "0 files found"],
    ["es", 1, "1 archivo encontrado"],
    ["es", 1000000, "1000000 archivos encontrados"],
  ])("%s search.filesFound with %d", async (lng, count, expected) => {
    await i18n.changeLanguage(lng);
    expect(i18n.t("search.filesFound", { count })).toBe(expected);
  });

  it.each([
    [1, "1 совпадение"],
    [21, "21 совпадение"],
    [2, "2 совпадения"],
    [24, "24 совпадения"],
    [5, "5 совпадений"],
    [11, "11 совпадений"],
    [0, "0 совпадений"],
    [1000000, "1000000 совпадений"],
    [1.5, "1.5 совпадения"],
  ])("Russian search.match with %d gives its own form", async (count, expected) => {
    await i18n.changeLanguage("ru");
    expect(i18n.t("search.match", { count })).toBe(expected);
  });

  it("uses the single other form in Japanese", async () => {
    await i18n.changeLanguage("ja");
    for (const count of [0, 1, 2, 1000000]) {
      expect(i18n.services.pluralResolver.getSuffix("ja", count)).toBe("_other");
      expect(i18n.t("search.filesFound", { count })).toBe(`${count} 個のファイルが見つかりました`);
    }
  });

  it("names the product and version in every language's update notice", async () => {
    for (const lng of SUPPORTED_LANGUAGES) {
      await i18n.changeLanguage(lng);
      const text = i18n.t("update.available", { version: "9.8.7" });
      expect(text, lng).toContain("Zunta");
      expect(text, lng).toContain("9.8.7");
    }
  });

  it("fills placeholders unescaped and leaves unpassed ones", async () => {
    await i18n.changeLanguage("en");
    expect(i18n.t("search.noResults", { query: "<a & b>" })).toBe('No results for "<a & b>"');
    expect(i18n.t("viewers.csv.filteredCount", { filtered: 3, total: 10 })).toBe("3 of 10 rows");
    expect(i18n.t("fileTree.compareWith")).toBe('Compare with "{{name}}"');
    expect(i18n.t("update.available", { version: "2.0.1" })).toBe("Zunta 2.0.1 is available");
  });

  it("shows Spanish for a stored code without tables and for keys a table lacks", async () => {
    await i18n.changeLanguage("sv");
    expect(i18n.t("common.cancel")).toBe("Cancelar");
    expect(i18n.t("viewers.errorBoundary.retry")).toBe("Reintentar");
    await i18n.changeLanguage("en-GB");
    expect(i18n.t("common.cancel")).toBe("Cancel");
  });
});

describe("keys a language lacks", () => {
  // Every table holds every key today; a key added later to Spanish and English alone shows in Spanish.
  const LATER = { one: "{{count}} texto nuevo", other: "{{count}} textos nuevos" };
  beforeAll(() => {
    i18n.addResource("es", "viewers", "viewers.later.label", "Solo en español");
    i18n.addResource("en", "viewers", "viewers.later.label", "English and Spanish only");
    i18n.addResource("es", "viewers", "viewers.later.count_one", LATER.one);
    i18n.addResource("es", "viewers", "viewers.later.count_other", LATER.other);
    i18n.addResource("es", "viewers", "viewers.later.count_many", LATER.other);
  });
  afterAll(() => {
    for (const lng of ["es", "en"]) delete (i18n.store.data[lng].viewers as { viewers: Record<string, unknown> }).viewers.later;
  });
  afterEach(async () => {
    await i18n.changeLanguage("en");
  });

  it.each([
    ["pt", "viewers.later.label", "Solo en español"],
    ["pt-BR", "viewers.later.label", "Solo en español"],
    ["de", "viewers.later.label", "Solo en español"],
    ["en", "viewers.later.label", "English and Spanish only"],
    ["pt", "viewers.subtitle.tableView", "Tabela"],
    ["de", "settings.nav.tocSection", "Inhaltsverzeichnis"],
    ["fr", "viewers.errorBoundary.title", "Erreur lors de l’affichage du fichier"],
    ["fr", "settings.typography.customFont", "Police personnalisée"],
  ])("%s %s shows %j", async (lng, key, expected) => {
    await i18n.changeLanguage(lng);
    expect(i18n.t(key)).toBe(expected);
  });

  it("uses the Spanish plural rules for a Spanish fallback text", async () => {
    await i18n.changeLanguage("pt");
    expect(i18n.t("viewers.later.count", { count: 1 })).toBe("1 texto nuevo");
    expect(i18n.t("viewers.later.count", { count: 0 })).toBe("0 textos nuevos");
    expect(i18n.t("viewers.later.count", { count: 2000000 })).toBe("2000000 textos nuevos");
  });
});

describe("switching language", () => {
  function Probe() {
    const { t } = useTranslation();
    return <p data-testid="probe">{t("tabs.closeTab")}</p>;
  }

  it("re-renders components with the new language at once", async () => {
    await act(() => i18n.changeLanguage("en"));
    render(<Probe />);
    expect(screen.getByTestId("probe").textContent).toBe("Close tab");
    await act(() => i18n.changeLanguage("es"));
    expect(screen.getByTestId("probe").textContent).toBe("Cerrar pestaña");
    expect(i18n.language).toBe("es");
    await act(() => i18n.changeLanguage("en"));
    expect(screen.getByTestId("probe").textContent).toBe("Close tab");
  });

  it("keeps texts fetched earlier in their language", async () => {
    await i18n.changeLanguage("en");
    const tabTitle = i18n.t("settings.title");
    await i18n.changeLanguage("es");
    expect(tabTitle).toBe("Settings");
    expect(i18n.t("settings.title")).toBe("Configuración");
    await i18n.changeLanguage("en");
  });
});
