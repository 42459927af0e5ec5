const common = {
  common: {
    cancel: "Abbrechen",
    confirm: "Bestätigen",
    save: "Speichern",
    done: "Fertig",
    close: "Schließen",
    loading: "Wird geladen...",
    resetDefaults: "Auf Standard zurücksetzen",
    default: "(Standard)",
  },
  viewerMenu: {
    edit: "Bearbeiten",
    exitEdit: "Bearbeitung beenden",
    save: "Speichern",
    searchSelection: "Auswahl suchen",
    print: "Drucken",
    printTooLarge: "Dieses Dokument ist zu lang, um es vollständig zu drucken: Es hat {{rows}} Zeilen, höchstens {{limit}} lassen sich auf einmal drucken. Es wurde nichts gedruckt.",
    reload: "Neu laden",
  },
  titleBar: {
    minimize: "Minimieren",
    maximize: "Maximieren",
    restore: "Wiederherstellen",
    close: "Schließen",
    newWindow: "Neues Fenster",
  },
  contentPanel: {
    selectFileToView: "Wählen Sie eine Datei aus, um ihren Inhalt anzuzeigen",
    linkOutsideFolder: "Dieser Link führt aus dem geöffneten Ordner hinaus und wurde daher nicht geöffnet.",
  },
  archive: {
    extractError: "Das Archiv konnte nicht entpackt werden",
  },
  settingsFile: {
    importUnreadable: "Die Datei konnte nicht gelesen werden. Keine Einstellung wurde geändert.",
    importNotSettings: "Diese Datei ist keine Einstellungsdatei (ein JSON-Objekt wird erwartet). Keine Einstellung wurde geändert.",
    importInvalidFields: "Diese Einträge sind unbekannt oder ungültig: {{fields}}. Keine Einstellung wurde geändert.",
    exportFailed: "Die Einstellungen konnten nicht in die Datei geschrieben werden.",
    importNoSettings: "Diese Datei enthält keine Einstellungen",
  },
  update: {
    available: "Zunta {{version}} ist verfügbar",
    download: "Herunterladen",
    dismiss: "Ausblenden",
    checkNow: "Nach Updates suchen",
    checking: "Wird geprüft…",
    upToDate: "Sie verwenden die neueste Version",
    error: "Die Suche nach Updates ist fehlgeschlagen",
    description: "Eine neue Version ist verfügbar. Laden Sie sie jetzt herunter, um die neuesten Verbesserungen zu erhalten.",
    later: "Später",
  },
};

export default common;
