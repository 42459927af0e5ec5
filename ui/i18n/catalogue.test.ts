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

// Groups and keys that some tables deliberately lack (those texts show in Spanish).
const VIEWER_GROUPS_ONLY_ES_EN = [
  "viewers.subtitle.",
  "viewers.patch.",
  "viewers.tex.",
  "viewers.bib.",
  "viewers.org.",
  "viewers.asciidoc.",
  "viewers.rst.",
  "viewers.errorBoundary.",
];
const SETTINGS_KEEP_IN_NAV = ["settings.nav.maskSecretsDefault", "settings.nav.maskSecretsDefaultDesc"];
const SETTINGS_TYPOGRAPHY_ABSENT = [
  "documentMaxWidth",
  "documentMaxWidthDesc",
  "documentMaxWidthFull",
  "paragraphSpacing",
  "documentPadding",
  "documentZoom",
  "spacingCompact",
  "spacingNormal",
  "spacingWide",
].map((k) => `settings.typography.${k}`);
const SHORT_SETTINGS = new Set(["zh", "fr", "hi", "de", "ja", "ru"]);

function lacksKey(lng: string, key: string): boolean {
  if (lng === "es" || lng === "en") return false;
  if (VIEWER_GROUPS_ONLY_ES_EN.some((g) => key.startsWith(g))) return true;
  if (!SHORT_SETTINGS.has(lng)) return false;
  if (key === "settings.editor.cursorStyle" || key.startsWith("settings.editor.cursorOptions.")) return true;
  if (SETTINGS_TYPOGRAPHY_ABSENT.includes(key)) return true;
  return key.startsWith("settings.nav.") && !SETTINGS_KEEP_IN_NAV.includes(key);
}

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
    if (lacksKey(lng, key)) continue;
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
]);
const SAME_AS_ENGLISH_IN: Record<string, string[]> = {
  es: ["Editor", "Normal", "Error", "Global", "General"],
  pt: ["Editor", "Normal", "Info", "Global", "Link", "{{count}} item", "{{count}} endpoint", "{{count}} endpoints"],
  fr: ["Navigation", "Documents", "Chevron", "Code", "Image", "Page", "Info", "Trace", "Global", "Version", "Type", "Description", "Contact"],
  de: [
    "System", "Link", "Editor", "Navigation", "Minimap", "Text", "Tabs", "Code", "Graph", "Info", "Debug", "Trace",
    "Global", "Version", "optional", "Schema", "Name", "Negation",
  ],
  id: ["Edit", "Editor", "Normal", "Data", "Folder", "Log", "Info", "Debug", "Global", "{{count}} endpoint"],
  vi: ["{{count}} endpoint"],
  tr: ["Normal"],
  it: ["Editor", "Output", "Info", "Debug", "Schema", "File", "{{count}} file", "{{count}} endpoint"],
};
// Product-name texts must carry the product name in every language.
const PRODUCT_KEYS = ["welcome.title", "welcome.telemetryLabel", "update.available"];
// The only text allowed to hold markup; nothing renders it as HTML.
const MARKUP_KEYS = new Set(["themeCustomize.customCssHint"]);
// Shortcut and key hints that must appear unchanged in every translation.
const SHORTCUT = /Ctrl\+(?:Shift\+)?[A-Z\\,]|\bEsc\b|\((?:\+|-|0)\)|H\{\{level\}\}/g;

const languages = [...SUPPORTED_LANGUAGES];

describe("catalogue structure", () => {
  it("has the reference tables with unique keys across namespaces", () => {
    expect(en.size).toBe(549);
    const seen = new Map<string, string>();
    for (const ns of NAMESPACES) {
      for (const key of flatten(resources.en[ns] ?? {}).keys()) {
        expect(seen.get(key), `${key} in ${seen.get(key)} and ${ns}`).toBeUndefined();
        seen.set(key, ns);
      }
    }
    const counts = Object.fromEntries(NAMESPACES.map((ns) => [ns, flatten(resources.en[ns] ?? {}).size]));
    expect(counts).toEqual({ common: 34, home: 34, shell: 74, editor: 21, settings: 153, viewers: 208, utils: 25 });
  });

  it("has the tables of all sixteen languages, in resource order", () => {
    expect(Object.keys(resources)).toEqual([...SUPPORTED_LANGUAGES]);
  });

  const keyCounts: [string, number][] = [
    ["es", 549],
    ["en", 549],
    ...["pt", "ko", "id", "vi", "tr", "it", "bn", "th"].map((lng): [string, number] => [lng, 503]),
    ...["zh", "fr", "hi", "de", "ja", "ru"].map((lng): [string, number] => [lng, 463]),
  ];
  it.each(keyCounts)("%s holds %d keys apart from extra plural forms", (lng, count) => {
    const keys = [...flatLanguage(lng).keys()].filter((k) => !/_(few|many)$/.test(k));
    expect(keys.length).toBe(count);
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
      for (const key of PRODUCT_KEYS) expect(table.get(key)?.text, key).toContain("Zunta");
    });
  });
});
