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
  },
  archive: {
    extractError: "Impossible d'extraire l'archive",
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
