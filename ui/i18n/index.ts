import i18n from "i18next";
import { initReactI18next } from "react-i18next";
import { resources, NAMESPACES } from "./resources";
import { FALLBACK_LANGUAGE } from "./languages";
import { getInitialLanguage } from "./detect";

export {
  LANGUAGES,
  SUPPORTED_LANGUAGES,
  WELCOME_LANGUAGES,
  FALLBACK_LANGUAGE,
  isSupportedLanguage,
  languageName,
  welcomeLanguageName,
  type LanguageCode,
} from "./languages";
export { detectBrowserLanguage, getInitialLanguage, SETTINGS_STORAGE_KEY } from "./detect";
export { NAMESPACES } from "./resources";

let initialised = false;

// Runs once when this module is evaluated. All tables are in memory, so the
// instance is ready (language set, texts resolvable) when init returns.
export function initI18n(): typeof i18n {
  if (initialised) return i18n;
  initialised = true;
  i18n.use(initReactI18next);
  void i18n.init({
    resources,
    ns: [...NAMESPACES],
    defaultNS: "common",
    fallbackNS: NAMESPACES.filter((ns) => ns !== "common"),
    lng: getInitialLanguage(),
    fallbackLng: FALLBACK_LANGUAGE,
    interpolation: { escapeValue: false },
  });
  return i18n;
}

initI18n();

export default i18n;
