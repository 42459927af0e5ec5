const home = {
  folderPicker: {
    description: "选择一个文件夹，开始阅读你的 Markdown 文档。",
    selectFolder: "选择文件夹",
    loading: "加载中...",
    returnToSession_one: "返回会话（{{count}} 个打开的标签页）",
    returnToSession_other: "返回会话（{{count}} 个打开的标签页）",
    recentProjects: "最近的项目",
    folderNotFound: "文件夹“{{name}}”已不存在或无法访问。",
    sessionSetAside: "Zunta 连续两次启动失败，因此本次未恢复上次的会话。该会话已另行保存，并未删除。",
  },
  projectList: {
    noRecentProjects: "没有最近的项目",
    favorites: "收藏",
    recent: "最近",
  },
  projectCard: {
    addToFavorites: "添加到收藏",
    removeFromFavorites: "从收藏中移除",
    removeFromHistory: "从历史记录中移除",
  },
  fileTypeFilter: {
    title: "选择文件类型",
    description: "此项目包含多种文件类型。请选择要在文件树中显示的类型。",
    noExtension: "（无扩展名）",
    file_one: "{{count}} 个文件",
    file_other: "{{count}} 个文件",
    showEmptyFolders: "显示空文件夹",
    selectAll: "全选",
    onlyMarkdown: "仅 Markdown",
  },
  welcome: {
    title: "欢迎使用 Zunta",
    subtitle: "你的文档查看器和编辑器。先来完成基本设置吧。",
    languageLabel: "语言",
    themeLabel: "外观",
    themeStyleLabel: "主题风格",
    themeLight: "浅色主题",
    themeDark: "深色主题",
    telemetryLabel: "帮助改进 Zunta",
    telemetryDescription: "分享匿名使用数据，帮助我们改进应用。不会收集任何个人数据。",
    getStarted: "开始使用",
    themeMode: {
      light: "浅色",
      dark: "深色",
      system: "跟随系统",
    },
  },
};

export default home;
