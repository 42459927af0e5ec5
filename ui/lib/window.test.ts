import { afterEach, describe, expect, it } from "vitest";
import { installFakeChannel, removeFakeChannel } from "./testing/bridge";
import { getWindowLabel, getWindowStorageKey, isMainWindow, resetWindowLabelForTests } from "./window";

afterEach(removeFakeChannel);

describe("window label helpers", () => {
  it.each([
    ["main", true, "zunta-storage"],
    ["zunta-1765800000000", false, "zunta-storage-zunta-1765800000000"],
  ])("label %s", (label, main, key) => {
    installFakeChannel(label);
    expect(getWindowLabel()).toBe(label);
    expect(isMainWindow()).toBe(main);
    expect(getWindowStorageKey("zunta-storage")).toBe(key);
  });

  it("counts as the main window outside the shell", () => {
    resetWindowLabelForTests();
    delete window.__ZUNTA__;
    expect(getWindowLabel()).toBe("main");
    expect(getWindowStorageKey("zunta-storage")).toBe("zunta-storage");
  });

  it("keeps the label read first for the life of the page", () => {
    const channel = installFakeChannel("zunta-5");
    expect(getWindowLabel()).toBe("zunta-5");
    window.__ZUNTA__ = { ...channel.bridge, label: "other" };
    expect(getWindowLabel()).toBe("zunta-5");
  });
});
