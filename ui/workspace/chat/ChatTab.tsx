import { useTranslation } from "react-i18next";

function SparklesIcon() {
  return (
    <svg width="4rem" height="4rem" viewBox="0 0 24 24" fill="currentColor" aria-hidden="true">
      <path d="M10 2 11.8 7.2 17 9l-5.2 1.8L10 16l-1.8-5.2L3 9l5.2-1.8z" />
      <path d="M18 13l.9 2.1L21 16l-2.1.9L18 19l-.9-2.1L15 16l2.1-.9z" />
      <path d="M18 2l.7 1.6L20.3 4.3l-1.6.7L18 6.6l-.7-1.6L15.7 4.3l1.6-.7z" />
    </svg>
  );
}

export function ChatTab() {
  const { t } = useTranslation();
  return (
    <div className="flex h-full items-center justify-center bg-theme-primary p-8">
      <div className="max-w-md text-center">
        <div className="mb-4 flex justify-center opacity-60" style={{ color: "var(--theme-accent-primary)" }}>
          <SparklesIcon />
        </div>
        <h2 className="mb-2 text-xl font-semibold text-theme-primary">{t("chat.comingSoonTitle")}</h2>
        <p className="text-theme-secondary">{t("chat.comingSoonDescription")}</p>
      </div>
    </div>
  );
}

export default ChatTab;
