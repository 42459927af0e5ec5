const home = {
  folderPicker: {
    description: "Selecione uma pasta para começar a ler seus documentos Markdown.",
    selectFolder: "Selecionar pasta",
    loading: "Carregando...",
    returnToSession_one: "Voltar à sessão ({{count}} aba aberta)",
    returnToSession_other: "Voltar à sessão ({{count}} abas abertas)",
    returnToSession_many: "Voltar à sessão ({{count}} abas abertas)",
    recentProjects: "Projetos recentes",
    folderNotFound: "A pasta \"{{name}}\" não existe mais ou não pode ser acessada.",
    sessionSetAside: "O Zunta falhou ao iniciar duas vezes seguidas, por isso abriu sem a sua última sessão. A sessão foi guardada à parte, não excluída.",
  },
  projectList: {
    noRecentProjects: "Nenhum projeto recente",
    favorites: "Favoritos",
    recent: "Recentes",
  },
  projectCard: {
    addToFavorites: "Adicionar aos favoritos",
    removeFromFavorites: "Remover dos favoritos",
    removeFromHistory: "Remover do histórico",
  },
  fileTypeFilter: {
    title: "Selecionar tipos de arquivo",
    description:
      "Este projeto contém vários tipos de arquivo. Selecione quais você quer ver na árvore de arquivos.",
    noExtension: "(sem extensão)",
    file_one: "{{count}} arquivo",
    file_other: "{{count}} arquivos",
    file_many: "{{count}} arquivos",
    showEmptyFolders: "Mostrar pastas vazias",
    selectAll: "Selecionar tudo",
    onlyMarkdown: "Somente Markdown",
  },
  welcome: {
    title: "Bem-vindo ao Zunta",
    subtitle: "Seu visualizador e editor de documentos. Vamos configurar o básico.",
    languageLabel: "Idioma",
    themeLabel: "Aparência",
    themeStyleLabel: "Estilo do tema",
    themeLight: "Tema claro",
    themeDark: "Tema escuro",
    telemetryLabel: "Ajude a melhorar o Zunta",
    telemetryDescription:
      "Compartilhe dados de uso anônimos para nos ajudar a melhorar o aplicativo. Nenhum dado pessoal é coletado.",
    getStarted: "Começar",
    themeMode: {
      light: "Claro",
      dark: "Escuro",
      system: "Sistema",
    },
  },
};

export default home;
