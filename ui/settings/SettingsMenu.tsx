import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

export interface SettingsMenuActions {
  onExport: () => void;
  onImport: () => void;
  onReset: () => void;
}

export function SettingsMenu({ onExport, onImport, onReset }: SettingsMenuActions) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (buttonRef.current?.contains(target) || menuRef.current?.contains(target)) return;
      setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  const choose = (action: () => void) => () => {
    setOpen(false);
    action();
  };

  const item = "block w-full px-3 py-2 text-left text-sm hover:bg-theme-hover";
  return (
    <div className="relative">
      <button
        ref={buttonRef}
        type="button"
        aria-label={t("settings.title")}
        aria-haspopup="menu"
        aria-expanded={open}
        data-testid="settings-menu-button"
        onClick={() => setOpen((v) => !v)}
        className="rounded-md p-1.5 hover:bg-theme-hover"
        style={{ color: "var(--theme-text-secondary)" }}
      >
        <svg viewBox="0 0 16 16" width="16" height="16" fill="currentColor" aria-hidden="true">
          <circle cx="8" cy="3" r="1.4" />
          <circle cx="8" cy="8" r="1.4" />
          <circle cx="8" cy="13" r="1.4" />
        </svg>
      </button>
      {open ? (
        <div
          ref={menuRef}
          role="menu"
          className="absolute right-0 z-20 mt-1 overflow-hidden rounded-md border py-1 shadow-lg"
          style={{
            width: "14rem",
            background: "var(--theme-bg-primary)",
            borderColor: "var(--theme-border-primary)",
            color: "var(--theme-text-primary)",
          }}
        >
          <button type="button" role="menuitem" className={item} onClick={choose(onExport)}>
            {t("settings.nav.exportSettings")}
          </button>
          <button type="button" role="menuitem" className={item} onClick={choose(onImport)}>
            {t("settings.nav.importSettings")}
          </button>
          <div role="separator" className="my-1 border-t" style={{ borderColor: "var(--theme-border-primary)" }} />
          <button type="button" role="menuitem" className={item} style={{ color: "#dc2626" }} onClick={choose(onReset)}>
            {t("common.resetDefaults")}
          </button>
        </div>
      ) : null}
    </div>
  );
}
