import { describe, expect, it } from "vitest";
import { resources, NAMESPACES, type TextTree } from "./resources";
import { SUPPORTED_LANGUAGES } from "./languages";

// Structural checks over every table, so that a text added to one language
// without the others, a lost placeholder or a half plural shows up in tests.

function flatten(tree: TextTree, prefix = ""): Map<string, string> {
  const out = new Map<string, string>();
  for (const [k, v] of Object.entries(tree)) {
    if (typeof v === "string") out.set(prefix + k, v);
    else for (const [kk, vv] of flatten(v, `${prefix}${k}.`)) out.set(kk, vv);
  }
  return out;
}

type Flat = Map<string, { ns: string; text: string }>;
function flatLanguage(lng: string): Flat {
  const out: Flat = new Map();
  for (const ns of NAMESPACES) {
    const table = resources[lng]?.[ns];
    if (!table) continue;
    for (const [key, text] of flatten(table)) out.set(key, { ns, text });
  }
  return out;
}

const en = flatLanguage("en");
const PLURAL_SUFFIX = /_(zero|one|two|few|many|other)$/;

// Plural categories beyond one/other that a language's rules reach and that
// its table therefore carries for every counted text.
const EXTRA_PLURAL_FORMS: Record<string, string[]> = {
  ru: ["few", "many"],
  es: ["many"],
  fr: ["many"],
  it: ["many"],
  pt: ["many"],
};

function expectedKeys(lng: string): Map<string, string> {
  // key -> the English key whose placeholders and namespace it must share
  const out = new Map<string, string>();
  for (const key of en.keys()) {
    out.set(key, key);
    if (key.endsWith("_other")) {
      const base = key.slice(0, -"_other".length);
      for (const form of EXTRA_PLURAL_FORMS[lng] ?? []) out.set(`${base}_${form}`, key);
    }
  }
  return out;
}

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\{\s*([^}]+?)\s*\}\}/g)].map((m) => m[1]).sort();
}

// Texts that may read the same as in English: format, product and protocol
// names, and a few words that are the same in the language.
const SAME_AS_ENGLISH_ANYWHERE = new Set([
  "Markdown",
  "JSON",
  "HTML",
  "CSV",
  "TSV",
  "YAML",
  "TOML",
  "INI",
  "SVG",
  "EPUB",
  "OpenAPI",
  "API",
  "HTTP",
  "OAuth 2.0",
  "OpenID Connect",
  "Jupyter Notebook",
  "BibTeX",
  "LaTeX",
  "AsciiDoc",
  "reStructuredText",
  "Org",
  "you@example.com",
  "OK",
]);
const SAME_AS_ENGLISH_IN: Record<string, string[]> = {
  es: ["Editor", "Normal", "Error", "Global", "General", "No"],
  pt: ["Editor", "Normal", "Info", "Global", "Link", "{{count}} item", "{{count}} endpoint", "{{count}} endpoints", "Patch"],
  fr: [
    "Navigation", "Documents", "Chevron", "Code", "Image", "Page", "Info", "Trace", "Global", "Version", "Type", "Description", "Contact",
    "Position", "Normal", "Compact",
  ],
  de: [
    "System", "Link", "Editor", "Navigation", "Minimap", "Text", "Tabs", "Code", "Graph", "Info", "Debug", "Trace",
    "Global", "Version", "optional", "Schema", "Name", "Negation", "Position", "Block", "Patch",
  ],
  id: ["Edit", "Editor", "Normal", "Data", "Folder", "Log", "Info", "Debug", "Global", "{{count}} endpoint", "Patch"],
  vi: ["{{count}} endpoint"],
  tr: ["Normal"],
  it: ["Editor", "Output", "Info", "Debug", "Schema", "File", "{{count}} file", "{{count}} endpoint", "Patch", "No"],
};
// Texts that read the same as in Spanish where English differs: words the
// language shares with Spanish. Any other such text is an untranslated copy.
const SAME_AS_SPANISH_IN: Record<string, string[]> = {
  pt: [
    "Cancelar", "Confirmar", "Editar", "Imprimir", "Minimizar", "Maximizar", "Restaurar", "Favoritos", "Idioma", "Tema claro",
    "Claro", "Sistema", "Expandir barra lateral", "Título 1", "Título 2", "Título 3", "Tachado", "Lista numerada",
    "Personalizado", "Minimapa", "Texto", "Todos", "Documentos", "Compacto", "Barra lateral", "Grande", "Personalizar tema",
    "Código", "Documento PDF", "Página", "Página anterior", "Copiar valor", "Grafo", "Permitir scripts", "Entrada",
    "Lado a lado", "Filtrar...", "Ordenar por {{column}}", "Registro", "Capítulo anterior", "Servidores", "Obsoleto",
    "opcional", "Esquema", "Tipo", "Todos de", "Copiar URL", "{{count}} entrada", "{{count}} entradas", "Incluir",
    "Diagrama Mermaid", "Autor", "Título", "Abrir", "Comparar", "Comparando…",
  ],
  it: [
    "Solo Markdown", "Sistema", "Zoom del documento", "Grande", "Vista", "Tema del documento", "Documento PDF",
    "{{count}} elemento", "Grafo", "Registro", "Tipo",
  ],
  fr: ["Grande", "Fin"],
  de: ["Autor"],
};
const SPANISH = "es";

// Product-name texts must carry the product name in every language.
const PRODUCT_KEYS = ["welcome.title", "welcome.telemetryLabel", "update.available"];
// The only text allowed to hold markup; nothing renders it as HTML.
const MARKUP_KEYS = new Set(["themeCustomize.customCssHint"]);
// Shortcut and key hints that must appear unchanged in every translation.
const SHORTCUT = /Ctrl\+(?:Shift\+)?[A-Z\\,]|\bEsc\b|\((?:\+|-|0)\)|H\{\{level\}\}/g;

const languages = [...SUPPORTED_LANGUAGES];

describe("catalogue structure", () => {
  it("has the reference tables with unique keys across namespaces", () => {
    expect(en.size).toBeGreaterThan(500);
    const seen = new Map<string, string>();
    for (const ns of NAMESPACES) {
      for (const key of flatten(resources.en[ns] ?? {}).keys()) {
        expect(seen.get(key), `${key} in ${seen.get(key)} and ${ns}`).toBeUndefined();
        seen.set(key, ns);
      }
    }
  });

  it("has the tables of all sixteen languages, in resource order", () => {
    expect(Object.keys(resources)).toEqual([...SUPPORTED_LANGUAGES]);
  });

  describe.each(languages)("%s", (lng) => {
    const table = flatLanguage(lng);
    const expected = expectedKeys(lng);

    it("holds exactly its keys, each in the same namespace as in English", () => {
      expect([...table.keys()].sort()).toEqual([...expected.keys()].sort());
      for (const [key, ref] of expected) {
        expect(table.get(key)?.ns, key).toBe(en.get(ref)?.ns);
      }
      for (const ns of NAMESPACES) expect(resources[lng][ns], ns).toBeDefined();
    });

    it("keeps the placeholders and shortcut hints of every text", () => {
      for (const [key, ref] of expected) {
        const text = table.get(key)?.text ?? "";
        const source = en.get(ref)!.text;
        expect(placeholders(text), key).toEqual(placeholders(source));
        for (const hint of source.match(SHORTCUT) ?? []) expect(text, key).toContain(hint);
      }
    });

    it("has complete plural sets", () => {
      for (const key of table.keys()) {
        const m = key.match(PLURAL_SUFFIX);
        if (!m) continue;
        const base = key.slice(0, -m[0].length);
        expect(table.has(`${base}_one`), key).toBe(true);
        expect(table.has(`${base}_other`), key).toBe(true);
        expect(table.get(`${base}_other`)!.text, `${base}_other`).toContain("{{count}}");
      }
    });

    it("has no empty or untranslated texts and no markup", () => {
      const allowed = new Set([...SAME_AS_ENGLISH_ANYWHERE, ...(SAME_AS_ENGLISH_IN[lng] ?? [])]);
      const stillEnglish: string[] = [];
      for (const [key, { text }] of table) {
        expect(text.trim(), key).not.toBe("");
        if (!MARKUP_KEYS.has(key)) expect(text, key).not.toMatch(/<\/?[a-zA-Z][^>]*>/);
        if (lng !== "en" && text === en.get(key)?.text && !allowed.has(text)) stillEnglish.push(`${key}: ${text}`);
      }
      expect(stillEnglish).toEqual([]);
      const es = flatLanguage(SPANISH);
      const sharedWithSpanish = new Set(SAME_AS_SPANISH_IN[lng] ?? []);
      const stillSpanish: string[] = [];
      for (const [key, { text }] of table) {
        if (lng === SPANISH || lng === "en" || text !== es.get(key)?.text || text === en.get(key)?.text) continue;
        if (!sharedWithSpanish.has(text)) stillSpanish.push(`${key}: ${text}`);
      }
      expect(stillSpanish).toEqual([]);
      for (const key of PRODUCT_KEYS) expect(table.get(key)?.text, key).toContain("Zunta");
    });
  });
});
