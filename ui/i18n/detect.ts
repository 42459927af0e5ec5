import { isSupportedLanguage, type LanguageCode } from "./languages";

export const SETTINGS_STORAGE_KEY = "zunta-settings";

function preferredLanguages(): readonly string[] {
  if (typeof navigator === "undefined") return [];
  const list = navigator.languages;
  if (list && list.length > 0) return list;
  return navigator.language ? [navigator.language] : [];
}

// First preferred language we have a table for, matched whole or by the part
// before the first "-"; English when none matches (not the Spanish fallback:
// a user whose language we lack is better served by English texts).
export function detectBrowserLanguage(): LanguageCode | "en" {
  for (const entry of preferredLanguages()) {
    if (typeof entry !== "string") continue;
    const tag = entry.toLowerCase();
    if (isSupportedLanguage(tag)) return tag;
    const dash = tag.indexOf("-");
    if (dash > 0) {
      const primary = tag.slice(0, dash);
      if (isSupportedLanguage(primary)) return primary;
    }
  }
  return "en";
}

// The stored language is read straight from local storage, before the
// settings store loads, so the first frame is already in the right language.
// Any stored non-empty string is accepted as is.
export function getInitialLanguage(): string {
  try {
    const raw = globalThis.localStorage?.getItem(SETTINGS_STORAGE_KEY);
    if (raw) {
      const parsed: unknown = JSON.parse(raw);
      const state = (parsed as { state?: { language?: unknown } } | null)?.state;
      const language = state?.language;
      if (typeof language === "string" && language !== "") return language;
    }
  } catch {
    // Unreadable storage or malformed JSON: fall through to detection.
  }
  return detectBrowserLanguage();
}
