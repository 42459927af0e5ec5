const home = {
  folderPicker: {
    description: "Select a folder to start reading your Markdown documents.",
    selectFolder: "Select Folder",
    loading: "Loading...",
    returnToSession_one: "Return to session ({{count}} open tab)",
    returnToSession_other: "Return to session ({{count}} open tabs)",
    recentProjects: "Recent projects",
    folderNotFound: "The folder \"{{name}}\" no longer exists or cannot be accessed.",
    sessionSetAside: "Zunta failed to start twice in a row, so it opened without your last session. The session was set aside, not deleted.",
  },
  projectList: {
    noRecentProjects: "No recent projects",
    favorites: "Favorites",
    recent: "Recent",
  },
  projectCard: {
    addToFavorites: "Add to favorites",
    removeFromFavorites: "Remove from favorites",
    removeFromHistory: "Remove from history",
  },
  fileTypeFilter: {
    title: "Select file types",
    description: "This project contains various file types. Select which ones you want to see in the file tree.",
    noExtension: "(no extension)",
    file_one: "{{count}} file",
    file_other: "{{count}} files",
    showEmptyFolders: "Show empty folders",
    selectAll: "Select all",
    onlyMarkdown: "Markdown only",
  },
  welcome: {
    title: "Welcome to Zunta",
    subtitle: "Your document viewer and editor. Let's set up the basics.",
    languageLabel: "Language",
    themeLabel: "Appearance",
    themeStyleLabel: "Theme style",
    themeLight: "Light theme",
    themeDark: "Dark theme",
    telemetryLabel: "Help improve Zunta",
    telemetryDescription: "Share anonymous usage data to help us improve the app. No personal data is collected.",
    getStarted: "Get Started",
    themeMode: {
      light: "Light",
      dark: "Dark",
      system: "System",
    },
  },
};

export default home;
