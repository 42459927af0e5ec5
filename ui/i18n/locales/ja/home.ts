const home = {
  folderPicker: {
    description: "フォルダーを選択して、Markdown ドキュメントを読み始めましょう。",
    selectFolder: "フォルダーを選択",
    loading: "読み込み中...",
    returnToSession_one: "セッションに戻る（開いているタブ {{count}} 個）",
    returnToSession_other: "セッションに戻る（開いているタブ {{count}} 個）",
    recentProjects: "最近のプロジェクト",
    folderNotFound: "フォルダー「{{name}}」は存在しないか、アクセスできません。",
    sessionSetAside: "Zunta の起動に 2 回続けて失敗したため、前回のセッションを開かずに起動しました。セッションは削除されず、別に保管されています。",
  },
  projectList: {
    noRecentProjects: "最近のプロジェクトはありません",
    favorites: "お気に入り",
    recent: "最近",
  },
  projectCard: {
    addToFavorites: "お気に入りに追加",
    removeFromFavorites: "お気に入りから削除",
    removeFromHistory: "履歴から削除",
  },
  fileTypeFilter: {
    title: "ファイルの種類を選択",
    description: "このプロジェクトにはさまざまな種類のファイルがあります。ファイルツリーに表示する種類を選択してください。",
    noExtension: "（拡張子なし）",
    file_one: "{{count}} 個のファイル",
    file_other: "{{count}} 個のファイル",
    showEmptyFolders: "空のフォルダーを表示",
    selectAll: "すべて選択",
    onlyMarkdown: "Markdown のみ",
  },
  welcome: {
    title: "Zunta へようこそ",
    subtitle: "ドキュメントのビューアー兼エディターです。基本の設定をしましょう。",
    languageLabel: "言語",
    themeLabel: "外観",
    themeStyleLabel: "テーマのスタイル",
    themeLight: "ライトテーマ",
    themeDark: "ダークテーマ",
    telemetryLabel: "Zunta の改善に協力する",
    telemetryDescription: "匿名の使用状況データを共有して、アプリの改善にご協力ください。個人データは収集されません。",
    getStarted: "始める",
    themeMode: {
      light: "ライト",
      dark: "ダーク",
      system: "システム",
    },
  },
};

export default home;
