const common = {
  common: {
    cancel: "Annulla",
    confirm: "Conferma",
    save: "Salva",
    done: "Fatto",
    close: "Chiudi",
    loading: "Caricamento...",
    resetDefaults: "Ripristina valori predefiniti",
    default: "(predefinito)",
  },
  viewerMenu: {
    edit: "Modifica",
    exitEdit: "Esci dalla modifica",
    save: "Salva",
    searchSelection: "Cerca selezione",
    print: "Stampa",
    printTooLarge: "Questo documento è troppo lungo per essere stampato per intero: ha {{rows}} righe e se ne possono stampare al massimo {{limit}} alla volta. Non è stato stampato nulla.",
    reload: "Ricarica",
  },
  titleBar: {
    minimize: "Riduci a icona",
    maximize: "Ingrandisci",
    restore: "Ripristina",
    close: "Chiudi",
    newWindow: "Nuova finestra",
  },
  contentPanel: {
    selectFileToView: "Seleziona un file per vederne il contenuto",
    linkOutsideFolder: "Questo collegamento porta fuori dalla cartella aperta, quindi non è stato aperto.",
  },
  archive: {
    extractError: "Impossibile estrarre l'archivio",
  },
  settingsFile: {
    importUnreadable: "Impossibile leggere il file. Nessuna impostazione è stata modificata.",
    importNotSettings: "Questo file non è un file di impostazioni (è previsto un oggetto JSON). Nessuna impostazione è stata modificata.",
    importInvalidFields: "Queste voci sono sconosciute o non valide: {{fields}}. Nessuna impostazione è stata modificata.",
    exportFailed: "Impossibile scrivere le impostazioni nel file.",
    importNoSettings: "Questo file non contiene impostazioni",
  },
  update: {
    available: "Zunta {{version}} è disponibile",
    download: "Scarica",
    dismiss: "Ignora",
    checkNow: "Controlla aggiornamenti",
    checking: "Controllo in corso…",
    upToDate: "Hai la versione più recente",
    error: "Impossibile controllare gli aggiornamenti",
    description: "È disponibile una nuova versione. Scaricala ora per avere gli ultimi miglioramenti.",
    later: "Più tardi",
  },
};

export default common;
