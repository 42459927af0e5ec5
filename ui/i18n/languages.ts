// Language codes in resource order, with the names shown in the settings
// panel and on the welcome screen. The names are fixed, not translated.
export const LANGUAGES = [
  { code: "es", name: "Español", welcomeName: "Español" },
  { code: "en", name: "English", welcomeName: "English" },
  { code: "pt", name: "Português", welcomeName: "Português" },
  { code: "zh", name: "中文", welcomeName: "中文" },
  { code: "fr", name: "Français", welcomeName: "Français" },
  { code: "hi", name: "हिन्दी", welcomeName: "हिन्दी" },
  { code: "de", name: "Deutsch", welcomeName: "Deutsch" },
  { code: "ja", name: "日本語", welcomeName: "日本語" },
  { code: "ru", name: "Русский", welcomeName: "Русский" },
  { code: "ko", name: "한국어", welcomeName: "한국어" },
  { code: "id", name: "Bahasa Indonesia", welcomeName: "Indonesia" },
  { code: "vi", name: "Tiếng Việt", welcomeName: "Tiếng Việt" },
  { code: "tr", name: "Türkçe", welcomeName: "Türkçe" },
  { code: "it", name: "Italiano", welcomeName: "Italiano" },
  { code: "bn", name: "বাংলা", welcomeName: "বাংলা" },
  { code: "th", name: "ไทย", welcomeName: "ไทย" },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]["code"];

export const SUPPORTED_LANGUAGES: readonly LanguageCode[] = LANGUAGES.map((l) => l.code);

// The welcome screen lists the languages in this order.
export const WELCOME_LANGUAGES: readonly LanguageCode[] = [
  "en", "es", "pt", "fr", "de", "it", "ja", "zh", "ko", "ru", "hi", "id", "vi", "tr", "bn", "th",
];

export const FALLBACK_LANGUAGE: LanguageCode = "es";

export function isSupportedLanguage(code: string): code is LanguageCode {
  return (SUPPORTED_LANGUAGES as readonly string[]).includes(code);
}

export function languageName(code: string): string | undefined {
  return LANGUAGES.find((l) => l.code === code)?.name;
}

export function welcomeLanguageName(code: string): string | undefined {
  return LANGUAGES.find((l) => l.code === code)?.welcomeName;
}
