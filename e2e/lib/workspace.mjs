// Opening a folder in a test without the folder dialog: the window remembers
// it as its stored folder and reopens it on reload, as on a restart.
import { sleep, waitForPage } from "./index.mjs";

export async function openStoredFolder(app, folder) {
  await app.execute(
    `localStorage.setItem('zunta-settings', JSON.stringify({ state: { onboardingCompleted: true, themeMode: 'light' }, version: 21 }));
     localStorage.setItem('zunta-storage', JSON.stringify({ state: { selectedFolder: arguments[0], sidebarWidth: 280, sidebarCollapsed: false, lastSessionFolder: null }, version: 0 }));`,
    folder,
  );
  await app.execute("location.reload();");
  await sleep(300);
  await waitForPage(app);
}
