import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useSettingsStore } from "./settingsStore";
import { trackEvent } from "./telemetry";
import { installFakeChannel, removeFakeChannel, settle } from "../lib/testing/bridge";

beforeEach(() => localStorage.clear());
afterEach(removeFakeChannel);

describe("trackEvent", () => {
  it("sends the event with its properties while telemetry is on", async () => {
    const channel = installFakeChannel();
    useSettingsStore.getState().setTelemetryEnabled(true);
    trackEvent("screen_view", { name: "settings" });
    trackEvent("file_saved");
    await settle();
    expect(channel.calls).toEqual([
      expect.objectContaining({ cmd: "plugin:analytics|track_event", args: { name: "screen_view", props: { name: "settings" } } }),
      expect.objectContaining({ cmd: "plugin:analytics|track_event", args: { name: "file_saved" } }),
    ]);
  });

  it("sends nothing while telemetry is off, reading the setting at each call", async () => {
    const channel = installFakeChannel();
    useSettingsStore.getState().setTelemetryEnabled(false);
    trackEvent("file_viewed", { file_type: "markdown" });
    await settle();
    expect(channel.calls).toHaveLength(0);
    useSettingsStore.getState().setTelemetryEnabled(true);
    trackEvent("file_viewed", { file_type: "markdown" });
    await settle();
    expect(channel.calls).toHaveLength(1);
  });

  it("drops a refused call silently, without an unhandled rejection", async () => {
    installFakeChannel("main", {
      "plugin:analytics|track_event": () => {
        throw "Command plugin:analytics|track_event not allowed by ACL";
      },
    });
    useSettingsStore.getState().setTelemetryEnabled(true);
    expect(() => trackEvent("folder_opened")).not.toThrow();
    await settle();
  });

  it("returns at once without waiting for the reply", () => {
    installFakeChannel();
    useSettingsStore.getState().setTelemetryEnabled(true);
    expect(trackEvent("theme_changed", { mode: "dark", theme: "dracula" })).toBeUndefined();
  });
});
