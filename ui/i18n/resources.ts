import es from "./locales/es";
import en from "./locales/en";
import pt from "./locales/pt";
import zh from "./locales/zh";
import fr from "./locales/fr";
import hi from "./locales/hi";
import de from "./locales/de";
import ja from "./locales/ja";
import ru from "./locales/ru";
import ko from "./locales/ko";
import id from "./locales/id";
import vi from "./locales/vi";
import tr from "./locales/tr";
import it from "./locales/it";
import bn from "./locales/bn";
import th from "./locales/th";

export const NAMESPACES = ["common", "home", "shell", "editor", "settings", "viewers", "utils"] as const;
export type Namespace = (typeof NAMESPACES)[number];

export interface TextTree {
  [key: string]: string | TextTree;
}
export type LanguageTables = Record<Namespace, TextTree>;

// Resource order; each language holds the seven namespace tables.
export const resources: Record<string, LanguageTables> = {
  es,
  en,
  pt,
  zh,
  fr,
  hi,
  de,
  ja,
  ru,
  ko,
  id,
  vi,
  tr,
  it,
  bn,
  th,
};
