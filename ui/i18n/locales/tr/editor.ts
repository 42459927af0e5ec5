const editor = {
  editor: {
    heading1: "Başlık 1",
    heading2: "Başlık 2",
    heading3: "Başlık 3",
    bold: "Kalın (Ctrl+B)",
    italic: "İtalik (Ctrl+I)",
    strikethrough: "Üstü çizili",
    unorderedList: "Madde işaretli liste",
    orderedList: "Numaralı liste",
    taskList: "Görev listesi",
    inlineCode: "Satır içi kod",
    codeBlock: "Kod bloğu",
    link: "Bağlantı",
    blockquote: "Alıntı",
    rawMarkdown: "Ham Markdown",
    splitView: "Bölünmüş görünüm",
    preview: "Önizleme",
    save: "Kaydet (Ctrl+S)",
    exitEditMode: "Düzenleme modundan çık (Esc)",
    raw: "Ham",
    split: "Bölünmüş",
    previewLabel: "Önizleme",
    encodingNotKept: "Bu dosya UTF-8 metni değil: kodlaması korunamadığı için salt okunur açılır.",
  },
};

export default editor;
