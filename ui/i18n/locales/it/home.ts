const home = {
  folderPicker: {
    description: "Seleziona una cartella per iniziare a leggere i tuoi documenti Markdown.",
    selectFolder: "Seleziona cartella",
    loading: "Caricamento...",
    returnToSession_one: "Torna alla sessione ({{count}} scheda aperta)",
    returnToSession_other: "Torna alla sessione ({{count}} schede aperte)",
    returnToSession_many: "Torna alla sessione ({{count}} schede aperte)",
    recentProjects: "Progetti recenti",
    folderNotFound: "La cartella \"{{name}}\" non esiste più o non è accessibile.",
    sessionSetAside: "Zunta non è riuscito ad avviarsi due volte di seguito, quindi si è aperto senza la tua ultima sessione. La sessione è stata messa da parte, non eliminata.",
  },
  projectList: {
    noRecentProjects: "Nessun progetto recente",
    favorites: "Preferiti",
    recent: "Recenti",
  },
  projectCard: {
    addToFavorites: "Aggiungi ai preferiti",
    removeFromFavorites: "Rimuovi dai preferiti",
    removeFromHistory: "Rimuovi dalla cronologia",
  },
  fileTypeFilter: {
    title: "Seleziona i tipi di file",
    description: "Questo progetto contiene vari tipi di file. Seleziona quali vuoi vedere nell'albero dei file.",
    noExtension: "(senza estensione)",
    file_one: "{{count}} file",
    file_other: "{{count}} file",
    file_many: "{{count}} file",
    showEmptyFolders: "Mostra cartelle vuote",
    selectAll: "Seleziona tutto",
    onlyMarkdown: "Solo Markdown",
  },
  welcome: {
    title: "Benvenuto in Zunta",
    subtitle: "Il tuo visualizzatore ed editor di documenti. Configuriamo le basi.",
    languageLabel: "Lingua",
    themeLabel: "Aspetto",
    themeStyleLabel: "Stile del tema",
    themeLight: "Tema chiaro",
    themeDark: "Tema scuro",
    telemetryLabel: "Aiuta a migliorare Zunta",
    telemetryDescription:
      "Condividi dati di utilizzo anonimi per aiutarci a migliorare l'app. Non vengono raccolti dati personali.",
    getStarted: "Inizia",
    themeMode: {
      light: "Chiaro",
      dark: "Scuro",
      system: "Sistema",
    },
  },
};

export default home;
