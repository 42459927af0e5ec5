const common = {
  common: {
    cancel: "キャンセル",
    confirm: "確認",
    save: "保存",
    done: "完了",
    close: "閉じる",
    loading: "読み込み中...",
    resetDefaults: "既定値に戻す",
    default: "（既定）",
  },
  viewerMenu: {
    edit: "編集",
    exitEdit: "編集を終了",
    save: "保存",
    searchSelection: "選択範囲を検索",
    print: "印刷",
    printTooLarge: "この文書は長すぎて全体を印刷できません。{{rows}} 行あり、一度に印刷できるのは最大 {{limit}} 行です。何も印刷されていません。",
    reload: "再読み込み",
  },
  titleBar: {
    minimize: "最小化",
    maximize: "最大化",
    restore: "元に戻す",
    close: "閉じる",
    newWindow: "新しいウィンドウ",
  },
  contentPanel: {
    selectFileToView: "内容を表示するファイルを選択してください",
    linkOutsideFolder: "このリンクは開いているフォルダーの外を指しているため、開きませんでした。",
  },
  archive: {
    extractError: "アーカイブを展開できませんでした",
  },
  settingsFile: {
    importUnreadable: "ファイルを読み込めませんでした。設定は変更されていません。",
    importNotSettings: "このファイルは設定ファイルではありません（JSON オブジェクトが必要です）。設定は変更されていません。",
    importInvalidFields: "次の項目は不明または無効です: {{fields}}。設定は変更されていません。",
    exportFailed: "設定をファイルに書き込めませんでした。",
    importNoSettings: "このファイルには設定が含まれていません",
  },
  update: {
    available: "Zunta {{version}} が利用可能です",
    download: "ダウンロード",
    dismiss: "閉じる",
    checkNow: "アップデートを確認",
    checking: "確認中…",
    upToDate: "最新バージョンです",
    error: "アップデートを確認できませんでした",
    description: "新しいバージョンが利用可能です。今すぐダウンロードして最新の改善を入手しましょう。",
    later: "後で",
  },
};

export default common;
