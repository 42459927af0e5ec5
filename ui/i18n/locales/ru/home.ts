const home = {
  folderPicker: {
    description: "Выберите папку, чтобы начать читать документы Markdown.",
    selectFolder: "Выбрать папку",
    loading: "Загрузка...",
    returnToSession_one: "Вернуться к сеансу ({{count}} открытая вкладка)",
    returnToSession_few: "Вернуться к сеансу ({{count}} открытые вкладки)",
    returnToSession_many: "Вернуться к сеансу ({{count}} открытых вкладок)",
    returnToSession_other: "Вернуться к сеансу ({{count}} открытой вкладки)",
    recentProjects: "Недавние проекты",
    folderNotFound: "Папка «{{name}}» больше не существует или недоступна.",
    sessionSetAside: "Zunta дважды подряд не удалось запустить, поэтому программа открылась без вашего последнего сеанса. Сеанс отложен, а не удалён.",
  },
  projectList: {
    noRecentProjects: "Нет недавних проектов",
    favorites: "Избранное",
    recent: "Недавние",
  },
  projectCard: {
    addToFavorites: "Добавить в избранное",
    removeFromFavorites: "Убрать из избранного",
    removeFromHistory: "Удалить из истории",
  },
  fileTypeFilter: {
    title: "Выберите типы файлов",
    description: "В этом проекте есть файлы разных типов. Выберите, какие показывать в дереве файлов.",
    noExtension: "(без расширения)",
    file_one: "{{count}} файл",
    file_few: "{{count}} файла",
    file_many: "{{count}} файлов",
    file_other: "{{count}} файла",
    showEmptyFolders: "Показывать пустые папки",
    selectAll: "Выбрать все",
    onlyMarkdown: "Только Markdown",
  },
  welcome: {
    title: "Добро пожаловать в Zunta",
    subtitle: "Ваша программа для просмотра и редактирования документов. Настроим самое основное.",
    languageLabel: "Язык",
    themeLabel: "Оформление",
    themeStyleLabel: "Стиль темы",
    themeLight: "Светлая тема",
    themeDark: "Тёмная тема",
    telemetryLabel: "Помогите улучшить Zunta",
    telemetryDescription:
      "Отправляйте анонимные данные об использовании, чтобы помочь нам улучшить приложение. Личные данные не собираются.",
    getStarted: "Начать",
    themeMode: {
      light: "Светлая",
      dark: "Тёмная",
      system: "Системная",
    },
  },
};

export default home;
