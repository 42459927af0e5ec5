// Asks the backend for the release manifest and announces a newer release.

import { useEffect, useRef } from "react";
import { invoke } from "../lib/ipc";
import type { ReleasesJson } from "../lib/types";
import { useSettingsStore } from "../stores/settingsStore";

export const APP_VERSION: string = __APP_VERSION__;
export const UPDATE_CHECK_INTERVAL_DAYS = 30;
const DAY_MS = 86_400_000;

/** Where Download leads when the manifest has no address for this system. */
export const PRODUCT_WEBSITE = "https://zunta.quibe.com";

export function parseVersion(version: string): number[] {
  const text = version.startsWith("v") ? version.slice(1) : version;
  return text.split(".").map((piece) => Number(piece));
}

export function isNewerVersion(candidate: string, current: string): boolean {
  const a = parseVersion(candidate);
  const b = parseVersion(current);
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    // A piece that is not a number decides nothing.
    if (x > y) return true;
    if (x < y) return false;
  }
  return false;
}

const present = (address: unknown): address is string => typeof address === "string" && address !== "";

export function getDownloadUrl(release: ReleasesJson, userAgent: string = navigator.userAgent): string {
  const agent = userAgent.toLowerCase();
  const candidates = agent.includes("windows")
    ? [release.windows?.exe, release.windows?.msi]
    : agent.includes("mac")
      ? [release.macos?.dmg, release.macos?.tarball]
      : [release.linux?.appimage, release.linux?.deb, release.linux?.rpm];
  return candidates.find(present) ?? PRODUCT_WEBSITE;
}

export type ReleaseReceiver = (release: ReleasesJson) => void;

export async function runUpdateCheck(receive: ReleaseReceiver): Promise<void> {
  const release = await invoke<ReleasesJson | null>("check_for_updates");
  if (release && typeof release.version === "string" && isNewerVersion(release.version, APP_VERSION)) {
    receive(release);
  }
}

let notifier: ReleaseReceiver = () => {};

export function setUpdateNotifier(receive: ReleaseReceiver): void {
  notifier = receive;
}

/** True when a newer release was handed to the notice; rejects when the check fails. */
export async function checkForUpdatesManually(): Promise<boolean> {
  let came = false;
  await runUpdateCheck((release) => {
    came = true;
    notifier(release);
  });
  return came;
}

/** Whether the automatic check is due, given the stored time of the last one. */
export function isCheckDue(lastUpdateCheck: unknown, now: number = Date.now()): boolean {
  if (typeof lastUpdateCheck !== "string" || lastUpdateCheck === "") return true;
  const elapsed = (now - Date.parse(lastUpdateCheck)) / DAY_MS;
  // An unreadable time gives NaN, which is not below the interval.
  return !(elapsed < UPDATE_CHECK_INTERVAL_DAYS);
}

export function useAutoUpdateCheck(receive: ReleaseReceiver): void {
  const onboardingCompleted = useSettingsStore((s) => s.onboardingCompleted);
  const lastUpdateCheck = useSettingsStore((s) => s.lastUpdateCheck);
  const latest = useRef(receive);
  latest.current = receive;

  useEffect(() => {
    if (onboardingCompleted !== true || !isCheckDue(lastUpdateCheck)) return;
    runUpdateCheck((release) => latest.current(release)).then(
      () => useSettingsStore.getState().setLastUpdateCheck(new Date().toISOString()),
      () => {},
    );
  }, [onboardingCompleted, lastUpdateCheck]);
}
