const home = {
  folderPicker: {
    description: "Wählen Sie einen Ordner aus, um Ihre Markdown-Dokumente zu lesen.",
    selectFolder: "Ordner auswählen",
    loading: "Wird geladen...",
    returnToSession_one: "Zur Sitzung zurückkehren ({{count}} offener Tab)",
    returnToSession_other: "Zur Sitzung zurückkehren ({{count}} offene Tabs)",
    recentProjects: "Letzte Projekte",
    folderNotFound: "Der Ordner „{{name}}“ existiert nicht mehr oder ist nicht zugänglich.",
    sessionSetAside: "Zunta konnte zweimal hintereinander nicht starten und wurde daher ohne Ihre letzte Sitzung geöffnet. Die Sitzung wurde beiseitegelegt, nicht gelöscht.",
  },
  projectList: {
    noRecentProjects: "Keine letzten Projekte",
    favorites: "Favoriten",
    recent: "Zuletzt verwendet",
  },
  projectCard: {
    addToFavorites: "Zu Favoriten hinzufügen",
    removeFromFavorites: "Aus Favoriten entfernen",
    removeFromHistory: "Aus dem Verlauf entfernen",
  },
  fileTypeFilter: {
    title: "Dateitypen auswählen",
    description:
      "Dieses Projekt enthält verschiedene Dateitypen. Wählen Sie aus, welche im Dateibaum angezeigt werden sollen.",
    noExtension: "(ohne Endung)",
    file_one: "{{count}} Datei",
    file_other: "{{count}} Dateien",
    showEmptyFolders: "Leere Ordner anzeigen",
    selectAll: "Alle auswählen",
    onlyMarkdown: "Nur Markdown",
  },
  welcome: {
    title: "Willkommen bei Zunta",
    subtitle: "Ihr Betrachter und Editor für Dokumente. Richten wir das Wichtigste ein.",
    languageLabel: "Sprache",
    themeLabel: "Darstellung",
    themeStyleLabel: "Design-Stil",
    themeLight: "Helles Design",
    themeDark: "Dunkles Design",
    telemetryLabel: "Helfen Sie, Zunta zu verbessern",
    telemetryDescription:
      "Teilen Sie anonyme Nutzungsdaten, damit wir die App verbessern können. Es werden keine persönlichen Daten erfasst.",
    getStarted: "Loslegen",
    themeMode: {
      light: "Hell",
      dark: "Dunkel",
      system: "System",
    },
  },
};

export default home;
