const utils = {
  timeAgo: {
    justNow: "たった今",
    minute_one: "{{count}} 分前",
    minute_other: "{{count}} 分前",
    hour_one: "{{count}} 時間前",
    hour_other: "{{count}} 時間前",
    day_one: "{{count}} 日前",
    day_other: "{{count}} 日前",
    month_one: "{{count}} か月前",
    month_other: "{{count}} か月前",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "画像",
    code: "コード",
    config: "設定",
    data: "データ",
    text: "テキスト",
  },
  mermaid: {
    failedToRender: "Mermaid 図を描画できませんでした",
    viewSource: "ソースコードを表示",
    clickToExpand: "クリックして拡大",
    clickToViewFullscreen: "クリックして全画面表示",
    mermaidDiagram: "Mermaid 図",
    scrollToZoom: "スクロールでズーム | ドラッグで移動 | Esc で閉じる",
    zoomOut: "縮小 (-)",
    resetZoom: "ズームをリセット (0)",
    zoomIn: "拡大 (+)",
    closeEsc: "閉じる (Esc)",
  },
};

export default utils;
