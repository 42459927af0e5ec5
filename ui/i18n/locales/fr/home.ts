const home = {
  folderPicker: {
    description: "Sélectionnez un dossier pour commencer à lire vos documents Markdown.",
    selectFolder: "Sélectionner un dossier",
    loading: "Chargement...",
    returnToSession_one: "Reprendre la session ({{count}} onglet ouvert)",
    returnToSession_other: "Reprendre la session ({{count}} onglets ouverts)",
    returnToSession_many: "Reprendre la session ({{count}} onglets ouverts)",
    recentProjects: "Projets récents",
    folderNotFound: "Le dossier « {{name}} » n'existe plus ou n'est pas accessible.",
    sessionSetAside: "Zunta n'a pas pu démarrer deux fois de suite ; il s'est donc ouvert sans votre dernière session. La session a été mise de côté, pas supprimée.",
  },
  projectList: {
    noRecentProjects: "Aucun projet récent",
    favorites: "Favoris",
    recent: "Récents",
  },
  projectCard: {
    addToFavorites: "Ajouter aux favoris",
    removeFromFavorites: "Retirer des favoris",
    removeFromHistory: "Retirer de l'historique",
  },
  fileTypeFilter: {
    title: "Sélectionner les types de fichiers",
    description:
      "Ce projet contient plusieurs types de fichiers. Sélectionnez ceux que vous voulez voir dans l'arborescence.",
    noExtension: "(sans extension)",
    file_one: "{{count}} fichier",
    file_other: "{{count}} fichiers",
    file_many: "{{count}} fichiers",
    showEmptyFolders: "Afficher les dossiers vides",
    selectAll: "Tout sélectionner",
    onlyMarkdown: "Markdown uniquement",
  },
  welcome: {
    title: "Bienvenue dans Zunta",
    subtitle: "Votre lecteur et éditeur de documents. Commençons par l'essentiel.",
    languageLabel: "Langue",
    themeLabel: "Apparence",
    themeStyleLabel: "Style du thème",
    themeLight: "Thème clair",
    themeDark: "Thème sombre",
    telemetryLabel: "Aider à améliorer Zunta",
    telemetryDescription:
      "Partagez des données d'utilisation anonymes pour nous aider à améliorer l'application. Aucune donnée personnelle n'est collectée.",
    getStarted: "Commencer",
    themeMode: {
      light: "Clair",
      dark: "Sombre",
      system: "Système",
    },
  },
};

export default home;
