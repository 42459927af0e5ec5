const home = {
  folderPicker: {
    description: "Selecciona una carpeta para empezar a leer tus documentos Markdown.",
    selectFolder: "Seleccionar carpeta",
    loading: "Cargando...",
    returnToSession_one: "Volver a la sesión ({{count}} pestaña abierta)",
    returnToSession_other: "Volver a la sesión ({{count}} pestañas abiertas)",
    returnToSession_many: "Volver a la sesión ({{count}} pestañas abiertas)",
    recentProjects: "Proyectos recientes",
    folderNotFound: "La carpeta \"{{name}}\" ya no existe o no se puede acceder a ella.",
    sessionSetAside: "Zunta no pudo iniciarse dos veces seguidas, así que se abrió sin tu última sesión. La sesión se guardó aparte; no se eliminó.",
  },
  projectList: {
    noRecentProjects: "No hay proyectos recientes",
    favorites: "Favoritos",
    recent: "Recientes",
  },
  projectCard: {
    addToFavorites: "Añadir a favoritos",
    removeFromFavorites: "Quitar de favoritos",
    removeFromHistory: "Quitar del historial",
  },
  fileTypeFilter: {
    title: "Seleccionar tipos de archivo",
    description:
      "Este proyecto contiene varios tipos de archivo. Selecciona cuáles quieres ver en el árbol de archivos.",
    noExtension: "(sin extensión)",
    file_one: "{{count}} archivo",
    file_other: "{{count}} archivos",
    file_many: "{{count}} archivos",
    showEmptyFolders: "Mostrar carpetas vacías",
    selectAll: "Seleccionar todo",
    onlyMarkdown: "Solo Markdown",
  },
  welcome: {
    title: "Bienvenido a Zunta",
    subtitle: "Tu visor y editor de documentos. Configuremos lo básico.",
    languageLabel: "Idioma",
    themeLabel: "Apariencia",
    themeStyleLabel: "Estilo del tema",
    themeLight: "Tema claro",
    themeDark: "Tema oscuro",
    telemetryLabel: "Ayuda a mejorar Zunta",
    telemetryDescription:
      "Comparte datos de uso anónimos para ayudarnos a mejorar la aplicación. No se recopilan datos personales.",
    getStarted: "Comenzar",
    themeMode: {
      light: "Claro",
      dark: "Oscuro",
      system: "Sistema",
    },
  },
};

export default home;
