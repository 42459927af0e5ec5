// The interface languages and how the starting language is detected. The
// catalogue itself lives in ui/i18n; the settings store only needs these.

export const SUPPORTED_LANGUAGES = [
  "es",
  "en",
  "pt",
  "zh",
  "fr",
  "hi",
  "de",
  "ja",
  "ru",
  "ko",
  "id",
  "vi",
  "tr",
  "it",
  "bn",
  "th",
] as const;

export type LanguageCode = (typeof SUPPORTED_LANGUAGES)[number];

/** Texts missing from a language's table come from this one. */
export const FALLBACK_LANGUAGE: LanguageCode = "es";
/** What detection gives when no preferred language is supported. */
export const DETECTION_DEFAULT_LANGUAGE: LanguageCode = "en";

export function isSupportedLanguage(code: unknown): code is LanguageCode {
  return typeof code === "string" && (SUPPORTED_LANGUAGES as readonly string[]).includes(code);
}

/** The first preferred language of the system that the interface speaks, else "en". */
export function detectBrowserLanguage(): LanguageCode {
  const nav = typeof navigator === "undefined" ? undefined : navigator;
  const preferred = nav?.languages && nav.languages.length > 0 ? nav.languages : nav?.language ? [nav.language] : [];
  for (const entry of preferred) {
    if (typeof entry !== "string") continue;
    const tag = entry.toLowerCase();
    if (isSupportedLanguage(tag)) return tag;
    const primary = tag.split("-", 1)[0];
    if (tag.includes("-") && isSupportedLanguage(primary)) return primary;
  }
  return DETECTION_DEFAULT_LANGUAGE;
}

type LanguageSwitcher = (code: string) => unknown;
let switcher: LanguageSwitcher | null = null;

/** The catalogue registers how it switches language; `setLanguage` of the settings store calls it. */
export function registerLanguageSwitcher(fn: LanguageSwitcher | null): void {
  switcher = fn;
}

export function switchLanguage(code: string): void {
  if (!switcher) return;
  try {
    const result = switcher(code);
    if (result instanceof Promise) result.catch(() => {});
  } catch {
    // A failed switch leaves the current language; the setting is stored anyway.
  }
}
