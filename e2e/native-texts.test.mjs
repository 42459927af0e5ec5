// The shell's own texts, the native folder dialog's title and the question
// the shell asks when a page does not answer a close request, are in the
// interface's language, as the page handed them over.
import assert from "node:assert/strict";
import test from "node:test";

import { reloadPage, sleep, waitForPage, waitUntil, withApp } from "./lib/index.mjs";
import { programWindows, requestClose } from "./lib/windowsystem.mjs";
import { dialogAnswers } from "./lib/workspace.mjs";

// The home screen in a language, as a user who picked it there would see it.
async function homeIn(app, language) {
  await reloadPage(
    app,
    `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light', language: arguments[0] }, version: 21 }));
     localStorage.removeItem('zunta-storage');`,
    language,
  );
  await waitUntil(() => app.execute("return document.querySelector('[data-testid=folder-picker] button.btn-primary') !== null;"), {
    message: `the home screen in ${language}`,
  });
}

const FOLDER_DIALOG_TITLES = {
  en: "Select a folder",
  es: "Selecciona una carpeta",
  pt: "Selecione uma pasta",
  fr: "Sélectionnez un dossier",
  de: "Ordner auswählen",
  it: "Seleziona una cartella",
  ru: "Выберите папку",
  ja: "フォルダーを選択",
  zh: "选择文件夹",
  ko: "폴더 선택",
  hi: "फ़ोल्डर चुनें",
  bn: "একটি ফোল্ডার বেছে নিন",
  th: "เลือกโฟลเดอร์",
  tr: "Bir klasör seçin",
  vi: "Chọn một thư mục",
  id: "Pilih folder",
};

test("the folder dialog is titled in the interface's language, in each of the sixteen", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  await withApp(t, { env: dialogs.env }, async (app) => {
    for (const [language, title] of Object.entries(FOLDER_DIALOG_TITLES)) {
      await homeIn(app, language);
      const before = dialogs.calls().length;
      dialogs.queue(null);
      await app.execute("document.querySelector('[data-testid=folder-picker] button.btn-primary').click();");
      await waitUntil(() => dialogs.calls().length === before + 1, { message: `the folder dialog in ${language}` });
      assert.deepEqual(dialogs.calls().at(-1), {
        command: "plugin:dialog|open",
        args: { options: { directory: true, multiple: false, title } },
      });
    }
  });
});

test("the shell's question for a page that does not answer is in the interface's language", async (t) => {
  const dialogs = dialogAnswers();
  t.after(dialogs.remove);
  await withApp(t, { env: dialogs.env }, async (app) => {
    await homeIn(app, "de");
    // Busy long enough for the shell to stop waiting for the page.
    await app.execute("setTimeout(() => { const end = Date.now() + 9000; while (Date.now() < end); }, 50);");
    await sleep(1000);
    dialogs.queue(false);
    const window = requestClose(app);
    await waitUntil(() => dialogs.calls().length === 1, { timeout: 15000, message: "the shell's question" });
    assert.deepEqual(dialogs.calls()[0], {
      command: "close",
      args: {
        label: "main",
        message: "Dieses Fenster reagiert nicht. Nicht gespeicherte Änderungen darin gehen verloren, wenn Sie es jetzt schließen.",
        buttons: ["Abbrechen", "Trotzdem schließen"],
      },
    });
    await waitForPage(app, 30000);
    assert.deepEqual(programWindows(app), [window]);
  });
});
