import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import "../i18n";
import { installFakeChannel, removeFakeChannel, settle, type FakeChannel } from "../lib/testing/bridge";
import type { ReleasesJson } from "../lib/types";
import { UpdateNotice } from "./UpdateToast";

const release: ReleasesJson = {
  version: "1.2.0",
  releaseDate: "2026-12-01",
  minVersion: "1.0.0",
  windows: { exe: "", msi: "" },
  macos: { dmg: "", tarball: "" },
  linux: { appimage: "", deb: "https://dl/z.deb", rpm: "" },
};

let channel: FakeChannel;
beforeEach(() => {
  channel = installFakeChannel("main");
  Object.defineProperty(navigator, "userAgent", { value: "Mozilla/5.0 (X11; Linux x86_64)", configurable: true });
});
afterEach(() => {
  cleanup();
  removeFakeChannel();
});

describe("update notice", () => {
  it.each([
    ["no release", null, null, false],
    ["a new release", release, null, true],
    ["a dismissed release", release, "1.2.0", false],
    ["a release newer than the dismissed one", release, "1.1.0", true],
  ])("with %s", (_name, rel, dismissed, shown) => {
    render(<UpdateNotice release={rel} dismissedVersion={dismissed} onDismiss={() => {}} />);
    expect(screen.queryByText("Zunta 1.2.0 is available") !== null).toBe(shown);
  });

  it.each([["Download"], ["Later"], ["Dismiss"]])("%s dismisses", async (name) => {
    let dismissed = 0;
    render(<UpdateNotice release={release} dismissedVersion={null} onDismiss={() => dismissed++} />);
    fireEvent.click(screen.getByRole("button", { name }));
    await settle();
    expect(dismissed).toBe(1);
    const opened = channel.calls.filter((c) => c.cmd === "plugin:shell|open").map((c) => c.args);
    expect(opened).toEqual(name === "Download" ? [{ path: "https://dl/z.deb" }] : []);
  });
});
