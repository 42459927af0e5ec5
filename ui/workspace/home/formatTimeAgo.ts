import i18n from "../../i18n";

const MINUTE = 60;
const HOUR = 3600;
const DAY = 86400;
const MONTH = 2592000;

/** How long ago a time was, in whole units of the interface language; the future is "just now". */
export function formatTimeAgo(time: number, now: number = Date.now()): string {
  const s = Math.floor((now - time) / 1000);
  if (s < MINUTE) return i18n.t("timeAgo.justNow");
  if (s < HOUR) return i18n.t("timeAgo.minute", { count: Math.floor(s / MINUTE) });
  if (s < DAY) return i18n.t("timeAgo.hour", { count: Math.floor(s / HOUR) });
  if (s < MONTH) return i18n.t("timeAgo.day", { count: Math.floor(s / DAY) });
  return i18n.t("timeAgo.month", { count: Math.floor(s / MONTH) });
}
