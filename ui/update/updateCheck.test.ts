import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeChannel, removeFakeChannel, settle, type FakeChannel } from "../lib/testing/bridge";
import type { ReleasesJson } from "../lib/types";
import { DEFAULT_SETTINGS, useSettingsStore } from "../stores/settingsStore";
import {
  APP_VERSION,
  PRODUCT_WEBSITE,
  checkForUpdatesManually,
  getDownloadUrl,
  isCheckDue,
  isNewerVersion,
  setUpdateNotifier,
  useAutoUpdateCheck,
} from "./updateCheck";

const release = (version: string, linux = { appimage: "", deb: "", rpm: "" }): ReleasesJson => ({
  version,
  releaseDate: "2026-12-01",
  minVersion: "1.0.0",
  windows: { exe: "https://dl/zunta.exe", msi: "https://dl/zunta.msi" },
  macos: { dmg: "", tarball: "https://dl/zunta.tar.gz" },
  linux,
});

describe("version comparison", () => {
  it("the built-in version is the configured one", () => {
    expect(APP_VERSION).toBe("1.0.2");
  });

  it.each([
    ["1.0.2", false],
    ["1.0.10", true],
    ["1.1", true],
    ["1.0.2.1", true],
    ["2", true],
    ["v1.0.10", true],
    ["v1.1", true],
    ["v2", true],
    ["1.0.3-beta", false],
    ["V1.1.0", true],
    ["1.0.1", false],
    ["0.9.9", false],
    ["1.0.2.0", false],
  ])("%s newer than 1.0.2: %s", (candidate, expected) => {
    expect(isNewerVersion(candidate, "1.0.2")).toBe(expected);
  });
});

describe("download address", () => {
  const linux = { appimage: "https://dl/z.AppImage", deb: "https://dl/z.deb", rpm: "https://dl/z.rpm" };
  it.each([
    ["Windows", "Mozilla/5.0 (Windows NT 10.0)", release("2"), "https://dl/zunta.exe"],
    ["Windows and Mac words", "Windows Macintosh", release("2"), "https://dl/zunta.exe"],
    ["Mac without a dmg", "Mozilla/5.0 (Macintosh; Intel Mac OS X)", release("2"), "https://dl/zunta.tar.gz"],
    ["Linux", "Mozilla/5.0 (X11; Linux x86_64)", release("2", linux), "https://dl/z.AppImage"],
    ["Linux with only rpm", "X11; Linux", release("2", { appimage: "", deb: "", rpm: "https://dl/z.rpm" }), "https://dl/z.rpm"],
    ["Linux with nothing", "X11; Linux", release("2"), PRODUCT_WEBSITE],
  ])("%s", (_name, agent, rel, expected) => {
    expect(getDownloadUrl(rel, agent)).toBe(expected);
  });
});

describe("automatic check", () => {
  const DAY = 86_400_000;
  const now = Date.parse("2026-12-16T00:00:00Z");
  it.each([
    ["never checked", null, true],
    ["an empty text", "", true],
    ["29 days ago", new Date(now - 29 * DAY).toISOString(), false],
    ["30 days ago", new Date(now - 30 * DAY).toISOString(), true],
    ["an unreadable time", "yesterday-ish", true],
    ["a time in the future", new Date(now + 5 * DAY).toISOString(), false],
  ])("due when %s: %s", (_name, last, expected) => {
    expect(isCheckDue(last, now)).toBe(expected);
  });

  let channel: FakeChannel;
  beforeEach(() => {
    localStorage.clear();
    useSettingsStore.setState({ ...DEFAULT_SETTINGS, onboardingCompleted: true, lastUpdateCheck: null });
    channel = installFakeChannel("main");
  });
  afterEach(() => {
    cleanup();
    removeFakeChannel();
  });

  const checks = () => channel.calls.filter((c) => c.cmd === "check_for_updates").length;

  it("announces a newer release once, writes the time, and does not check again", async () => {
    channel.handle("check_for_updates", () => release("1.1.0"));
    const got: ReleasesJson[] = [];
    renderHook(() => useAutoUpdateCheck((r) => got.push(r)));
    await act(() => settle());
    expect(got.map((r) => r.version)).toEqual(["1.1.0"]);
    expect(typeof useSettingsStore.getState().lastUpdateCheck).toBe("string");
    await act(() => settle());
    expect(checks()).toBe(1);
  });

  it("a null answer counts as a completed check; a failure leaves the time alone", async () => {
    renderHook(() => useAutoUpdateCheck(() => {}));
    await act(() => settle());
    expect(useSettingsStore.getState().lastUpdateCheck).not.toBeNull();

    cleanup();
    useSettingsStore.setState({ lastUpdateCheck: null });
    channel.handle("check_for_updates", () => {
      throw "offline";
    });
    renderHook(() => useAutoUpdateCheck(() => {}));
    await act(() => settle());
    expect(useSettingsStore.getState().lastUpdateCheck).toBeNull();
  });

  it("waits for onboarding, then checks at once", async () => {
    useSettingsStore.setState({ onboardingCompleted: false });
    renderHook(() => useAutoUpdateCheck(() => {}));
    await act(() => settle());
    expect(checks()).toBe(0);
    act(() => useSettingsStore.setState({ onboardingCompleted: true }));
    await act(() => settle());
    expect(checks()).toBe(1);
  });

  it("the manual check hands releases to the notifier and leaves the time alone", async () => {
    const handed: string[] = [];
    setUpdateNotifier((r) => handed.push(r.version));
    channel.handle("check_for_updates", () => release("1.0.3"));
    expect(await checkForUpdatesManually()).toBe(true);
    channel.handle("check_for_updates", () => release("1.0.2"));
    expect(await checkForUpdatesManually()).toBe(false);
    channel.handle("check_for_updates", () => {
      throw "HTTP failure";
    });
    await expect(checkForUpdatesManually()).rejects.toBeTruthy();
    expect(handed).toEqual(["1.0.3"]);
    expect(useSettingsStore.getState().lastUpdateCheck).toBeNull();
  });
});
