const editor = {
  editor: {
    heading1: "見出し 1",
    heading2: "見出し 2",
    heading3: "見出し 3",
    bold: "太字 (Ctrl+B)",
    italic: "斜体 (Ctrl+I)",
    strikethrough: "取り消し線",
    unorderedList: "箇条書き",
    orderedList: "番号付きリスト",
    taskList: "タスクリスト",
    inlineCode: "インラインコード",
    codeBlock: "コードブロック",
    link: "リンク",
    blockquote: "引用",
    rawMarkdown: "Markdown ソース",
    splitView: "分割表示",
    preview: "プレビュー",
    save: "保存 (Ctrl+S)",
    exitEditMode: "編集モードを終了 (Esc)",
    raw: "ソース",
    split: "分割",
    previewLabel: "プレビュー",
    encodingNotKept: "このファイルは UTF-8 テキストではありません。エンコーディングを保持できないため、読み取り専用で開きます。",
  },
};

export default editor;
