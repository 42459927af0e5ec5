import { afterEach, describe, expect, it } from "vitest";
import { renderHook } from "@testing-library/react";
import i18n from "../i18n";
import { installFakeChannel, removeFakeChannel } from "../lib/testing/bridge";
import { useShellTexts } from "./shellTexts";

afterEach(async () => {
  removeFakeChannel();
  await i18n.changeLanguage("en");
});

describe("the shell's own texts", () => {
  it("are handed over at start and again in each language chosen, from the catalogue", async () => {
    const channel = installFakeChannel("main", { "plugin:app|set_texts": () => null });
    const handed = () =>
      channel.calls.filter((c) => c.cmd === "plugin:app|set_texts").map((c) => (c.args as { texts: Record<string, string> }).texts);
    const { unmount } = renderHook(() => useShellTexts());
    await i18n.changeLanguage("de");
    await i18n.changeLanguage("ko");
    await expect.poll(() => handed().length).toBe(3);
    const [en, de, ko] = handed();
    expect(en["closeUnanswered.message"]).toBe("This window is not responding.");
    expect(de).toMatchObject({ "closeUnanswered.message": "Dieses Fenster reagiert nicht.", cancel: "Abbrechen", "dialog.openFolder": "Ordner öffnen" });
    expect(ko["closeUnanswered.closeAnyway"]).toBe("그래도 닫기");
    // Every key has a text in every language: no key stands for itself.
    for (const texts of [en, de, ko]) for (const [key, text] of Object.entries(texts)) expect(text, key).not.toMatch(/^(nativeDialog|common)\./);
    unmount();
    await i18n.changeLanguage("fr");
    expect(handed()).toHaveLength(3);
  });
});
