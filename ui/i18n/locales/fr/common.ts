const common = {
  common: {
    cancel: "Annuler",
    confirm: "Confirmer",
    save: "Enregistrer",
    done: "Terminé",
    close: "Fermer",
    loading: "Chargement...",
    resetDefaults: "Rétablir les valeurs par défaut",
    default: "(par défaut)",
  },
  viewerMenu: {
    edit: "Modifier",
    exitEdit: "Quitter la modification",
    save: "Enregistrer",
    searchSelection: "Rechercher la sélection",
    print: "Imprimer",
    printTooLarge: "Ce document est trop long pour être imprimé en entier : il compte {{rows}} lignes et au plus {{limit}} peuvent être imprimées à la fois. Rien n’a été imprimé.",
    reload: "Recharger",
  },
  titleBar: {
    minimize: "Réduire",
    maximize: "Agrandir",
    restore: "Restaurer",
    close: "Fermer",
    newWindow: "Nouvelle fenêtre",
  },
  contentPanel: {
    selectFileToView: "Sélectionnez un fichier pour afficher son contenu",
    linkOutsideFolder: "Ce lien mène hors du dossier ouvert, il n’a donc pas été ouvert.",
  },
  archive: {
    extractError: "Impossible d'extraire l'archive",
  },
  settingsFile: {
    importUnreadable: "Le fichier n'a pas pu être lu. Aucun réglage n'a été modifié.",
    importNotSettings: "Ce fichier n'est pas un fichier de réglages (un objet JSON est attendu). Aucun réglage n'a été modifié.",
    importInvalidFields: "Ces entrées sont inconnues ou invalides : {{fields}}. Aucun réglage n'a été modifié.",
    exportFailed: "Les réglages n'ont pas pu être écrits dans le fichier.",
    importNoSettings: "Ce fichier ne contient aucun réglage",
  },
  update: {
    available: "Zunta {{version}} est disponible",
    download: "Télécharger",
    dismiss: "Ignorer",
    checkNow: "Rechercher des mises à jour",
    checking: "Vérification…",
    upToDate: "Vous êtes à jour",
    error: "Impossible de rechercher des mises à jour",
    description: "Une nouvelle version est disponible. Téléchargez-la maintenant pour profiter des dernières améliorations.",
    later: "Plus tard",
  },
};

export default common;
