import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

/** Stays invisible for the first second so quick loads never flash a placeholder. */
export function DelayedSpinner() {
  const { t } = useTranslation();
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    const timer = window.setTimeout(() => setVisible(true), 1000);
    return () => window.clearTimeout(timer);
  }, []);
  if (!visible) return null;
  return <div className="flex h-full w-full items-center justify-center text-sm text-theme-muted">{t("common.loading")}</div>;
}

export default DelayedSpinner;
